#pragma once
// Text drawn with SDL2_ttf: each font file opened once and set to the pixel
// size and outline of each text (a face per size would hold its own copy of
// the font's tables, hundreds of kilobytes each), rendered lines kept as white textures by (text, font, size,
// outline, wrap width, alignment) so that colour and fades are texture
// modulation and cost no new rendering.

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>

class TextCache {
public:
    enum class Align { Left, Center, Right };
    struct Rendered {
        SDL_Texture* texture = nullptr;  // white on transparent; null for empty text
        int w = 0, h = 0;
        int glyphsW = 0, glyphsH = 0;  // of an outlined picture: the glyphs' own size (see GetOutlined)
    };

    explicit TextCache(SDL_Renderer* renderer, size_t capacity = 256);
    /// The renderer textures are made for, when it comes after the cache.
    void SetRenderer(SDL_Renderer* renderer) { renderer_ = renderer; }
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    /// The text at `px` pixels, wrapped at `wrapWidth` pixels (0: no wrapping),
    /// with glyphs grown by `outline` pixels when it is above 0.
    Rendered Get(const std::string& text, const std::string& fontFile, bool bold, int px, int outline,
                 int wrapWidth, Align align);
    /// The text with its outline as one picture in their colours (alphas
    /// ignored): the outline `outline` pixels larger on every side than the
    /// glyphs, which lie over it at (outline, outline). A word that moves
    /// every frame then costs one plain copy instead of two tinted ones.
    Rendered GetOutlined(const std::string& text, const std::string& fontFile, bool bold, int px, int outline,
                         int wrapWidth, Align align, SDL_Color fill, SDL_Color edge);
    /// The font file a Text's `font` names: a file under assets/fonts/, a path,
    /// or DejaVu Sans (regular or bold) when empty or not found.
    static std::string ResolveFont(const std::string& font, bool bold);
    size_t size() const { return entries_.size(); }
    /// While held, nothing is evicted (see TextureCache::Hold). A frame holds
    /// the cache while it draws; its release is where unused texts go.
    void Hold(bool on);
    /// Texts not drawn for this many frames go, swept once per as many frames:
    /// a clock's every second and a left scene's texts do not pile up, and a
    /// frame rarely finds a texture gone.
    static constexpr uint64_t unusedFrames = 120;
    /// Renders the text as Get does and keeps it through sweeps, for a panel
    /// that opens when it will, until StopKeepingBefore a later frame.
    void RenderAndKeep(const std::string& text, const std::string& fontFile, bool bold, int px, int outline,
                       int wrapWidth, Align align);
    /// Texts kept since before `frame` are swept again as any other.
    void StopKeepingBefore(uint64_t frame);
    /// Frames held so far.
    uint64_t frame() const { return frame_; }
    /// Textures destroyed so far: a texture seen before may have gone.
    size_t destroyedCount() const { return destroyedCount_; }
    /// Drops every rendered text (the fonts stay open).
    void Clear();

private:
    // text, font file, px, outline, wrap, alignment, colours (0: white, tinted when drawn)
    using Key = std::tuple<std::string, std::string, int, int, int, int, uint64_t>;
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    struct Entry {
        Key key;
        Rendered value;
        uint64_t lastUsed = 0;  // frame
        uint64_t keptSince = 0;  // frame RenderAndKeep asked for it; 0: swept as any other
    };
    void Destroy(Entry& e);
    /// The entry of `key` made most recently used; null when there is none.
    const Rendered* Find(const Key& key);
    void Keep(const Key& key, const Rendered& r);
    void EvictToFit();
    TTF_Font* Font(const std::string& file, int px, int outline);

    SDL_Renderer* renderer_;
    size_t capacity_;
    bool ttfStarted_ = false;
    size_t destroyedCount_ = 0;
    bool held_ = false;
    uint64_t frame_ = 0;  // frames held so far
    uint64_t nextSweep_ = unusedFrames;
    struct OpenFont {
        TTF_Font* font = nullptr;  // null: the file could not be opened
        int px = 0;                // the size it is set to
    };
    std::map<std::string, OpenFont> fonts_;  // by file
    std::list<Entry> entries_;  // most recently used first
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index_;
};
