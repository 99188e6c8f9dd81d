#pragma once
// The browser build's data folder in the browser's persistent storage
// (IndexedDB, through Emscripten's IDBFS). The folder's files live in memory
// while the page runs; they are loaded once before the game starts and
// copied back after every completed change (Files' change hook, called after
// a write's rename, so storage holds old or new files, never torn ones) and
// whenever the page is hidden. Only the browser build has it.

#ifdef __EMSCRIPTEN__
#include <string>

namespace BrowserStorage {
/// Mounts the storage on `folder`, loads what it holds and then calls
/// `ready` (from the browser's event loop, after Open has returned). Without
/// storage (refused, or a private window's) the game runs on, unsaved.
void Open(const std::string& folder, void (*ready)());
}  // namespace BrowserStorage
#endif
