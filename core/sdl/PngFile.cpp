/*
 * Encodes a surface as PNG entirely in memory, then writes it to disk in one go, so a failed
 * conversion or compression leaves no file behind. The pixels become filtered rows, the rows one
 * zlib stream, and Chunk wraps that between header and end mark.
 */
#include "core/sdl/PngFile.h"

#include <SDL.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// PNG stores integers with the highest byte first: 258 becomes 0, 0, 1, 2.
void Put32(std::vector<unsigned char>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

// One chunk: length, type, data, CRC of type and data.
void Chunk(std::vector<unsigned char>& out, const char type[4], const unsigned char* data, size_t size) {
    Put32(out, uint32_t(size));
    // An index, not a pointer, because the inserts below may move the buffer. The length field
    // counts the data alone, while the CRC also covers the four type bytes.
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    if (size) out.insert(out.end(), data, data + size);
    const uLong crc = crc32(0L, out.data() + typeAt, uInt(size + 4));
    Put32(out, uint32_t(crc));
}

}  // namespace

bool WritePng(SDL_Surface* surface, const std::string& path, std::string* error) {
    auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (!surface) return fail("no picture to write");
    // A screen has no transparency: the alpha a blend leaves is not kept.
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> rgba(
        SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB24, 0), SDL_FreeSurface);
    if (!rgba) return fail(std::string("cannot convert the picture: ") + SDL_GetError());
    const int w = rgba->w, h = rgba->h;
    // Each row: filter type 0 (none), then the pixels.
    const size_t rowBytes = size_t(w) * 3;
    std::vector<unsigned char> raw((rowBytes + 1) * size_t(h));
    for (int y = 0; y < h; ++y) {
        unsigned char* row = raw.data() + size_t(y) * (rowBytes + 1);
        row[0] = 0;
        // Rows are copied one by one because SDL may pad them: the pitch can exceed width * 3.
        std::memcpy(row + 1, static_cast<const unsigned char*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch), rowBytes);
    }
    // Goes in as the buffer's capacity and comes back as the bytes used, so the IDAT chunk takes
    // this and not packed.size().
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<unsigned char> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), Z_BEST_SPEED) != Z_OK)
        return fail("cannot compress the picture");

    std::vector<unsigned char> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> header;
    Put32(header, uint32_t(w));
    Put32(header, uint32_t(h));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter choice, no interlace
    Chunk(file, "IHDR", header.data(), header.size());
    Chunk(file, "IDAT", packed.data(), packedSize);
    Chunk(file, "IEND", nullptr, 0);

    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return fail("cannot write " + path);
    const bool written = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    // Closing flushes buffered bytes, so a full disk may show only here; it also runs after a
    // failed write to release the file.
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) return fail("cannot write " + path);
    return true;
}
