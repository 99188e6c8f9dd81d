#include "core/platform/Assets.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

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

std::optional<std::string> ReadPlainFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        if (error) *error = "cannot read " + path;
        return std::nullopt;
    }
    return text.str();
}

Assets::Reader& readerStore() {
    static Assets::Reader reader;
    return reader;
}
}  // namespace

const std::string& Assets::root() { return rootStore(); }

void Assets::SetRoot(const std::string& path) {
    std::string r = path;
    while (r.size() > 1 && r.back() == '/') r.pop_back();
    rootStore() = r;
}

std::string Assets::Path(const std::string& relative) {
    return root().empty() ? relative : root() + "/" + relative;
}

std::optional<std::string> Assets::Read(const std::string& relative, std::string* error) {
    const std::string path = Path(relative);
    const Reader& reader = readerStore();
    return reader ? reader(path, error) : ReadPlainFile(path, error);
}

bool Assets::Exists(const std::string& relative) { return Read(relative).has_value(); }

void Assets::SetReader(Reader reader) { readerStore() = std::move(reader); }
