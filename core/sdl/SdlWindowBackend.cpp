#include "core/sdl/SdlWindowBackend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "core/sdl/SceneRenderer.h"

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
    window_ = SDL_CreateWindow("Archery", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        error_ = std::string("cannot open the window: ") + SDL_GetError();
        return;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        error_ = std::string("cannot make a renderer: ") + SDL_GetError();
        return;
    }
    scene_ = std::make_unique<SceneRenderer>(renderer_);
    UpdateDrawableSize();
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
    case SDL_APP_WILLENTERBACKGROUND:
        out.pause = true;
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        out.resume = true;
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) out.pause = true;
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) out.resume = true;
        else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateDrawableSize();
        break;
    case SDL_KEYDOWN:
        if (!e.key.repeat && (e.key.keysym.sym == SDLK_F11 ||
                              (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT))))
            ToggleFullscreen();
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
            out.pointer.push_back({e.type == SDL_MOUSEBUTTONDOWN ? T::Down : T::Up, PointerDevice::Mouse,
                                   ToPixels(e.button.x, e.button.y)});
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
            out.pointer.push_back({T::Move, PointerDevice::Mouse, ToPixels(e.motion.x, e.motion.y)});
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
        const long long id = (long long)e.tfinger.fingerId;
        const Vector2 p{e.tfinger.x * float(drawW_), e.tfinger.y * float(drawH_)};
        if (e.type == SDL_FINGERDOWN) {
            if (fingerDown_) break;  // a second finger: the game follows one
            fingerDown_ = true;
            finger_ = id;
            out.pointer.push_back({T::Down, PointerDevice::Touch, p});
        } else if (fingerDown_ && id == finger_) {
            if (e.type == SDL_FINGERUP) fingerDown_ = false;
            out.pointer.push_back({e.type == SDL_FINGERUP ? T::Up : T::Move, PointerDevice::Touch, p});
        }
        break;
    }
    default:
        break;
    }
}

void SdlWindowBackend::Render() {
    if (!scene_) return;
    scene_->Draw();
    SDL_RenderPresent(renderer_);
}

bool SdlWindowBackend::SaveScreenshot(const std::string& path, std::string* error) {
    if (!scene_) {
        if (error) *error = error_;
        return false;
    }
    // The presented buffer cannot be read back reliably: draw the same frame again.
    scene_->Draw();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, drawW_, drawH_, 32, SDL_PIXELFORMAT_ARGB8888);
    bool ok = s && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0;
    if (!ok && error) *error = std::string("cannot read the window's pixels: ") + SDL_GetError();
    if (ok && IMG_SavePNG(s, path.c_str()) != 0) {
        ok = false;
        if (error) *error = "cannot write " + path + ": " + IMG_GetError();
    }
    if (s) SDL_FreeSurface(s);
    SDL_RenderPresent(renderer_);
    return ok;
}
