#include "core/sdl/TextureCache.h"

#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>

#include "core/platform/Log.h"

TextureCache::TextureCache(SDL_Renderer* renderer, size_t capacity, size_t byteBudget)
    : renderer_(renderer),
      capacity_(std::max<size_t>(1, capacity)),
      byteBudget_(byteBudget),
      // SDL shares one format record among all surfaces of a format: the one
      // of rasterised pictures is made here, before any worker shares it.
      rasterFormat_(SDL_AllocFormat(SDL_PIXELFORMAT_RGBA32)) {
    SetRenderer(renderer);
}

void TextureCache::SetRenderer(SDL_Renderer* renderer) {
    renderer_ = renderer;
    SDL_RendererInfo info{};
    software_ = renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

TextureCache::~TextureCache() {
    Clear();
    if (rasterFormat_) SDL_FreeFormat(rasterFormat_);
}

size_t TextureCache::KeyHash::operator()(const Key& k) const {
    size_t h = k.hash ^ (std::hash<std::string>{}(k.key) * 31u);
    h ^= size_t(k.w) * 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h ^= size_t(k.h) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
    // Both finish sizes in one 64-bit word on every target: size_t is 32 bits
    // on the phones' armeabi-v7a and in the browser.
    const uint64_t finish = uint64_t(int64_t(k.finishW)) << 32 | uint64_t(int64_t(k.finishH));
    h ^= size_t(finish * 0x165667B19E3779F9ull) + (h << 6) + (h >> 2);
    h ^= size_t(k.finishColor) * 0x27D4EB2F165667C5ull + (h << 6) + (h >> 2);
    return h;
}

int TextureCache::RasterSize(float drawnPixels) {
    if (!(drawnPixels >= 0.5f)) return drawnPixels > 0.f ? 1 : 0;
    const int n = std::min(maxRasterSize, int(std::lround(drawnPixels)));
    if (n <= 64) return n;
    int log2 = 0;
    while ((n >> (log2 + 1)) > 0) ++log2;
    const int step = 1 << (log2 - 5);  // about 3 % of the size
    return std::min(maxRasterSize, (n + step - 1) / step * step);
}

void TextureCache::Destroy(Entry& e) {
    if (e.texture) {
        SDL_DestroyTexture(e.texture);
        ++destroyedCount_;
    }
    bytes_ -= e.bytes;
    index_.erase(e.key);
}

void TextureCache::Clear() {
    DropPreparedBefore(UINT64_MAX);
    for (Entry& e : entries_) Destroy(e);
    entries_.clear();
    bytes_ = 0;
}

void TextureCache::SetByteBudget(size_t bytes) {
    byteBudget_ = bytes;
    EvictToFit();
}

void TextureCache::DropUnusedSince(uint64_t frame) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->lastUsed < frame && it->keepUntil <= frame_) {
            Destroy(*it);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::Touch(size_t contentHash) {
    for (Entry& e : entries_)
        if (e.key.hash == contentHash) e.lastUsed = frame_;
}

void TextureCache::Hold(bool on) {
    held_ = on;
    if (on) return;
    if (frame_ > preparedFrames) DropPreparedBefore(frame_ - preparedFrames, false);
    EvictToFit();
    UploadOneKept();
}

void TextureCache::UploadOneKept() {
    // A hidden panel's picture, once made, is uploaded at the end of a frame,
    // one a frame: the panel's first frame then only takes the texture.
    for (Prepared& p : prepared_) {
        if (!p.kept || p.uploaded || p.surface.wait_for(std::chrono::seconds(0)) != std::future_status::ready) continue;
        p.made = p.surface.get();
        if (!p.made.surface) {
            // Nothing made: its future is spent, and looked at no more.
            p.surface = std::async(std::launch::deferred, [] { return Made{}; });
            return;
        }
        p.uploaded = Upload(p.made.surface, p.made.opaque);
        p.made.width = p.made.surface->w;
        p.made.height = p.made.surface->h;
        // The texture holds the picture now: keeping its pixels as well would
        // double what a level's hidden panels cost until they open. A tinted
        // ask for it (rare) rasterises again.
        SDL_FreeSurface(p.made.surface);
        p.made.surface = nullptr;
        if (!p.uploaded) {
            // Left to be made again when asked for.
            p.made = {};
            p.surface = std::async(std::launch::deferred, [] { return Made{}; });
        }
        return;
    }
}

SDL_Texture* TextureCache::Upload(SDL_Surface* surface, bool opaque) {
    SDL_Surface* own = nullptr;
    // An opaque picture is copied without blending: in the screen's own
    // format that copy is a plain copy of rows, where SDL's software
    // renderer otherwise converts every pixel (several times slower, for
    // the very same pixels).
    if (opaque && software_ && surface->format->format != SDL_PIXELFORMAT_ARGB8888)
        own = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, own ? own : surface);
    if (own) SDL_FreeSurface(own);
    if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

void TextureCache::EvictToFit() {
    while (!held_ && entries_.size() > 1 && (entries_.size() > capacity_ || bytes_ > byteBudget_)) {
        Destroy(entries_.back());
        entries_.pop_back();
    }
}

namespace {
bool EveryPixelOpaque(SDL_Surface* s) {
    if (!s->format->Amask) return true;
    if (SDL_LockSurface(s) != 0) return false;
    bool opaque = true;
    for (int y = 0; y < s->h && opaque; ++y) {
        const Uint8* row = static_cast<const Uint8*>(s->pixels) + size_t(y) * size_t(s->pitch);
        for (int x = 0; x < s->w; ++x) {
            Uint32 px = 0;
            std::memcpy(&px, row + size_t(x) * 4, 4);
            if ((px & s->format->Amask) != s->format->Amask) {
                opaque = false;
                break;
            }
        }
    }
    SDL_UnlockSurface(s);
    return opaque;
}

bool LinearScaling() {
    const char* hint = SDL_GetHint(SDL_HINT_RENDER_SCALE_QUALITY);
    return hint && (std::strcmp(hint, "1") == 0 || std::strcmp(hint, "2") == 0 || SDL_strcasecmp(hint, "linear") == 0 ||
                    SDL_strcasecmp(hint, "best") == 0);
}

// The surface stretched to w x h; the same surface when it has that size.
SDL_Surface* Stretched(SDL_Surface* s, int w, int h, bool linear) {
    if (w <= 0 || h <= 0 || (s->w == w && s->h == h)) return s;
    SDL_Surface* d = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, s->format->format);
    if (!d) return s;
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
    const int failed = linear ? SDL_SoftStretchLinear(s, nullptr, d, nullptr) : SDL_BlitScaled(s, nullptr, d, nullptr);
    if (failed) {
        SDL_FreeSurface(d);
        return s;
    }
    SDL_FreeSurface(s);
    return d;
}

// Colour and alpha multiplied into every pixel, rounded as SDL's blitter
// rounds a colour and alpha modulation.
void Multiply(SDL_Surface* s, SDL_Color c) {
    if (c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255) return;
    if (s->format->BytesPerPixel != 4 || SDL_LockSurface(s) != 0) return;
    const SDL_PixelFormat* f = s->format;
    auto scale = [](Uint32 px, Uint32 mask, int shift, Uint8 by) {
        const Uint32 v = (px & mask) >> shift;
        return ((v * by / 255u) << shift) & mask;
    };
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<Uint8*>(s->pixels) + size_t(y) * size_t(s->pitch);
        for (int x = 0; x < s->w; ++x) {
            Uint32 px = 0;
            std::memcpy(&px, row + size_t(x) * 4, 4);
            px = scale(px, f->Rmask, f->Rshift, c.r) | scale(px, f->Gmask, f->Gshift, c.g) |
                 scale(px, f->Bmask, f->Bshift, c.b) | scale(px, f->Amask, f->Ashift, c.a);
            std::memcpy(row + size_t(x) * 4, &px, 4);
        }
    }
    SDL_UnlockSurface(s);
}

Uint32 Packed(SDL_Color c) { return Uint32(c.r) << 24 | Uint32(c.g) << 16 | Uint32(c.b) << 8 | Uint32(c.a); }

// The SVG at w x h pixels, its aspect kept; null when it cannot be drawn.
SDL_Surface* Rasterise(const std::string& svg, int w, int h) {
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), int(svg.size()));
    if (!rw) return nullptr;
    SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    return surface;
}

}  // namespace

// A worker's whole job. It touches only its arguments and the surfaces it
// makes, so that it needs no lock (the scaling hint is read by the caller).
TextureCache::Made TextureCache::Make(const std::string& svg, int w, int h, int finishW, int finishH,
                                      bool linear, bool findOpaque) {
    Made made;
    made.surface = Rasterise(svg, w, h);
    if (!made.surface) return made;
    SDL_Surface* raster = made.surface;
    made.surface = Stretched(raster, finishW, finishH, linear);
    made.stretched = made.surface != raster;
    made.finishW = finishW;
    made.finishH = finishH;
    made.opaque = findOpaque && EveryPixelOpaque(made.surface);
    return made;
}

namespace {
// The one place that hands work to another thread. A build without threads
// (the browser's) defers it to whoever asks for its result.
template <class F, class... Args>
auto OnWorker(F&& work, Args&&... args) {
#ifdef __EMSCRIPTEN__
    return std::async(std::launch::deferred, std::forward<F>(work), std::forward<Args>(args)...);
#else
    return std::async(std::launch::async, std::forward<F>(work), std::forward<Args>(args)...);
#endif
}
}  // namespace

void TextureCache::Prepare(const Sprite& sprite, int w, int h, int finishW, int finishH, bool kept) {
    if (w <= 0 || h <= 0) return;
    w = std::min(w, maxRasterSize);
    h = std::min(h, maxRasterSize);
    finishW = std::clamp(finishW, 0, maxRasterSize);
    finishH = std::clamp(finishH, 0, maxRasterSize);
    const size_t hash = sprite.contentHash();
    for (Prepared& p : prepared_) {
        if (p.hash != hash || p.key != sprite.key() || p.w != w || p.h != h) continue;
        if (kept) {
            p.kept = true;
            p.preparation = preparation_;
        }
        p.frame = std::max(p.frame, frame_);
        return;
    }
    bool held = false;
    for (Entry& e : entries_) {
        if (e.key.hash != hash || e.key.key != sprite.key() || e.key.w != w || e.key.h != h) continue;
        e.keepUntil = frame_ + preparedFrames;
        held = true;
    }
    if (held) return;
    ++rasterCount_;
    prepared_.push_back({hash,
                         sprite.key(),
                         w,
                         h,
                         frame_,
                         OnWorker(Make, sprite.svg(), w, h, finishW, finishH, LinearScaling(), true),
                         kept,
                         {},
                         nullptr,
                         preparation_});
}

TextureCache::Made TextureCache::TakePrepared(size_t hash, const std::string& key, int w, int h, int finishW,
                                              int finishH, SDL_Texture** texture) {
    auto it = std::find_if(prepared_.begin(), prepared_.end(), [&](const Prepared& p) {
        return p.hash == hash && p.key == key && p.w == w && p.h == h;
    });
    if (it == prepared_.end()) return {};
    SDL_Texture* uploaded = it->uploaded;
    if (uploaded) {
        // Its pixels are gone: only the texture itself, untinted and of the
        // finish it was made for, is of use.
        const Made made = it->made;
        prepared_.erase(it);
        if (texture && made.finishW == finishW && made.finishH == finishH) {
            *texture = uploaded;
            return made;
        }
        SDL_DestroyTexture(uploaded);
        return {};
    }
    Made made = it->surface.get();  // waits for a worker still drawing
    prepared_.erase(it);
    if (!made.surface || (made.finishW == finishW && made.finishH == finishH)) {
        if (uploaded && texture)
            *texture = uploaded;
        else if (uploaded)
            SDL_DestroyTexture(uploaded);
        return made;
    }
    if (uploaded) SDL_DestroyTexture(uploaded);
    // Asked for another finish: a raster stretched for the one expected is of
    // no use, one of its own size is finished here as it would have been there.
    if (made.stretched) {
        SDL_FreeSurface(made.surface);
        return {};
    }
    SDL_Surface* raster = made.surface;
    made.surface = Stretched(raster, finishW, finishH, LinearScaling());
    if (made.surface != raster) made.opaque = EveryPixelOpaque(made.surface);
    return made;
}

void TextureCache::DropKeptOfEarlierScenes() {
    std::erase_if(prepared_, [this](Prepared& p) {
        if (!p.kept || p.preparation >= preparation_) return false;
        Release(p);
        return true;
    });
}

void TextureCache::Release(Prepared& p) {
    if (p.uploaded) {
        SDL_DestroyTexture(p.uploaded);
        if (p.made.surface) SDL_FreeSurface(p.made.surface);
        return;
    }
    // A deferred picture was never drawn: nothing to wait for or free.
    if (p.surface.wait_for(std::chrono::seconds(0)) == std::future_status::deferred) return;
    if (SDL_Surface* s = p.surface.get().surface) SDL_FreeSurface(s);  // waits for a worker still drawing
}

void TextureCache::DropPreparedBefore(uint64_t frame, bool kept) {
    std::erase_if(prepared_, [frame, kept](Prepared& p) {
        if (p.frame >= frame || (p.kept && !kept)) return false;
        Release(p);
        return true;
    });
}

TextureCache::Raster TextureCache::GetRaster(const Sprite& sprite, int w, int h, const Finish& finish) {
    if (w <= 0 || h <= 0 || !renderer_) return {};
    w = std::min(w, maxRasterSize);
    h = std::min(h, maxRasterSize);
    const int fw = std::min(finish.width, maxRasterSize), fh = std::min(finish.height, maxRasterSize);
    Key key{sprite.contentHash(), sprite.key(), w, h, fw, fh, Packed(finish.color)};
    if (auto it = index_.find(key); it != index_.end()) {
        entries_.splice(entries_.begin(), entries_, it->second);
        Entry& e = *it->second;
        e.lastUsed = frame_;
        return {e.texture, e.opaque, e.width, e.height};
    }
    const SDL_Color c = finish.color;
    const bool tinted = c.r != 255 || c.g != 255 || c.b != 255 || c.a != 255;
    SDL_Texture* uploaded = nullptr;
    Made made = TakePrepared(key.hash, key.key, w, h, fw, fh, tinted ? nullptr : &uploaded);
    if (!made.surface && !uploaded) {
        ++rasterCount_;
        made = Make(sprite.svg(), w, h, fw, fh, LinearScaling(), !tinted);
    }
    SDL_Texture* texture = nullptr;
    bool opaque = made.opaque;
    int tw = 0, th = 0;
    if (uploaded) {
        texture = uploaded;
        tw = made.width;
        th = made.height;
    } else if (SDL_Surface* surface = made.surface) {
        if (tinted) {
            Multiply(surface, c);
            opaque = EveryPixelOpaque(surface);
        }
        tw = surface->w;
        th = surface->h;
        texture = Upload(surface, opaque);
        SDL_FreeSurface(surface);
    }
    if (!texture) {
        Log::Error("Sprite " + sprite.key() + ": cannot rasterise at " + std::to_string(w) + "x" +
                        std::to_string(h) + ": " + SDL_GetError());
    }
    const size_t bytes = texture ? size_t(tw) * size_t(th) * 4 : 0;
    entries_.push_front({key, texture, bytes, opaque, tw, th, frame_});
    index_[key] = entries_.begin();
    bytes_ += bytes;
    EvictToFit();
    return {texture, opaque, tw, th};
}
