#pragma once
// Screenshots as PNG, compressed at zlib's fastest level: a screenshot is
// written in a few milliseconds, where the library's default level takes
// many times longer for files only a little smaller.

#include <string>

struct SDL_Surface;

/// Writes the surface as an 8-bit RGB PNG; false with `error` set when it
/// cannot be converted or written.
bool WritePng(SDL_Surface* surface, const std::string& path, std::string* error);
