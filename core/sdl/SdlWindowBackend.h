#pragma once
// The desktop and phone backend: a resizable, high-DPI aware window drawn by
// SDL's renderer. Works in drawable pixels throughout (mouse positions are
// scaled from window points, touches from 0..1), so the game sees one pixel
// size on every screen. F11 or Alt+Enter toggles fullscreen; focus loss
// pauses and its return resumes; a phone's background and foreground (and a
// minimised window) are reported as such. One finger is followed at a time.

#include <SDL_stdinc.h>

#include <memory>
#include <string>

#include "core/Backend.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;
class SceneRenderer;

class SdlWindowBackend final : public Backend {
public:
    /// Opens a window of w x h window points (1280 x 720 when not positive),
    /// not yet drawn on: see OpenRenderer.
    SdlWindowBackend(int w = 1280, int h = 720);
    ~SdlWindowBackend() override;
    SdlWindowBackend(const SdlWindowBackend&) = delete;
    SdlWindowBackend& operator=(const SdlWindowBackend&) = delete;

    /// False when the window could not be opened; see error().
    bool windowOpen() const { return window_ != nullptr; }
    /// Makes the renderer, which takes a while (a GL driver's start): the
    /// first scene can be built and its pictures started meanwhile. False
    /// when it cannot be made; see error().
    bool OpenRenderer();
    /// False when the window or renderer could not be made; see error().
    bool ok() const { return renderer_ != nullptr; }
    const std::string& error() const { return error_; }

    void PollEvents(BackendEvents& out) override;
    int width() const override { return drawW_; }
    int height() const override { return drawH_; }
    void Render() override;
    bool SaveScreenshot(const std::string& path, std::string* error) override;
    bool headless() const override { return false; }
    void ReleaseCaches() override;
    void PreparePicture(const Sprite& sprite, float w, float h) override;
    void PrepareScene(Scene& scene) override;

    void ToggleFullscreen();

private:
    void Handle(const SDL_Event& e, BackendEvents& out);
    void HandleFinger(unsigned type, long long id, float x, float y, BackendEvents& out);
    /// Stops following a held finger or button (the app leaves the screen).
    void EndPresses();
    void UpdateDrawableSize();
    /// Window points to drawable pixels.
    Vector2 ToPixels(int x, int y) const;
    /// Waits for the next refresh of the display unless the present just did.
    void Pace(bool presented, Uint64 presentTicks);
    static constexpr int kProbePixels = 16;
    /// The first pixels of the window's buffer; false when they cannot be read.
    bool ReadProbe(Uint32 (&pixels)[kProbePixels]);
    /// After a present: has the buffer kept the frame presented?
    void FinishProbe();
    /// Prints the time since the last frame ended (ARCHERY_REPORT_FRAME_TIMES).
    void ReportFrameTime();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SceneRenderer> scene_;
    int drawW_ = 1, drawH_ = 1;
    bool videoStarted_ = false;
    long long finger_ = -1;  // the one touch followed; others are ignored
    bool fingerDown_ = false;
    bool mouseDown_ = false;  // the left button's press was reported
    bool minimized_ = false;
    bool hidden_ = false;
    bool presented_ = false;  // the first frame has been shown
    Uint64 nextDeadline_ = 0;  // performance counter: when the next frame is due
    // A processor-rasterised GL driver: whether the window's buffer keeps its
    // pixels is asked once, by reading them before a present and after it.
    enum class Probe { None, Draw, Read, Done };
    Probe probe_ = Probe::None;
    Uint32 probePixels_[kProbePixels] = {};
    bool reportFrameTimes_ = false;  // no vsync, no pacing, each frame's time on stderr
    Uint64 lastFrameEnd_ = 0;
    std::string error_;
};
