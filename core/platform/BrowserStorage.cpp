#include "core/platform/BrowserStorage.h"

#ifdef __EMSCRIPTEN__
#include "core/platform/Files.h"

// web/storage.js
extern "C" void archery_storage_open(const char* folder, void (*ready)());
// now: copy at once rather than after the frame (the page is being hidden).
extern "C" void archery_storage_write_back(bool now);

void BrowserStorage::Open(const std::string& folder, void (*ready)()) {
    Files::SetChangeHook([](const std::string&) { archery_storage_write_back(false); });
    archery_storage_open(folder.c_str(), ready);
}
#endif
