#include "core/sdl/SdlWindowBackend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <thread>

#include "core/sdl/PngFile.h"
#include "core/sdl/SceneRenderer.h"

namespace {

// An OpenGL renderer whose driver rasterises on the processor (Mesa's
// llvmpipe or softpipe on a machine without a GPU, a virtual display):
// every pixel drawn costs processor time there, as in the software renderer.
bool RasterisedByProcessor(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    // The renderer's context is current: its driver names itself.
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned kGlRenderer = 0x1F01;
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    if (!name) return false;
    const std::string driver(reinterpret_cast<const char*>(name));
    for (const char* rasteriser : {"llvmpipe", "softpipe", "Software Rasterizer", "SwiftShader"})
        if (driver.find(rasteriser) != std::string::npos) return true;
    return false;
}

}  // namespace

SdlWindowBackend::SdlWindowBackend(int w, int h) {
    if (w <= 0 || h <= 0) w = 1280, h = 720;
    // Each physical press must arrive once: no mouse events made from
    // touches, no touches made from the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error_ = std::string("cannot start video: ") + SDL_GetError();
        return;
    }
    videoStarted_ = true;
    // Hidden until its renderer is made: a GL renderer replaces the window by
    // one made for OpenGL (loading the driver first), which would show as a
    // second window for a moment. (Asking for OpenGL here would load the
    // driver before the first scene's pictures are started.)
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#ifndef __EMSCRIPTEN__
    flags |= SDL_WINDOW_HIDDEN;
#endif
    window_ = SDL_CreateWindow("Archery", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) {
        error_ = std::string("cannot open the window: ") + SDL_GetError();
        return;
    }
    // Scenes can be built and their pictures prepared at the window's size
    // while the renderer is being made.
    SDL_GetWindowSizeInPixels(window_, &drawW_, &drawH_);
    drawW_ = std::max(drawW_, 1);
    drawH_ = std::max(drawH_, 1);
    scene_ = std::make_unique<SceneRenderer>(nullptr);
}

bool SdlWindowBackend::OpenRenderer() {
    if (!window_) return false;
    // For scripts/gl-frame: every frame as fast as it goes, its time reported.
    reportFrameTimes_ = SDL_getenv("ARCHERY_REPORT_FRAME_TIMES") != nullptr;
    const Uint32 vsync = reportFrameTimes_ ? 0 : SDL_RENDERER_PRESENTVSYNC;
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | vsync);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        error_ = std::string("cannot make a renderer: ") + SDL_GetError();
        return false;
    }
    scene_->SetRenderer(renderer_);
    SDL_ShowWindow(window_);
    // Such a renderer's frames are drawn where they changed, on the window's
    // own buffer if it keeps its pixels from one present to the next (the
    // first frames find out); a copy of a kept texture would cost more
    // than drawing every frame whole.
    if (RasterisedByProcessor(renderer_)) probe_ = Probe::Draw;
    UpdateDrawableSize();
    return true;
}

SdlWindowBackend::~SdlWindowBackend() {
    scene_.reset();  // its textures belong to the renderer
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindowBackend::UpdateDrawableSize() {
    int w = 0, h = 0;
    if (renderer_ && SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && w > 0 && h > 0) {
        drawW_ = w;
        drawH_ = h;
    }
}

Vector2 SdlWindowBackend::ToPixels(int x, int y) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    const float sx = ww > 0 ? float(drawW_) / float(ww) : 1.f;
    const float sy = wh > 0 ? float(drawH_) / float(wh) : 1.f;
    return {float(x) * sx, float(y) * sy};
}

void SdlWindowBackend::ToggleFullscreen() {
    if (!window_) return;
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    UpdateDrawableSize();
}

void SdlWindowBackend::PollEvents(BackendEvents& out) {
    if (!window_) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e, out);
    UpdateDrawableSize();
}

void SdlWindowBackend::Handle(const SDL_Event& e, BackendEvents& out) {
    using T = PointerEvent::Type;
    switch (e.type) {
    case SDL_QUIT:
        out.quit = true;
        break;
    // A phone may kill the app at any moment once it is in the background:
    // the earliest notice is taken, and a termination is handled as a last
    // trip to the background.
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
        EndPresses();
        out.background = true;
        break;
    case SDL_APP_TERMINATING:
        EndPresses();
        out.background = true;
        out.quit = true;
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        out.foreground = true;
        break;
    case SDL_APP_LOWMEMORY:
        out.lowMemory = true;
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST: out.pause = true; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: out.resume = true; break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            UpdateDrawableSize();
            if (scene_) scene_->Invalidate();
            break;
        // What the window showed may be gone (uncovered, restored): draw it again.
        case SDL_WINDOWEVENT_EXPOSED:
            if (scene_) scene_->Invalidate();
            break;
        // A minimised desktop window is the desktop's background.
        case SDL_WINDOWEVENT_MINIMIZED:
            minimized_ = true;
            EndPresses();
            out.background = true;
            break;
#ifdef __EMSCRIPTEN__
        // A hidden page (its tab switched away, the phone locked, another
        // app in front) is the background. (A desktop window reports hiding
        // as it is made, and its minimising already counts.)
        case SDL_WINDOWEVENT_HIDDEN:
            hidden_ = true;
            EndPresses();
            out.background = true;
            break;
        case SDL_WINDOWEVENT_SHOWN:
            if (hidden_) out.foreground = true;
            hidden_ = false;
            break;
#endif
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            if (minimized_) out.foreground = true;
            minimized_ = false;
            break;
        default: break;
        }
        break;
    case SDL_KEYDOWN:
        if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)) out.back = true;
        if (!e.key.repeat && (e.key.keysym.sym == SDLK_F11 ||
                              (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT))))
            ToggleFullscreen();
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // Touches made into mouse events, and the mouse while a finger is
        // down, would act on a press twice.
        if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID || fingerDown_) break;
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        if (down == mouseDown_) break;  // its press was ended by the background
        mouseDown_ = down;
        out.pointer.push_back({down ? T::Down : T::Up, PointerDevice::Mouse, ToPixels(e.button.x, e.button.y)});
        break;
    }
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID && !fingerDown_) {
            out.pointer.push_back({T::Move, PointerDevice::Mouse, ToPixels(e.motion.x, e.motion.y)});
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
        HandleFinger(e.type, (long long)e.tfinger.fingerId, e.tfinger.x, e.tfinger.y, out);
        break;
    default:
        break;
    }
}

void SdlWindowBackend::HandleFinger(unsigned type, long long id, float x, float y, BackendEvents& out) {
    using T = PointerEvent::Type;
    const float cx = std::clamp(x, 0.f, 1.f), cy = std::clamp(y, 0.f, 1.f);
    const Vector2 p{cx * float(drawW_), cy * float(drawH_)};
    if (type == SDL_FINGERDOWN) {
        // The game follows one finger: a second one, or a finger while the
        // mouse button is held, never moves the bow.
        if (fingerDown_ || mouseDown_) return;
        fingerDown_ = true;
        finger_ = id;
        out.pointer.push_back({T::Down, PointerDevice::Touch, p});
        return;
    }
    if (!fingerDown_ || id != finger_) return;
    // A finger slid off the edge of the screen is a lift: the screen reports
    // it there (clamped) and may never report its lift.
    const bool offEdge = x <= 0.f || x >= 1.f || y <= 0.f || y >= 1.f;
    if (type == SDL_FINGERUP || offEdge) {
        fingerDown_ = false;
        out.pointer.push_back({T::Up, PointerDevice::Touch, p});
    } else {
        out.pointer.push_back({T::Move, PointerDevice::Touch, p});
    }
}

void SdlWindowBackend::EndPresses() {
    // The engine ends the presses it delivered; here only the backend's own
    // following stops, so that the lift arriving later is not a second release.
    fingerDown_ = false;
    mouseDown_ = false;
}

void SdlWindowBackend::ReleaseCaches() {
    if (scene_) scene_->ReleaseCaches();
}

void SdlWindowBackend::PreparePicture(const Sprite& sprite, float w, float h) {
    // Finished to the whole pixels the drawing will ask for.
    if (scene_) scene_->textures().Prepare(sprite, TextureCache::RasterSize(w), TextureCache::RasterSize(h), int(w), int(h));
}

void SdlWindowBackend::PrepareScene(Scene& scene) {
    if (scene_) scene_->PrepareScene(scene);
}

void SdlWindowBackend::Render() {
    if (!renderer_) return;
    if (probe_ == Probe::Read) FinishProbe();
    // A frame the same as the one shown is neither drawn nor presented.
    const bool drawn = scene_->Draw();
    Uint64 presentTicks = 0;
    if (drawn && probe_ == Probe::Draw && ReadProbe(probePixels_)) probe_ = Probe::Read;
    if (drawn) {
        const Uint64 before = SDL_GetPerformanceCounter();
        SDL_RenderPresent(renderer_);
        presentTicks = SDL_GetPerformanceCounter() - before;
    }
    if (drawn && !presented_) {
        presented_ = true;
        // For scripts/startup-memory: the wall clock of the first picture shown.
        if (SDL_getenv("ARCHERY_REPORT_FIRST_FRAME")) {
            timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            std::fprintf(stderr, "archery: first frame presented at %lld.%09ld\n", (long long)now.tv_sec,
                         now.tv_nsec);
        }
    }
    if (reportFrameTimes_) {
        ReportFrameTime();
        return;
    }
    Pace(drawn, presentTicks);
}

void SdlWindowBackend::ReportFrameTime() {
    const Uint64 now = SDL_GetPerformanceCounter();
    if (lastFrameEnd_ != 0) {
        const double ms = double(now - lastFrameEnd_) * 1000.0 / double(SDL_GetPerformanceFrequency());
        std::fprintf(stderr, "archery: frame %.3f ms\n", ms);
    }
    lastFrameEnd_ = now;
}

bool SdlWindowBackend::ReadProbe(Uint32 (&pixels)[kProbePixels]) {
    const SDL_Rect row{0, 0, std::min(kProbePixels, drawW_), 1};
    std::fill(std::begin(pixels), std::end(pixels), 0u);
    return SDL_RenderReadPixels(renderer_, &row, SDL_PIXELFORMAT_ARGB8888, pixels, int(sizeof pixels)) == 0;
}

void SdlWindowBackend::FinishProbe() {
    // What the buffer held before the present, it must hold after it: a
    // buffer swapped for another (or cleared) shows otherwise. A black row
    // says nothing either way; the next drawn frame asks again.
    Uint32 after[kProbePixels];
    probe_ = Probe::Done;
    if (!ReadProbe(after)) return;
    bool black = true, same = true;
    for (int i = 0; i < kProbePixels; ++i) {
        black = black && (probePixels_[i] & 0xFFFFFFu) == 0;
        same = same && probePixels_[i] == after[i];
    }
    if (black && same) {
        probe_ = Probe::Draw;
        return;
    }
    if (!same) return;
    scene_->SetRasterisedByProcessor(true);
    scene_->SetOutputKeepsPixels(true);
}

void SdlWindowBackend::Pace(bool presented, Uint64 presentTicks) {
    const Uint64 freq = SDL_GetPerformanceFrequency();
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    const int hz = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0
                       ? mode.refresh_rate
                       : 60;
    const Uint64 period = freq / Uint64(hz);
    const Uint64 now = SDL_GetPerformanceCounter();
    // A present that waited a good part of a refresh was held by vsync: the
    // frame is paced already. Elsewhere (no vsync, a virtual display, a
    // frame not presented) the loop would run flat out: sleep to the deadline.
    if (presented && presentTicks * 4 >= period) {
        nextDeadline_ = now + period;
        return;
    }
    if (nextDeadline_ == 0 || now >= nextDeadline_ + period) {
        nextDeadline_ = now + period;  // far behind (or the first frame): start again from now
        return;
    }
    if (now < nextDeadline_)
        std::this_thread::sleep_for(std::chrono::nanoseconds(Uint64(double(nextDeadline_ - now) * 1e9 / double(freq))));
    nextDeadline_ += period;
}

bool SdlWindowBackend::SaveScreenshot(const std::string& path, std::string* error) {
    if (!renderer_) {
        if (error) *error = error_;
        return false;
    }
    // The presented buffer cannot be read back reliably: draw the same frame again.
    scene_->Invalidate();
    scene_->Draw();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, drawW_, drawH_, 32, SDL_PIXELFORMAT_ARGB8888);
    bool ok = s && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0;
    if (!ok && error) *error = std::string("cannot read the window's pixels: ") + SDL_GetError();
    if (ok && !WritePng(s, path, error)) ok = false;
    if (s) SDL_FreeSurface(s);
    SDL_RenderPresent(renderer_);
    return ok;
}
