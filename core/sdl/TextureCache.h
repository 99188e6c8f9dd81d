#pragma once
// Sprites rasterised to textures of one renderer, kept by (picture, width,
// height) with least-recently-used eviction, so that every sprite is drawn
// from a texture rasterised at about the size it shows on screen.

#include <SDL.h>

#include <cstddef>
#include <future>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/render/Render.h"

class TextureCache {
public:
    /// Holds at most `capacity` textures and about `byteBudget` bytes of pixels.
    explicit TextureCache(SDL_Renderer* renderer, size_t capacity = 384,
                          size_t byteBudget = size_t(384) << 20);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    struct Raster {
        SDL_Texture* texture = nullptr;  // null when it cannot be drawn
        bool opaque = false;             // every pixel fully opaque: drawn without blending
        int width = 0, height = 0;       // of the texture
    };
    /// What a raster is made into once, so that drawing it every frame is a
    /// plain copy: stretched to the size it is drawn at (a picture fitted to
    /// the screen comes out of SDL_image at its own aspect), its colour and
    /// alpha multiplied in. The stretch samples as the renderer would.
    struct Finish {
        int width = 0, height = 0;  // 0: as rasterised
        SDL_Color color{255, 255, 255, 255};
        bool operator==(const Finish& o) const {
            return width == o.width && height == o.height && color.r == o.color.r && color.g == o.color.g &&
                   color.b == o.color.b && color.a == o.color.a;
        }
    };
    /// The sprite rasterised at w x h pixels; nullptr when it cannot be drawn.
    SDL_Texture* Get(const Sprite& sprite, int w, int h) { return GetRaster(sprite, w, h).texture; }
    /// The same, finished, with what was found when rasterising.
    Raster GetRaster(const Sprite& sprite, int w, int h, const Finish& finish);
    Raster GetRaster(const Sprite& sprite, int w, int h) { return GetRaster(sprite, w, h, Finish{}); }

    /// The raster size for a drawn size in pixels: exact for small pictures,
    /// rounded up to a few per cent for large ones so that a scale animation
    /// does not rasterise a new texture every frame.
    static int RasterSize(float drawnPixels);
    /// The renderer textures are made for, when it comes after the cache:
    /// pictures can be prepared before it exists.
    void SetRenderer(SDL_Renderer* renderer);
    /// Starts rasterising the picture at w x h pixels (a raster size), and
    /// stretching it to finishW x finishH when given, on a worker thread: a
    /// coming scene's large pictures are ready by its first frame. The first
    /// GetRaster of that size takes the pixels and uploads them on the calling
    /// thread; one never asked for is dropped after `preparedFrames` frames.
    /// A raster of that size already held is kept as long, through a change
    /// of scene. `kept`: for a panel that opens when it will, kept until
    /// taken or dropped by DropKeptPreparedBefore.
    void Prepare(const Sprite& sprite, int w, int h, int finishW = 0, int finishH = 0, bool kept = false);
    /// A scene's preparation begins: what is kept from here on is that scene's.
    void BeginPreparation() { ++preparation_; }
    /// Drops the kept prepared rasters of the preparations before the last
    /// one (a scene gone).
    void DropKeptOfEarlierScenes();
    /// Prepared rasters not taken yet.
    size_t preparedCount() const { return prepared_.size(); }
    static constexpr uint64_t preparedFrames = 600;
    /// Drops every texture (and every prepared raster).
    void Clear();
    size_t size() const { return entries_.size(); }
    /// Rasterisations done so far (for benchmarks and tests).
    size_t rasterCount() const { return rasterCount_; }
    /// Textures destroyed so far: a texture seen before may have gone.
    size_t destroyedCount() const { return destroyedCount_; }
    /// Pixel bytes held.
    size_t bytes() const { return bytes_; }
    void SetByteBudget(size_t bytes);
    /// Drops every texture not asked for since `frame` (see MarkFrame).
    void DropUnusedSince(uint64_t frame);
    /// Counts every raster of a picture as used this frame, without rasterising.
    void Touch(size_t contentHash);
    /// Stamps later Gets with a frame number.
    void MarkFrame(uint64_t frame) { frame_ = frame; }
    /// While held, nothing is evicted: a frame's textures stay valid until it
    /// is drawn. Releasing evicts what is over the limits.
    void Hold(bool on);

    static constexpr int maxRasterSize = 4096;

private:
    struct Key {
        size_t hash;
        std::string key;
        int w, h;
        int finishW, finishH;
        Uint32 finishColor;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    struct Entry {
        Key key;
        SDL_Texture* texture;  // null: rasterising failed, not retried
        size_t bytes;
        bool opaque;
        int width, height;
        uint64_t lastUsed;
        uint64_t keepUntil = 0;  // frame: prepared for a coming scene, kept through its change
    };
    // Pixels made from a copy of the SVG text, on a worker or at once.
    struct Made {
        SDL_Surface* surface = nullptr;  // owned by whoever holds the Made
        bool opaque = false;
        bool stretched = false;  // to finishW x finishH: not the raster as rasterised
        int finishW = 0, finishH = 0;
        // The pixels' size, kept when they are uploaded ahead and let go.
        int width = 0, height = 0;
    };
    static Made Make(const std::string& svg, int w, int h, int finishW, int finishH, bool linear, bool findOpaque);
    // A worker's pixels, handed over by the future.
    struct Prepared {
        size_t hash;
        std::string key;
        int w, h;
        uint64_t frame;  // asked for in
        std::future<Made> surface;
        bool kept = false;  // not dropped after preparedFrames
        // A kept one, made and uploaded ahead (see UploadOneKept): what was
        // made, taken from the future, and its texture; the pixels themselves
        // are let go once uploaded.
        Made made;
        SDL_Texture* uploaded = nullptr;
        uint64_t preparation = 0;  // the one that kept it
    };
    void EvictToFit();
    void Destroy(Entry& e);
    /// The prepared pixels of that picture and raster size, waited for and
    /// finished to finishW x finishH; no surface when there are none.
    /// `texture`, when given, takes a texture uploaded ahead for that very finish.
    Made TakePrepared(size_t hash, const std::string& key, int w, int h, int finishW, int finishH,
                      SDL_Texture** texture = nullptr);
    /// Uploads one kept prepared picture whose worker is done.
    void UploadOneKept();
    /// The texture of a raster, as drawing asks for it (an opaque one in the
    /// screen's format, copied as rows); the surface stays the caller's.
    SDL_Texture* Upload(SDL_Surface* surface, bool opaque);
    /// Drops prepared rasters asked for before `frame` (all of them: UINT64_MAX),
    /// kept ones too when `kept`.
    void DropPreparedBefore(uint64_t frame, bool kept = true);
    /// Frees a prepared raster's pixels, once its worker is done.
    static void Release(Prepared& p);

    SDL_Renderer* renderer_;
    bool software_ = false;  // every pixel is drawn by the processor
    uint64_t preparation_ = 0;  // scenes prepared so far
    size_t capacity_;
    size_t byteBudget_;
    size_t bytes_ = 0;
    size_t rasterCount_ = 0;
    size_t destroyedCount_ = 0;
    bool held_ = false;
    uint64_t frame_ = 0;
    std::list<Entry> entries_;  // most recently used first
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index_;
    std::vector<Prepared> prepared_;
    SDL_PixelFormat* rasterFormat_;
};
