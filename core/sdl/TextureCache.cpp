#include "core/sdl/TextureCache.h"

#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

#include "core/platform/Log.h"

TextureCache::TextureCache(SDL_Renderer* renderer, size_t capacity, size_t byteBudget)
    : renderer_(renderer), capacity_(std::max<size_t>(1, capacity)), byteBudget_(byteBudget) {}

TextureCache::~TextureCache() { Clear(); }

size_t TextureCache::KeyHash::operator()(const Key& k) const {
    size_t h = k.hash ^ (std::hash<std::string>{}(k.key) * 31u);
    h ^= size_t(k.w) * 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h ^= size_t(k.h) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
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
        if (it->lastUsed < frame) {
            Destroy(*it);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::Hold(bool on) {
    held_ = on;
    if (!on) EvictToFit();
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

}  // namespace

TextureCache::Raster TextureCache::GetRaster(const Sprite& sprite, int w, int h) {
    if (w <= 0 || h <= 0 || !renderer_) return {};
    w = std::min(w, maxRasterSize);
    h = std::min(h, maxRasterSize);
    Key key{sprite.contentHash(), sprite.key(), w, h};
    if (auto it = index_.find(key); it != index_.end()) {
        entries_.splice(entries_.begin(), entries_, it->second);
        it->second->lastUsed = frame_;
        return {it->second->texture, it->second->opaque};
    }
    ++rasterCount_;
    SDL_Texture* texture = nullptr;
    bool opaque = false;
    const std::string& svg = sprite.svg();
    if (SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), int(svg.size()))) {
        SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, w, h);
        SDL_RWclose(rw);
        if (surface) {
            opaque = EveryPixelOpaque(surface);
            texture = SDL_CreateTextureFromSurface(renderer_, surface);
            SDL_FreeSurface(surface);
        }
    }
    if (texture) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    } else {
        Log::Error("Sprite " + sprite.key() + ": cannot rasterise at " + std::to_string(w) + "x" +
                        std::to_string(h) + ": " + SDL_GetError());
    }
    const size_t bytes = texture ? size_t(w) * size_t(h) * 4 : 0;
    entries_.push_front({key, texture, bytes, opaque, frame_});
    index_[key] = entries_.begin();
    bytes_ += bytes;
    EvictToFit();
    return {texture, opaque};
}
