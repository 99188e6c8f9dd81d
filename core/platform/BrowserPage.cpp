#include "core/platform/BrowserPage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// clang-format off
// The same program runs under node for headless runs, with no page.
EM_JS(int, archery_page_present, (), {
    return typeof document !== 'undefined' ? 1 : 0;
});
EM_JS(int, archery_page_fullscreen_enabled, (), {
    return typeof document !== 'undefined' && document.fullscreenEnabled ? 1 : 0;
});

// A link to the bytes, clicked: the browser saves them as a download.
EM_JS(void, archery_page_download, (const char* name, const uint8_t* bytes, int size), {
    var url = URL.createObjectURL(new Blob([HEAPU8.slice(bytes, bytes + size)], {type: 'application/octet-stream'}));
    var link = document.createElement('a');
    link.href = url;
    link.download = UTF8ToString(name);
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function() { URL.revokeObjectURL(url); }, 60000);
});
// clang-format on
#endif

namespace BrowserPage {

#ifdef __EMSCRIPTEN__
bool present() { return archery_page_present() != 0; }
bool fullscreenAvailable() { return archery_page_fullscreen_enabled() != 0; }
void Download(const std::string& fileName, std::span<const uint8_t> bytes) {
    archery_page_download(fileName.c_str(), bytes.data(), int(bytes.size()));
}
#else
bool present() { return false; }
bool fullscreenAvailable() { return false; }
void Download(const std::string&, std::span<const uint8_t>) {}
#endif

}  // namespace BrowserPage
