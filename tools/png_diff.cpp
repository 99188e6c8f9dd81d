// Compares two pictures pixel by pixel: how many differ and by how much.
// usage: png_diff A.png B.png   (exit 0 when identical, 1 when they differ,
// 2 when either cannot be read or their sizes differ)

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

// Loads both pictures, brings them to one 32-bit format so that a pixel compares as a single word
// whatever the files used, then counts unequal pixels and tracks the largest gap in any one
// channel. The sizes must match before the loop, as it indexes both surfaces by the first one's
// width and height.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: png_diff A.png B.png\n");
        return 2;
    }
    SDL_Surface* raw[2] = {IMG_Load(argv[1]), IMG_Load(argv[2])};
    SDL_Surface* s[2] = {nullptr, nullptr};
    for (int i = 0; i < 2; ++i) {
        if (!raw[i]) {
            std::fprintf(stderr, "png_diff: cannot read %s: %s\n", argv[1 + i], IMG_GetError());
            return 2;
        }
        s[i] = SDL_ConvertSurfaceFormat(raw[i], SDL_PIXELFORMAT_ARGB8888, 0);
        // The conversion returns a new surface, so the loaded one is released whether or not it
        // succeeded.
        SDL_FreeSurface(raw[i]);
        if (!s[i]) return 2;
    }
    if (s[0]->w != s[1]->w || s[0]->h != s[1]->h) {
        std::printf("sizes differ: %dx%d and %dx%d\n", s[0]->w, s[0]->h, s[1]->w, s[1]->h);
        return 2;
    }
    long long differing = 0;
    int worst = 0;
    for (int y = 0; y < s[0]->h; ++y) {
        // Pitch is a row's length in bytes and may include padding, so the row offset is added
        // before the cast to pixels.
        const auto* a = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s[0]->pixels) + y * s[0]->pitch);
        const auto* b = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s[1]->pixels) + y * s[1]->pitch);
        for (int x = 0; x < s[0]->w; ++x) {
            if (a[x] == b[x]) continue;
            ++differing;
            // Alpha counts like the colours: 0xFF102030 against 0xFF102533 gives gaps of 3, 5, 0
            // and 0, so worst becomes at least 5.
            for (int shift = 0; shift < 32; shift += 8)
                worst = std::max(worst, std::abs(int((a[x] >> shift) & 0xFF) - int((b[x] >> shift) & 0xFF)));
        }
    }
    std::printf("%lld of %lld pixels differ, by at most %d/255\n", differing, (long long)s[0]->w * s[0]->h, worst);
    SDL_FreeSurface(s[0]);
    SDL_FreeSurface(s[1]);
    return differing == 0 ? 0 : 1;
}
