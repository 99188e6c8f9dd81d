#pragma once
// Draws the engine's live scenes onto an SDL_Renderer: the world through the
// main camera, then the UI canvases, then the advertisement overlay. Both
// backends draw through this one class, so the window and the offscreen
// picture show the same thing.

#include <SDL.h>

#include "core/render/Render.h"
#include "core/ui/Ui.h"
#include "core/sdl/TextCache.h"
#include "core/sdl/TextureCache.h"

class SceneRenderer {
public:
    explicit SceneRenderer(SDL_Renderer* renderer);

    /// Clears and draws one whole frame (no present).
    void Draw();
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

private:
    void DrawImage(const Image& image, Color tint);
    void DrawText(const Text& text, Color tint);
    /// A text inside a pixel rectangle, aligned; fonts in pixels.
    void DrawTextIn(const std::string& text, const std::string& font, bool bold, int px, TextAlign align,
                    SDL_FRect rect, Color color, int outline, Color outlineColor);
    void FillRect(SDL_FRect r, Color c);

    SDL_Renderer* renderer_;
    TextureCache textures_;
    TextCache texts_;
};
