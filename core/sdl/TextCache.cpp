/*
 * Turns strings into SDL textures through SDL2_ttf and remembers them in a list ordered by last
 * use, with a hash index from each key to its place in that list. Get and GetOutlined look a
 * request up, render it on a miss and put the result at the front. Hold brackets a frame: its
 * start advances the frame number stamped on entries, its end runs the periodic sweep and trims to
 * capacity. The textures handed out still belong to the cache.
 */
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

// A capacity of at least 1 means EvictToFit cannot remove the entry just put at the front, whose
// texture Get is about to return.
TextCache::TextCache(SDL_Renderer* renderer, size_t capacity)
    : renderer_(renderer), capacity_(std::max<size_t>(1, capacity)) {
    // After a failure here Font gives null for every file, so texts come back without a texture.
    if (TTF_Init() == 0) ttfStarted_ = true;
    else Log::Error(std::string("Text: TTF_Init failed: ") + TTF_GetError());
}

TextCache::~TextCache() {
    for (Entry& e : entries_)
        if (e.value.texture) SDL_DestroyTexture(e.value.texture);
    // Fonts have to be closed before TTF_Quit shuts the library down.
    for (auto& [file, f] : fonts_)
        if (f.font) TTF_CloseFont(f.font);
    if (ttfStarted_) TTF_Quit();  // reference counted by SDL2_ttf
}

// Removes the entry from the index but not from the list, so callers can use it while walking
// entries_ and must then erase the node themselves. The node must still exist here, since its key
// finds the index entry.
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
    // Folds in the upper half, which holds the fill's red and green, so that they still count
    // where size_t is 32 bits.
    h = h * 31u + size_t(std::get<6>(k) ^ (std::get<6>(k) >> 32));
    return h;
}

// A named font that is found is used as it is, and bold then has no effect. The error_code
// overloads make an unreadable path count as not found instead of throwing.
std::string TextCache::ResolveFont(const std::string& font, bool bold) {
    std::error_code ec;
    if (!font.empty()) {
        const std::string inAssets = Assets::Path("fonts/" + font);
        if (std::filesystem::is_regular_file(inAssets, ec)) return inAssets;
        if (std::filesystem::is_regular_file(font, ec)) return font;
    }
    return Assets::Path(bold ? kDejaVuBold : kDejaVu);
}

// There is one TTF_Font per file, so the next call for the same file changes the size and outline
// of the pointer returned earlier. Render with it before asking again.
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
        // On failure px keeps its old value, so the next call tries to set the size again.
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
    // The key holds the resolved file, so bold needs no field of its own and two names for one
    // file share an entry.
    Key key{text, file, px, outline, wrapWidth, int(align), 0};
    if (auto it = index_.find(key); it != index_.end()) {
        // Splicing moves the node without invalidating its iterator, so the index needs no update.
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
    // A failed rendering is stored too, with a null texture, so it is not tried again while the
    // entry lasts.
    entries_.push_front({key, r, frame_, 0});
    index_[key] = entries_.begin();
    EvictToFit();
    return r;
}

void TextCache::RenderAndKeep(const std::string& text, const std::string& fontFile, bool bold, int px, int outline,
                              int wrapWidth, Align align) {
    if (!Get(text, fontFile, bold, px, outline, wrapWidth, align).texture) return;
    // Frame 0 is recorded as 1, because a keptSince of 0 means not kept.
    entries_.front().keptSince = std::max<uint64_t>(frame_, 1);  // Get put it first
}

// The comparison is strict: a text kept at frame 5 stays kept for a call with 5 and is released by
// one with 6.
void TextCache::StopKeepingBefore(uint64_t frame) {
    for (Entry& e : entries_)
        if (e.keptSince != 0 && e.keptSince < frame) e.keptSince = 0;
}

const TextCache::Rendered* TextCache::Find(const Key& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    entries_.splice(entries_.begin(), entries_, it->second);
    it->second->lastUsed = frame_;
    return &it->second->value;
}

// The key must not be in the index yet, or its older list entry would lose its index place. This
// does not protect from sweeps: keptSince starts at 0.
void TextCache::Keep(const Key& key, const Rendered& r) {
    entries_.push_front({key, r, frame_, 0});
    index_[key] = entries_.begin();
    EvictToFit();
}

namespace {
// `over` laid over `under` at (x, y), both 32-bit ARGB with straight alpha.
void LayOver(SDL_Surface* over, SDL_Surface* under, int x, int y) {
    for (int row = 0; row < over->h; ++row) {
        if (y + row < 0 || y + row >= under->h) continue;
        const auto* src = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(over->pixels) + row * over->pitch);
        auto* dst = reinterpret_cast<Uint32*>(static_cast<Uint8*>(under->pixels) + (y + row) * under->pitch);
        for (int col = 0; col < over->w; ++col) {
            if (x + col < 0 || x + col >= under->w) continue;
            const Uint32 s = src[col], d = dst[x + col];
            const Uint32 sa = s >> 24, da = d >> 24;
            // Skipping clear pixels also keeps a above 0 for the division in mix.
            if (sa == 0) continue;
            // Straight alpha, "over": a = sa + da (1 - sa); c = (c_s sa + c_d da (1 - sa)) / a.
            const Uint32 beneath = da * (255 - sa) / 255;
            const Uint32 a = sa + beneath;
            // Adding a / 2 rounds to nearest. With sa 128 over da 255, beneath is 127 and a is
            // 255; channels 200 over 100 give (25600 + 12700 + 127) / 255 = 150.
            auto mix = [&](int shift) {
                const Uint32 cs = (s >> shift) & 0xFFu, cd = (d >> shift) & 0xFFu;
                return ((cs * sa + cd * beneath + a / 2) / a) << shift;
            };
            dst[x + col] = a << 24 | mix(16) | mix(8) | mix(0);
        }
    }
}
}  // namespace

TextCache::Rendered TextCache::GetOutlined(const std::string& text, const std::string& fontFile, bool bold, int px,
                                           int outline, int wrapWidth, Align align, SDL_Color fill, SDL_Color edge) {
    if (text.empty() || px <= 0 || outline <= 0 || !renderer_) return {};
    const std::string file = ResolveFont(fontFile, bold);
    // The top bit keeps these keys apart from Get's, whose colours are 0: black on black would
    // otherwise be 0 as well.
    const uint64_t colours = uint64_t(1) << 63 | uint64_t(fill.r) << 40 | uint64_t(fill.g) << 32 |
                             uint64_t(fill.b) << 24 | uint64_t(edge.r) << 16 | uint64_t(edge.g) << 8 | edge.b;
    const Key key{text, file, px, outline, wrapWidth, int(align), colours};
    if (const Rendered* known = Find(key)) return *known;
    const auto wrapped = [align](TTF_Font* font) {
        TTF_SetFontWrappedAlign(font, align == Align::Left     ? TTF_WRAPPED_ALIGN_LEFT
                                      : align == Align::Center ? TTF_WRAPPED_ALIGN_CENTER
                                                               : TTF_WRAPPED_ALIGN_RIGHT);
        return font;
    };
    Rendered r;
    SDL_Surface* under = nullptr;
    SDL_Surface* glyphs = nullptr;
    if (TTF_Font* font = Font(file, px, outline))
        under = TTF_RenderUTF8_Blended_Wrapped(wrapped(font), text.c_str(), {edge.r, edge.g, edge.b, 255},
                                               Uint32(std::max(0, wrapWidth + 2 * outline)));
    // This is the same TTF_Font with its outline now set to 0, which is why the outlined surface
    // is rendered first.
    if (TTF_Font* font = Font(file, px, 0))
        glyphs = TTF_RenderUTF8_Blended_Wrapped(wrapped(font), text.c_str(), {fill.r, fill.g, fill.b, 255},
                                                Uint32(std::max(0, wrapWidth)));
    // LayOver reads pixels as 32-bit ARGB, so any other format leaves the result empty.
    if (under && glyphs && under->format->format == SDL_PIXELFORMAT_ARGB8888 &&
        glyphs->format->format == SDL_PIXELFORMAT_ARGB8888) {
        LayOver(glyphs, under, outline, outline);
        r.texture = SDL_CreateTextureFromSurface(renderer_, under);
        r.w = under->w;
        r.h = under->h;
        r.glyphsW = glyphs->w;
        r.glyphsH = glyphs->h;
        if (r.texture) SDL_SetTextureBlendMode(r.texture, SDL_BLENDMODE_BLEND);
    }
    if (under) SDL_FreeSurface(under);
    if (glyphs) SDL_FreeSurface(glyphs);
    Keep(key, r);
    return r;
}

void TextCache::Hold(bool on) {
    held_ = on;
    if (on) {
        ++frame_;
        return;
    }
    // Sweeps come 120 frames apart, so a text outlives its last use by 120 to 239 frames. One last
    // drawn in frame 1 passes the sweep at 120 (121 > 120) and goes at 240.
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

// The least recently used go first, kept ones included, as keptSince only guards against the
// sweep. While held the list may outgrow the capacity, so textures fetched earlier in the frame
// stay valid.
void TextCache::EvictToFit() {
    while (!held_ && entries_.size() > capacity_) {
        Destroy(entries_.back());
        entries_.pop_back();
    }
}
