#pragma once
// What the game asks of the browser's page it runs in. Outside a browser
// there is no page: nothing is offered and nothing happens.

#include <cstdint>
#include <span>
#include <string>

namespace BrowserPage {
/// True in a browser's page (not in the browser build run headless under node).
bool present();
/// The page can show the game full screen (the Fullscreen API is there and allowed).
bool fullscreenAvailable();
/// Hands `bytes` to the browser as a download named `fileName`.
void Download(const std::string& fileName, std::span<const uint8_t> bytes);
}  // namespace BrowserPage
