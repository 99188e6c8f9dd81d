#pragma once
// Draws the engine's live scenes onto an SDL_Renderer: the world through the
// main camera, then the UI canvases, then the advertisement overlay. Both
// backends draw through this one class, so the window and the offscreen
// picture show the same thing.

#include <SDL.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/render/Render.h"
#include "core/ui/Ui.h"
#include "core/sdl/TextCache.h"
#include "core/sdl/TextureCache.h"

// A frame is first written down as a list of draw commands, then drawn:
// - what lies under a fully opaque full-screen picture or fill is not drawn;
// - the commands that begin this frame as they began the last one (the
//   background, the ground, a paused game under its panel) are drawn once
//   into a layer and copied from it while they stay the same;
// - pictures found fully opaque when rasterised are copied without blending;
// - a patch of the interface whose pixels can only come out as last frame's
//   (every command touching it is the same) is copied from last frame's
//   pixels instead of blended again. Blends do not compose: an interface
//   drawn into its own texture and blended over the world would differ.
// Every one of these gives the very pixels of drawing the list in order.
class SceneRenderer {
public:
    explicit SceneRenderer(SDL_Renderer* renderer);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    /// Clears and draws one whole frame (no present).
    void Draw();
    /// Layer use of the last frames drawn (for tests and benchmarks).
    struct Stats {
        int commands = 0;  // in the last frame
        int skipped = 0;   // under an opaque full-screen command
        int fromLayer = 0; // copied from the layer
        int fromPatches = 0;  // interface commands not drawn: their patch was copied
        uint64_t layerBuilds = 0;
    };
    const Stats& stats() const { return stats_; }
    /// Draws every frame in full, as if nothing were cached (for comparisons).
    void SetLayerEnabled(bool on) { layerEnabled_ = on; }
    /// The world: clear to the camera's background, sprites and lines in order.
    void DrawWorld();
    /// Every root canvas, parents before children.
    void DrawUI();
    /// The advertisement overlay when one shows.
    void DrawAdsOverlay();

    /// One sprite as the world pass draws it (used by benchmarks too).
    void DrawSprite(const SpriteRenderer& sr, const Camera& cam);
    void DrawLine(const LineRenderer& lr, const Camera& cam);

    TextureCache& textures() { return textures_; }
    TextCache& texts() { return texts_; }
    /// Drops every cached texture; the next Draw rasterises what it shows again.
    void ReleaseCaches() {
        textures_.Clear();
        texts_.Clear();
    }

    struct Command {
        enum class Kind : uint8_t { Clear, Copy, CopyEx, Fill, Geometry, Nothing };
        Kind kind = Kind::Clear;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        SDL_Texture* texture = nullptr;
        bool hasSrc = false;
        SDL_Rect src{};
        SDL_FRect dst{};
        double angle = 0.0;
        SDL_FPoint center{};
        int flip = 0;
        SDL_Color color{};  // modulation of a copy; the colour of a fill or clear
        uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
        // A picture not rasterised yet: the raster size asked for and, for an
        // image, the part of its width shown. Resolve() sets the texture.
        const Sprite* sprite = nullptr;
        int rasterW = 0, rasterH = 0;
        float fill = 1.f;
    };

private:
    struct Frame {
        std::vector<Command> commands;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        void Clear() {
            commands.clear();
            vertices.clear();
            indices.clear();
        }
    };
    void Record(const Command& c);
    /// Takes the raster of a picture command; false when it cannot be drawn.
    bool Resolve(Command& c);
    void Execute(const Frame& f, size_t from, size_t to, const std::vector<char>* skip = nullptr);
    /// A translucent fill drawn by copies of a strip of its colour; false
    /// when it cannot be, and the renderer fills it itself.
    bool BlendFill(const Command& c);
    bool Same(const Frame& a, size_t i, const Frame& b, size_t j) const;
    static bool SameCommand(const Command& x, const Command& y);
    /// The pixels a command may touch, on screen; empty when none.
    SDL_Rect Box(const Frame& f, const Command& c) const;
    /// Marks the commands that a patch kept from last frame replaces; returns the patches to copy.
    void FindPatches(Frame& f, size_t first);
    void FinishPatches();
    bool Covers(const Command& c) const;
    void Flush();
    /// The finish to ask for: `wanted` while the picture is drawn the same way
    /// frame after frame, none once it is seen changing (an animation would
    /// finish a raster every frame).
    TextureCache::Finish ChooseFinish(const Sprite& sprite, int rw, int rh, const TextureCache::Finish& wanted);
    /// The raster to draw and the rectangle and colour to draw it with.
    TextureCache::Raster FinishedRaster(const Sprite& sprite, int rw, int rh, SDL_FRect* dst, SDL_Color* color,
                                        bool finishable);
    size_t destroyedTextures() const { return textures_.destroyedCount() + texts_.destroyedCount(); }

    void DrawImage(const Image& image, Color tint);
    void DrawText(const Text& text, Color tint);
    /// A text inside a pixel rectangle, aligned; fonts in pixels.
    void DrawTextIn(const std::string& text, const std::string& font, bool bold, int px, TextAlign align,
                    SDL_FRect rect, Color color, int outline, Color outlineColor);
    void FillRect(SDL_FRect r, Color c);

    SDL_Renderer* renderer_;
    TextureCache textures_;
    TextCache texts_;

    bool recording_ = false;  // Draw() collects a frame; the single passes draw at once
    Frame frame_;             // being recorded
    Frame last_;              // the last frame drawn, from its first drawn command
    size_t uiStart_ = 0;      // the first command of the interface in frame_
    // A patch: a screen rectangle around interface commands, the commands
    // that touched it and, once seen twice the same, its finished pixels.
    struct Patch {
        SDL_Rect rect{};
        std::vector<Command> touching;
        SDL_Texture* pixels = nullptr;
        bool seen = false;   // in this frame's list of patches
        bool hit = false;    // copied this frame
        bool capture = false;  // to be read back at the end of this frame
        size_t destroyed = 0;
    };
    std::vector<Patch> patches_;
    std::vector<char> skip_;  // commands of this frame a patch replaces
    size_t lastDestroyed_ = 0;
    bool software_ = false;   // every pixel is drawn by the processor
    bool layerEnabled_ = true;
    SDL_Texture* layer_ = nullptr;
    int layerW_ = 0, layerH_ = 0;
    Frame layerFrame_;        // the commands drawn into the layer
    size_t layerDestroyed_ = 0;
    int outW_ = 0, outH_ = 0;
    SDL_Texture* strip_ = nullptr;  // see BlendFill
    int stripW_ = 0;
    Uint32 stripColor_ = 0;
    uint64_t frameNumber_ = 0;
    const void* lastScene_ = nullptr;
    Stats stats_;
    struct FinishUse {
        TextureCache::Finish finish;
        uint64_t frame = 0;
        bool changing = false;
    };
    std::unordered_map<size_t, FinishUse> finishes_;
};
