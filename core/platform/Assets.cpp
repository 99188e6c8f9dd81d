#include "core/platform/Assets.h"

#include <cstdlib>

namespace {
std::string& rootStore() {
    static std::string root = [] {
        const char* env = std::getenv("ARCHERY_ASSETS");
        std::string r = (env && *env) ? env : ARCHERY_SOURCE_DIR "/assets";
        while (r.size() > 1 && r.back() == '/') r.pop_back();
        return r;
    }();
    return root;
}
}  // namespace

const std::string& Assets::root() { return rootStore(); }

void Assets::SetRoot(const std::string& path) {
    std::string r = path;
    while (r.size() > 1 && r.back() == '/') r.pop_back();
    rootStore() = r;
}

std::string Assets::Path(const std::string& relative) { return root() + "/" + relative; }
