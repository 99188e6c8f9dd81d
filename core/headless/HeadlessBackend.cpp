/*
 * Draws frames with SDL's software renderer into a surface in memory and gives them back as pixels
 * or a PNG. Resize builds a chain of surface, renderer and scene, each resting on the one before;
 * it and the destructor take the chain down in reverse. When a link cannot be made, scene_ stays
 * null and the drawing and cache calls do nothing, while pixel reads need only the surface. Pushed
 * pointer events wait in a queue until PollEvents hands them over.
 */
#include "core/headless/HeadlessBackend.h"

#include <SDL.h>

#include <algorithm>

#include "core/sdl/PngFile.h"
#include "core/sdl/SceneRenderer.h"

HeadlessBackend::HeadlessBackend(int w, int h) { Resize(w, h); }

bool HeadlessBackend::Resize(int w, int h) {
    scene_.reset();  // its textures belong to the renderer
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    // Cleared because ok() tests it, and because an early return below would otherwise leave a
    // destroyed renderer for the destructor to destroy again.
    renderer_ = nullptr;
    w_ = std::max(1, w);
    h_ = std::max(1, h);
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) {
        error_ = std::string("cannot make an offscreen picture: ") + SDL_GetError();
        return false;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        error_ = std::string("cannot make the software renderer: ") + SDL_GetError();
        return false;
    }
    scene_ = std::make_unique<SceneRenderer>(renderer_);
    scene_->SetOutputKeepsPixels(true);  // the surface is ours alone
    scene_->SetOutputSurface(surface_);
    return true;
}

HeadlessBackend::~HeadlessBackend() {
    scene_.reset();  // its textures belong to the renderer
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void HeadlessBackend::PollEvents(BackendEvents& out) {
    out.pointer.insert(out.pointer.end(), queued_.begin(), queued_.end());
    queued_.clear();
}

void HeadlessBackend::ReleaseCaches() {
    if (scene_) scene_->ReleaseCaches();
}

void HeadlessBackend::PreparePicture(const Sprite& sprite, float w, float h) {
    // Finished to the whole pixels the drawing will ask for.
    if (scene_) scene_->textures().Prepare(sprite, TextureCache::RasterSize(w), TextureCache::RasterSize(h), int(w), int(h));
}

void HeadlessBackend::PrepareScene(Scene& scene) {
    if (scene_) scene_->PrepareScene(scene);
}

void HeadlessBackend::Render() {
    if (!scene_) return;
    if (scene_->Draw()) SDL_RenderPresent(renderer_);
}

bool HeadlessBackend::SaveScreenshot(const std::string& path, std::string* error) {
    if (!surface_) {
        if (error) *error = error_;
        return false;
    }
    return WritePng(surface_, path, error);
}

unsigned HeadlessBackend::PixelAt(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= w_ || y >= h_) return 0;
    // Rows lie pitch bytes apart, which may be more than 4 * w_, so the row is found in bytes and
    // only then read as 32-bit pixels.
    const auto* row = static_cast<const Uint8*>(surface_->pixels) + size_t(y) * size_t(surface_->pitch);
    const Uint32 argb = reinterpret_cast<const Uint32*>(row)[x];
    // Drops the alpha byte: 0xFF102030 becomes 0x102030.
    return argb & 0xFFFFFFu;
}

std::vector<unsigned> HeadlessBackend::Pixels() const {
    std::vector<unsigned> out;
    if (!surface_) return out;
    out.reserve(size_t(w_) * size_t(h_));
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) out.push_back(PixelAt(x, y));
    return out;
}

uint64_t HeadlessBackend::framesDrawn() const { return scene_ ? scene_->stats().framesDrawn : 0; }
