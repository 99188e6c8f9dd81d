#include "core/sdl/TextCache.h"

#include <algorithm>
#include <filesystem>
#include <functional>

#include "core/platform/Assets.h"
#include "core/platform/Log.h"

namespace {
// Shipped in the asset folder (from Debian's fonts-dejavu-core, licence
// beside them), so every platform draws the same letters.
constexpr const char* kDejaVu = "fonts/DejaVuSans.ttf";
constexpr const char* kDejaVuBold = "fonts/DejaVuSans-Bold.ttf";
}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, size_t capacity)
    : renderer_(renderer), capacity_(std::max<size_t>(1, capacity)) {
    if (TTF_Init() == 0) ttfStarted_ = true;
    else Log::Error(std::string("Text: TTF_Init failed: ") + TTF_GetError());
}

TextCache::~TextCache() {
    for (Entry& e : entries_)
        if (e.value.texture) SDL_DestroyTexture(e.value.texture);
    for (auto& [file, f] : fonts_)
        if (f.font) TTF_CloseFont(f.font);
    if (ttfStarted_) TTF_Quit();  // reference counted by SDL2_ttf
}

void TextCache::Destroy(Entry& e) {
    if (e.value.texture) SDL_DestroyTexture(e.value.texture);
    ++destroyedCount_;
    index_.erase(e.key);
}

void TextCache::Clear() {
    for (Entry& e : entries_) Destroy(e);
    entries_.clear();
}

size_t TextCache::KeyHash::operator()(const Key& k) const {
    size_t h = std::hash<std::string>{}(std::get<0>(k));
    h = h * 31u + std::hash<std::string>{}(std::get<1>(k));
    h = h * 31u + size_t(std::get<2>(k));
    h = h * 31u + size_t(std::get<3>(k));
    h = h * 31u + size_t(std::get<4>(k));
    h = h * 31u + size_t(std::get<5>(k));
    return h;
}

std::string TextCache::ResolveFont(const std::string& font, bool bold) {
    std::error_code ec;
    if (!font.empty()) {
        const std::string inAssets = Assets::Path("fonts/" + font);
        if (std::filesystem::is_regular_file(inAssets, ec)) return inAssets;
        if (std::filesystem::is_regular_file(font, ec)) return font;
    }
    return Assets::Path(bold ? kDejaVuBold : kDejaVu);
}

TTF_Font* TextCache::Font(const std::string& file, int px, int outline) {
    auto it = fonts_.find(file);
    if (it == fonts_.end()) {
        TTF_Font* opened = ttfStarted_ ? TTF_OpenFontRW(SDL_RWFromFile(file.c_str(), "rb"), 1, px) : nullptr;
        if (!opened && ttfStarted_) Log::Error("Text: cannot open font " + file + ": " + TTF_GetError());
        it = fonts_.emplace(file, OpenFont{opened, px}).first;  // a failure is remembered, not retried
    }
    OpenFont& f = it->second;
    if (!f.font) return nullptr;
    // Each change empties the font's glyph cache: only what differs is set.
    if (f.px != px) {
        if (TTF_SetFontSize(f.font, px) != 0) return nullptr;
        f.px = px;
    }
    if (TTF_GetFontOutline(f.font) != outline) TTF_SetFontOutline(f.font, outline);
    return f.font;
}

TextCache::Rendered TextCache::Get(const std::string& text, const std::string& fontFile, bool bold, int px,
                                   int outline, int wrapWidth, Align align) {
    if (text.empty() || px <= 0 || !renderer_) return {};
    const std::string file = ResolveFont(fontFile, bold);
    Key key{text, file, px, outline, wrapWidth, int(align)};
    if (auto it = index_.find(key); it != index_.end()) {
        entries_.splice(entries_.begin(), entries_, it->second);
        it->second->lastUsed = frame_;
        return it->second->value;
    }
    Rendered r;
    if (TTF_Font* font = Font(file, px, outline)) {
        TTF_SetFontWrappedAlign(font, align == Align::Left     ? TTF_WRAPPED_ALIGN_LEFT
                                      : align == Align::Center ? TTF_WRAPPED_ALIGN_CENTER
                                                               : TTF_WRAPPED_ALIGN_RIGHT);
        const SDL_Color white{255, 255, 255, 255};
        SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, Uint32(std::max(0, wrapWidth)));
        if (s) {
            r.texture = SDL_CreateTextureFromSurface(renderer_, s);
            r.w = s->w;
            r.h = s->h;
            SDL_FreeSurface(s);
            if (r.texture) SDL_SetTextureBlendMode(r.texture, SDL_BLENDMODE_BLEND);
        }
    }
    entries_.push_front({key, r, frame_, 0});
    index_[key] = entries_.begin();
    EvictToFit();
    return r;
}

void TextCache::Keep(const std::string& text, const std::string& fontFile, bool bold, int px, int outline,
                     int wrapWidth, Align align) {
    if (!Get(text, fontFile, bold, px, outline, wrapWidth, align).texture) return;
    entries_.front().keptSince = std::max<uint64_t>(frame_, 1);  // Get put it first
}

void TextCache::StopKeepingBefore(uint64_t frame) {
    for (Entry& e : entries_)
        if (e.keptSince != 0 && e.keptSince < frame) e.keptSince = 0;
}

void TextCache::Hold(bool on) {
    held_ = on;
    if (on) {
        ++frame_;
        return;
    }
    if (frame_ >= nextSweep_) {
        nextSweep_ = frame_ + unusedFrames;
        std::erase_if(entries_, [this](Entry& e) {
            if (e.lastUsed + unusedFrames > frame_ || e.keptSince != 0) return false;
            Destroy(e);
            return true;
        });
    }
    EvictToFit();
}

void TextCache::EvictToFit() {
    while (!held_ && entries_.size() > capacity_) {
        Destroy(entries_.back());
        entries_.pop_back();
    }
}
