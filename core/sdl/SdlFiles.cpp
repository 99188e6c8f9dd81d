#include "core/sdl/SdlFiles.h"

#include <SDL.h>

#include <optional>

#include "core/platform/Assets.h"

namespace {
std::optional<std::string> ReadWithRWops(const std::string& path, std::string* error) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) {
        if (error) *error = "cannot open " + path + ": " + SDL_GetError();
        return std::nullopt;
    }
    std::string bytes;
    // A packed asset may not know its size (-1): read in pieces until the end.
    const Sint64 size = SDL_RWsize(rw);
    if (size > 0) bytes.reserve(size_t(size));
    char buffer[16384];
    for (;;) {
        const size_t n = SDL_RWread(rw, buffer, 1, sizeof buffer);
        if (n == 0) break;
        bytes.append(buffer, n);
    }
    SDL_RWclose(rw);
    if (size > 0 && Sint64(bytes.size()) != size) {
        if (error) *error = "cannot read " + path + ": " + SDL_GetError();
        return std::nullopt;
    }
    return bytes;
}
}  // namespace

void UseSdlAssetReader() {
#if defined(__ANDROID__)
    // SDL_RWFromFile finds relative paths in the APK's assets/, which holds
    // the contents of the asset folder.
    Assets::SetRoot("");
#elif defined(__IPHONEOS__)
    // The asset folder is copied into the bundle's resources.
    if (char* base = SDL_GetBasePath()) {
        Assets::SetRoot(std::string(base) + "assets");
        SDL_free(base);
    }
#endif
    Assets::SetReader(ReadWithRWops);
}

std::string SdlPrefPath() {
    char* path = SDL_GetPrefPath("", "archery");
    if (!path) return {};
    std::string folder = path;
    SDL_free(path);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}
