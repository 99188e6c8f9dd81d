/*
 * Finds the asset folder and reads files from it, through an installed reader or, without one,
 * from disk. The root is located once, on first use, and stays until SetRoot replaces it; Read and
 * Exists both build their paths from it.
 */
#include "core/platform/Assets.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/platform/Files.h"

namespace {
std::string& rootStore() {
    static std::string root = [] {
        std::error_code ec;
        // When the link cannot be read, the search starts from the working directory instead.
        const std::filesystem::path binary = std::filesystem::read_symlink("/proc/self/exe", ec);
        return Assets::Locate(std::getenv("ARCHERY_ASSETS"), ec ? std::string(".") : binary.parent_path().string());
    }();
    return root;
}

// Bounded, and only regular files: a FIFO or a device in the asset folder
// must not hang or flood the game.
std::optional<std::string> ReadPlainFile(const std::string& path, std::string* error) {
    Files::ReadResult r = Files::Read(path, size_t(64) << 20);
    if (!r.ok()) {
        if (error) *error = r.error;
        return std::nullopt;
    }
    return std::string(r.bytes.begin(), r.bytes.end());
}

Assets::Reader& readerStore() {
    static Assets::Reader reader;
    return reader;
}
}  // namespace

std::string Assets::Locate(const char* env, const std::string& binaryFolder) {
    std::string r = ARCHERY_SOURCE_DIR "/assets";
    // The environment's folder is taken without looking inside, while the places below must hold
    // levels.json. From /opt/bin the second one becomes /opt/share/archery/assets.
    if (env && *env) {
        r = env;
    } else {
        // An installed copy: beside the binary, in ../share/archery, or a build folder's ../assets.
        for (const char* place : {"assets", "../share/archery/assets", "../assets"}) {
            const std::filesystem::path candidate = (std::filesystem::path(binaryFolder) / place).lexically_normal();
            std::error_code ec;
            if (std::filesystem::is_regular_file(candidate / "levels.json", ec)) {
                r = candidate.string();
                break;
            }
        }
    }
    while (r.size() > 1 && r.back() == '/') r.pop_back();
    return r;
}

const std::string& Assets::root() { return rootStore(); }

void Assets::SetRoot(const std::string& path) {
    // Trailing slashes go because Path adds its own; a lone "/" is kept, as stripping it would
    // turn the filesystem root into the empty root.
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

// Reads the whole file, so it agrees with Read under any reader but costs as much.
bool Assets::Exists(const std::string& relative) { return Read(relative).has_value(); }

void Assets::SetReader(Reader reader) { readerStore() = std::move(reader); }
