#pragma once
// The offscreen backend for tests and tools: no window and no video
// subsystem; frames are drawn by SDL's software renderer into a surface of a
// fixed size, so pictures are exactly the same on every run and machine.
// Pointer events come from whoever pushes them (a replay, a test).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Backend.h"

struct SDL_Surface;
struct SDL_Renderer;
class SceneRenderer;

class HeadlessBackend final : public Backend {
public:
    /// An offscreen picture of w x h pixels (at least 1 x 1).
    HeadlessBackend(int w, int h);
    ~HeadlessBackend() override;
    HeadlessBackend(const HeadlessBackend&) = delete;
    HeadlessBackend& operator=(const HeadlessBackend&) = delete;

    /// False when the surface or renderer could not be made; see error().
    bool ok() const { return renderer_ != nullptr; }
    const std::string& error() const { return error_; }

    /// Makes the picture w x h pixels (at least 1 x 1), as a window resized;
    /// what was drawn goes. False, with error() set, when it cannot.
    bool Resize(int w, int h);
    /// Queues a pointer event for the next PollEvents.
    void Push(const PointerEvent& e) { queued_.push_back(e); }

    void PollEvents(BackendEvents& out) override;
    int width() const override { return w_; }
    int height() const override { return h_; }
    void Render() override;
    bool SaveScreenshot(const std::string& path, std::string* error) override;
    bool headless() const override { return true; }
    void ReleaseCaches() override;
    void PreparePicture(const Sprite& sprite, float w, float h) override;
    void PrepareScene(Scene& scene) override;

    /// The colour of one pixel of the last frame as 0xRRGGBB (0 off the picture).
    unsigned PixelAt(int x, int y) const;
    /// Every pixel of the last frame as 0xRRGGBB, row by row, read in memory.
    std::vector<unsigned> Pixels() const;
    /// The drawing state, for benchmarks that draw beside the engine.
    SDL_Renderer* renderer() const { return renderer_; }
    SceneRenderer& scene() { return *scene_; }
    /// Frames drawn so far (a still screen draws none), for tests beyond the backends.
    uint64_t framesDrawn() const;

private:
    int w_ = 1, h_ = 1;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SceneRenderer> scene_;
    std::vector<PointerEvent> queued_;
    std::string error_;
};
