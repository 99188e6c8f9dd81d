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
// - pictures found fully opaque when rasterised are copied without blending;
// - where the processor draws every pixel, only what changed is drawn: the
//   rectangles whose commands differ from last frame's are redrawn, clipped,
//   over last frame's pixels (a moving target redraws its own column of
//   road, not the whole road; a still panel costs nothing).
// - a frame whose list is the one drawn last is not drawn at all (and the
//   window presents nothing): a still screen costs only its recording;
// - under a full-screen veil that changes from frame to frame (a fade), the
//   frame beneath is kept in a texture of its own and updated as any frame
//   is; the veil and what lies over it are drawn over one copy of it.
// Every one of these gives the very pixels of drawing the list in order.
class SceneRenderer {
public:
    /// Draws on `renderer`; null: none yet (see SetRenderer).
    explicit SceneRenderer(SDL_Renderer* renderer);
    /// The renderer to draw on, made after this (a window's takes a while):
    /// until then scenes can be prepared, at the backend's size, not drawn.
    void SetRenderer(SDL_Renderer* renderer);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    /// Records one whole frame and draws what changed (no present); false
    /// when the output already shows that very frame and nothing was drawn.
    bool Draw();
    /// The output no longer shows the last frame (a window exposed again, a
    /// read-back): the next Draw draws it whole.
    void Invalidate() {
        shownValid_ = false;
        keptValid_ = false;
    }
    /// What the last frame drew (for tests and benchmarks).
    struct Stats {
        int commands = 0;       // in the last frame
        int skipped = 0;        // under an opaque full-screen command
        int rects = 0;          // redrawn rectangles
        long long redrawn = 0;  // pixels in them
        bool drawn = false;     // anything was drawn at all
        bool veiled = false;    // drawn over a copy of the kept frame beneath a veil
        int turned = 0;         // turned copies drawn from a kept turn
        int turnedByUs = 0;     // of them, blended onto the output by the processor itself
        int fromBase = 0;       // commands redrawn from the kept composition of the first ones
        uint64_t framesDrawn = 0;  // frames drawn so far
    };
    const Stats& stats() const { return stats_; }
    /// An OpenGL renderer that the processor rasterises (Mesa's llvmpipe):
    /// its frames are redrawn where they changed, as the software renderer's are.
    void SetRasterisedByProcessor(bool on);
    /// Draws every frame in full, as if nothing were kept, and all of it by
    /// SDL (for comparisons).
    void SetIncremental(bool on) { incrementalOn_ = on; }
    /// The output keeps its pixels from one frame to the next (an offscreen
    /// surface does; a window's buffers need not): frames are drawn on it
    /// directly instead of being kept in a texture of their own.
    void SetOutputKeepsPixels(bool keeps) {
        outputKeepsPixels_ = keeps;
        Invalidate();
    }
    /// The output's own pixels (an offscreen surface of 32-bit ARGB that
    /// keeps them): a veil is then laid over the kept frame by the processor
    /// in one pass instead of by SDL's slower blending. Null: none.
    void SetOutputSurface(SDL_Surface* surface) {
        outputSurface_ = surface;
        Invalidate();
    }
    /// The world: clear to the camera's background, sprites and lines in order.
    void DrawWorld();
    /// Every root canvas, parents before children.
    void DrawUI();
    /// The advertisement overlay when one shows.
    void DrawAdsOverlay();

    /// Starts rasterising on workers the large interface pictures that a
    /// scene not yet shown will draw, at the size and finish it will ask for;
    /// those of its hidden panels too, kept until they open or the scene goes.
    void PrepareScene(Scene& scene);

    /// One sprite as the world pass draws it (used by benchmarks too).
    void DrawSprite(const SpriteRenderer& sr, const Camera& cam);
    void DrawLine(const LineRenderer& lr, const Camera& cam);

    TextureCache& textures() { return textures_; }
    TextCache& texts() { return texts_; }
    /// Drops every cached texture; the next Draw rasterises what it shows again.
    void ReleaseCaches() {
        DropTurned();
        DropCopies();
        textures_.Clear();
        texts_.Clear();
    }

    struct Command {
        enum class Kind : uint8_t { Clear, Copy, CopyEx, Fill, Geometry, Nothing };
        Kind kind = Kind::Clear;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        SDL_Texture* texture = nullptr;
        // The texture told apart from every other one ever made: a destroyed
        // texture's address may come back for a new one. 0: none.
        uint64_t serial = 0;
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
        // A text not rendered yet: its request in the frame. Resolve() sets
        // the texture and places it.
        int text = -1;
        // A turned copy drawn from a kept turn of its picture (see Turned):
        // that texture, copied at the whole-pixel corner of dst less the offset.
        SDL_Texture* turned = nullptr;
        int turnedX = 0, turnedY = 0, turnedW = 0, turnedH = 0;
        // Its pixels, when kept for blending straight onto the output, and their format.
        const Uint32* turnedPixels = nullptr;
        const std::pair<int, int>* turnedRows = nullptr;  // of each row, the pixels [first, second) that show
        bool turnedAbgr = false;
    };

private:
    // A text to render at its first showing: what it says, how, and where.
    struct TextRequest {
        std::string text, font;
        bool bold = false;
        int px = 0, wrap = 0;
        int outline = 0;  // the outline drawn under the glyphs, this wide; 0 for the glyphs
        bool onePicture = false;  // outline and glyphs in one picture of these colours
        SDL_Color fill{}, edge{};
        TextCache::Align align = TextCache::Align::Left;
        int col = 0, row = 0;  // placement in the rectangle: left, centre, right; top, middle, bottom
        SDL_FRect rect{};
    };
    struct Frame {
        std::vector<Command> commands;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        std::vector<TextRequest> texts;
        void Clear() {
            commands.clear();
            vertices.clear();
            indices.clear();
            texts.clear();
        }
    };
    void Record(const Command& c);
    /// Takes the raster of a picture command; false when it cannot be drawn.
    bool Resolve(const Frame& f, Command& c);
    /// Renders a text request and places the command on it; false when it cannot be.
    bool ResolveText(const TextRequest& t, Command& c);
    /// Draws the commands [begin, end) touching `area` (every one when null).
    void Execute(const Frame& f, const SDL_Rect* area, size_t begin, size_t end);
    void Execute(const Frame& f, const SDL_Rect* area) { Execute(f, area, 0, f.commands.size()); }
    /// The rectangles where the first `n` commands of `now` may come out
    /// otherwise than the first `m` of `before`.
    std::vector<SDL_Rect> Damage(const Frame& now, size_t n, const Frame& before, size_t m) const;
    /// Commands [i, i + count) of `a` are those of `b` from `j`.
    bool SameRun(const Frame& a, size_t i, const Frame& b, size_t j, size_t count) const;
    /// The index of the veil the frame is drawn under (see the class
    /// comment); the count of commands when there is none.
    size_t Veil(const Frame& f);
    /// The kept frame's texture of the output's size; false when there can be none.
    bool EnsureScreenTexture();
    /// A veiled frame on the output surface: the frame beneath kept in
    /// under_, updated where it changed, the veil laid over it into the output.
    bool FlushVeiledInPlace(const Frame& f, size_t veil, bool sameOutput);
    /// For a turned copy seen before at the same angle and size: its
    /// picture turned once by SDL into a texture of its own, so that drawing
    /// it is a plain copy (SDL turns a picture anew on every turned copy).
    void Turned(Command& c);
    void DropTurned();
    /// Pictures of this format are blended by BlendPixels to the very pixels
    /// SDL's blit gives on the output surface (found once, by trying both).
    bool PixelBlendOk(Uint32 format);
    /// A copy from a kept turn blended by the processor straight onto the
    /// output surface, inside `area`; false when it cannot be, and SDL draws it.
    bool BlendTurnedInPlace(const Command& c, const SDL_Rect* area);
    /// A copy from a kept turn whose pixels BlendPixels can blend (untinted).
    static bool BlendableByUs(const Command& c);
    /// Pixels with their rows' showing parts, blended onto the output at `at`, inside `area`.
    void BlendRowsInPlace(const Uint32* pixels, const std::pair<int, int>* rows, bool abgr, const SDL_Rect& at,
                          const SDL_Rect* area);
    /// A plain untinted copy at its own size blended by the processor from
    /// its picture's pixels, read back once it is drawn in a second frame;
    /// false when it cannot be, and SDL draws it.
    bool BlendCopyInPlace(const Command& c, const SDL_Rect* area);
    /// Stretched copies are blended by BlendScaled to the very pixels SDL's
    /// software renderer gives (found once, by trying both).
    bool ScaledBlendOk(Uint32 format);
    /// A stretched copy, tinted or not, blended by the processor from its
    /// picture's pixels, as BlendCopyInPlace; false when SDL draws it.
    bool BlendScaledInPlace(const Command& c, const SDL_Rect* area);
    struct Pixels;
    /// The picture's pixels, read back once it is drawn in a second frame; null when SDL draws it.
    const Pixels* CopyPixels(const Command& c, Uint32 format, int tw, int th);
    /// The texture's pixels in its own format; false when they cannot be read.
    bool ReadBack(SDL_Texture* texture, Uint32 format, int w, int h, std::vector<Uint32>* pixels);
    void DropCopies() {
        copies_.clear();
        copyBytes_ = 0;
    }
    /// The commands at the start of the frame's list that the kept base
    /// holds composed (see BuildBase); 0 when there is none to start from.
    size_t Base(const Frame& f, size_t under);
    /// Where the first commands stay unchanged for a while (a menu's
    /// backdrop under its flourishes), composes them into the base, drawing
    /// this frame whole; true when it did.
    bool BuildBase(const Frame& f, size_t under);
    /// Copies a rectangle of the base onto the output.
    void CopyBase(const SDL_Rect& r);
    bool BaseUsable() const;
    /// Copies a rectangle between under_ and the output surface.
    void CopyUnder(const SDL_Rect& r, bool toOutput);
    /// Drawn inside a clip, the command gives the pixels it gives drawn whole.
    bool ClipExact(const Command& c) const;
    /// The frame just drawn is the last one; the kept pixels show its first `under` commands.
    void KeepDrawn(size_t under);
    bool incremental() const { return incrementalOn_ && processor_ && (outputKeepsPixels_ || targets_); }
    /// A translucent fill drawn by copies of a strip of its colour; false
    /// when it cannot be, and the renderer fills it itself.
    bool BlendFill(const Command& c);
    bool Same(const Frame& a, size_t i, const Frame& b, size_t j) const;
    static bool SameCommand(const Command& x, const Command& y);
    /// The pixels a command may touch, on screen; empty when none.
    SDL_Rect Box(const Frame& f, const Command& c) const;
    bool Covers(const Command& c) const;
    bool Flush();
    /// The finish to ask for: `wanted` while the picture is drawn the same way
    /// frame after frame, none once it is seen changing (an animation would
    /// finish a raster every frame).
    TextureCache::Finish ChooseFinish(const Sprite& sprite, int rw, int rh, const TextureCache::Finish& wanted);
    /// The raster to draw and the rectangle and colour to draw it with.
    TextureCache::Raster FinishedRaster(const Sprite& sprite, int rw, int rh, SDL_FRect* dst, SDL_Color* color,
                                        bool finishable);
    /// The texture's serial, given at its first sight (kept in its user data).
    uint64_t SerialOf(SDL_Texture* texture);

    void DrawImage(const Image& image, Color tint);
    void DrawText(const Text& text, Color tint, const Canvas* root);
    struct TextSize {
        int px = 0, outline = 0;  // pixels
    };
    /// The pixel size of a text and of its outline, drawn under `root`.
    static TextSize SizeOf(const Text& text, const Canvas* root);
    /// Renders a hidden text as DrawText will ask for it, kept until the next scene's.
    void PrepareText(const Text& text, const UiRect& rt);
    /// What a component is to drawing, found once per component: a frame
    /// asks it of every component of every object, and a failed
    /// dynamic_cast walks the class tree comparing names.
    enum class Part : uint8_t { Other, Sprite, Line, Image, Text, Control, Rect, Canvas };
    Part PartOf(const Component* c);
    /// The running canvases with no canvas above them, in drawing order.
    std::vector<Canvas*> RootCanvases();
    const UiRect* RectOf(const SceneObject* go);
    /// A text inside a pixel rectangle, aligned; fonts in pixels.
    void DrawTextIn(const std::string& text, const std::string& font, bool bold, int px, TextAlign align,
                    SDL_FRect rect, Color color, int outline, Color outlineColor, bool onePicture = false);
    void FillRect(SDL_FRect r, Color c);

    SDL_Renderer* renderer_;
    TextureCache textures_;
    TextCache texts_;

    bool recording_ = false;  // Draw() collects a frame; the single passes draw at once
    Frame frame_;             // being recorded
    Frame last_;              // the last frame drawn, from its first drawn command
    uintptr_t lastSerial_ = 0;
    bool software_ = false;   // SDL's software renderer
    bool processor_ = false;  // every pixel is drawn by the processor (software_, or a GL rasteriser)
    bool targets_ = false;    // and it can draw into textures
    bool incrementalOn_ = true;
    bool outputKeepsPixels_ = false;
    SDL_Texture* screen_ = nullptr;  // the kept frame, when the output does not keep it
    int screenW_ = 0, screenH_ = 0;
    bool keptValid_ = false;    // the kept frame shows last_'s first lastUnder_ commands
    bool keptInOutput_ = true;  // the kept frame is the output's own pixels, not screen_
    bool shownValid_ = false;   // the output shows last_ whole
    size_t lastUnder_ = 0;
    bool hadVeil_ = false;      // last frame's veil colour, when it had one
    SDL_Color lastVeil_{};
    int lastW_ = 0, lastH_ = 0;
    int outW_ = 0, outH_ = 0;
    SDL_Surface* outputSurface_ = nullptr;
    std::vector<Uint32> under_;  // the frame beneath a veil, when underSaved_
    std::vector<Uint32> base_;   // the pixels of baseFrame_'s first baseCount_ commands
    Frame baseFrame_;
    size_t baseCount_ = 0;
    int baseW_ = 0, baseH_ = 0;
    bool baseBuilt_ = false;  // this frame, drawn whole from it
    size_t lastPrefix_ = 0;   // commands shared with the frame before
    int stableFrames_ = 0;    // frames that shared as many
    bool underSaved_ = false;
    SDL_Texture* strip_ = nullptr;  // see BlendFill
    int stripW_ = 0;
    Uint32 stripColor_ = 0;
    uint64_t frameNumber_ = 0;
    const void* lastScene_ = nullptr;
    uint64_t textsPreparedFor_ = 0;  // the texts' frame then
    Stats stats_;
    struct FinishUse {
        TextureCache::Finish finish;
        uint64_t frame = 0;
        bool changing = false;
    };
    std::unordered_map<size_t, FinishUse> finishes_;
    struct KnownPart {
        uint32_t generation = 0;  // of the object in that slot; 0: none
        Part part = Part::Other;
    };
    std::vector<KnownPart> parts_;  // by object slot
    struct TurnKey {
        uint64_t serial;
        SDL_Rect src;
        int w, h, flip;
        double angle;
        float cx, cy;
        bool operator==(const TurnKey& o) const {
            return serial == o.serial && src.x == o.src.x && src.y == o.src.y && src.w == o.src.w && src.h == o.src.h &&
                   w == o.w && h == o.h && flip == o.flip && angle == o.angle && cx == o.cx && cy == o.cy;
        }
    };
    struct TurnKeyHash {
        size_t operator()(const TurnKey& k) const;
    };
    struct Turn {
        SDL_Texture* texture = nullptr;  // null until seen twice
        int x = 0, y = 0, w = 0, h = 0;  // where the dst corner falls in it; its size
        uint64_t lastUsed = 0;
        std::vector<Uint32> pixels;             // the texture's, where they are blended straight on
        bool abgr = false;                      // in ABGR8888, else ARGB8888
        std::vector<std::pair<int, int>> rows;  // of pixels, the part of each row that shows
    };
    std::unordered_map<TurnKey, Turn, TurnKeyHash> turns_;
    size_t turnBytes_ = 0;
    struct Pixels {
        std::vector<Uint32> pixels;             // read back from the texture
        std::vector<std::pair<int, int>> rows;  // of each row, the part that shows
        bool abgr = false;
        bool failed = false;  // could not be read: SDL draws it
        int frames = 0;       // drawn in so far
        uint64_t lastUsed = 0;
    };
    std::unordered_map<uint64_t, Pixels> copies_;  // by texture serial
    size_t copyBytes_ = 0;
    int blendArgbOk_ = -1, blendAbgrOk_ = -1;    // PixelBlendOk: not tried yet, no, yes
    int scaledArgbOk_ = -1, scaledAbgrOk_ = -1;  // ScaledBlendOk: the same
    std::vector<int> columns_;                   // BlendScaled's source column of each output one
};
