#include "core/sdl/TextureCache.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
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

void TextureCache::Clear() {
    for (Entry& e : entries_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    entries_.clear();
    index_.clear();
    bytes_ = 0;
}

void TextureCache::EvictToFit() {
    while (entries_.size() > 1 && (entries_.size() > capacity_ || bytes_ > byteBudget_)) {
        Entry& last = entries_.back();
        if (last.texture) SDL_DestroyTexture(last.texture);
        bytes_ -= last.bytes;
        index_.erase(last.key);
        entries_.pop_back();
    }
}

SDL_Texture* TextureCache::Get(const Sprite& sprite, int w, int h) {
    if (w <= 0 || h <= 0 || !renderer_) return nullptr;
    w = std::min(w, maxRasterSize);
    h = std::min(h, maxRasterSize);
    Key key{sprite.contentHash(), sprite.key(), w, h};
    if (auto it = index_.find(key); it != index_.end()) {
        entries_.splice(entries_.begin(), entries_, it->second);
        return it->second->texture;
    }
    ++rasterCount_;
    SDL_Texture* texture = nullptr;
    const std::string& svg = sprite.svg();
    if (SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), int(svg.size()))) {
        SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, w, h);
        SDL_RWclose(rw);
        if (surface) {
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
    entries_.push_front({key, texture, bytes});
    index_[key] = entries_.begin();
    bytes_ += bytes;
    EvictToFit();
    return texture;
}
