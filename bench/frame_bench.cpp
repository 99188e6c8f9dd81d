// Real frames of Level01 at 1920x1080 in the software renderer, measured
// against the floor of the same machine in the same run: one memcpy of a
// whole screen and one opaque full-screen blit. Prints each figure and its
// ratio to the opaque blit.
//
// A frame is Engine::Frame with drawing on: logic and drawing, as the game
// runs it. Three kinds are taken:
//   play   the level running, no panel (the board moves, clouds drift)
//   panel  the level paused, the pause panel over a dimmed game
//   fade   the first half second of the level, its fade clearing over the
//          start panel
// The last column is the share of the screen redrawn, on average, in such a
// frame (only what changed is drawn again).
// Rounds interleave the floor with the frames so that a noisy machine slows
// both alike; each figure is the median over the rounds.
//
// usage: frame_bench [ROUNDS]   (default 15)

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "content/Content.h"
#include "content/Persistent.h"
#include "core/Engine.h"
#include "core/headless/HeadlessBackend.h"
#include "core/objects/Scene.h"
#include "core/platform/Application.h"
#include "core/platform/Log.h"
#include "core/platform/Preferences.h"
#include "core/sdl/SceneRenderer.h"
#include "core/ui/Ui.h"
#include "core/time/GameTime.h"
#include "data/PlayOptions.h"

namespace {

constexpr int kW = 1920, kH = 1080;
constexpr float kDt = 1.f / 60.f;
using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The screen of a frame, kept apart from the benchmarked renderer's.
struct Floor {
    std::vector<Uint32> from = std::vector<Uint32>(size_t(kW) * kH, 0xFF336699u);
    std::vector<Uint32> to = std::vector<Uint32>(size_t(kW) * kH, 0u);
    SDL_Texture* opaque = nullptr;

    explicit Floor(SDL_Renderer* r) {
        opaque = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kW, kH);
        SDL_UpdateTexture(opaque, nullptr, from.data(), kW * 4);
        SDL_SetTextureBlendMode(opaque, SDL_BLENDMODE_NONE);
    }
    ~Floor() { SDL_DestroyTexture(opaque); }

    double Memcpy(int reps) {
        const auto t0 = Clock::now();
        for (int i = 0; i < reps; ++i) {
            std::memcpy(to.data(), from.data(), to.size() * sizeof(Uint32));
            asm volatile("" : : "r"(to.data()) : "memory");
        }
        return Ms(t0, Clock::now()) / reps;
    }
    double Blit(SDL_Renderer* r, int reps) {
        const auto t0 = Clock::now();
        for (int i = 0; i < reps; ++i) {
            SDL_RenderCopy(r, opaque, nullptr, nullptr);
            SDL_RenderPresent(r);  // the software renderer draws its queue here
        }
        return Ms(t0, Clock::now()) / reps;
    }
};

const UiElement* FindElement(const std::vector<UiElement>& list, const std::string& name) {
    for (const UiElement& e : list)
        if (e.name == name) return &e;
    return nullptr;
}

void Click(Engine& engine, const std::string& name) {
    const auto list = UiSystem::VisibleElements();
    const UiElement* e = FindElement(list, name);
    if (!e) {
        std::fprintf(stderr, "frame_bench: no %s on screen in %s\n", name.c_str(), Scenes::activeScene()->name().c_str());
        for (const UiElement& x : list) std::fprintf(stderr, " %s", x.name.c_str());
        std::exit(1);
    }
    const Vector2 p{e->rect.x + e->rect.width * 0.5f, e->rect.y + e->rect.height * 0.5f};
    engine.PushPointer({PointerEvent::Type::Down, PointerDevice::Mouse, p});
    engine.Frame(kDt);
    engine.PushPointer({PointerEvent::Type::Up, PointerDevice::Mouse, p});
    engine.Frame(kDt);
}

// `timed` drawn frames: the mean frame, and the mean share of the screen redrawn.
double TimedFrames(Engine& engine, HeadlessBackend& backend, int timed, std::vector<double>* redrawn) {
    engine.SetRendering(true);
    double share = 0.0;
    const double screen = double(kW) * kH;
    const auto t0 = Clock::now();
    for (int i = 0; i < timed; ++i) {
        engine.Frame(kDt);
        share += double(backend.scene().stats().redrawn) / screen;
    }
    const double ms = Ms(t0, Clock::now()) / timed;
    engine.SetRendering(false);
    redrawn->push_back(share / timed);
    return ms;
}

// A full-pull shot as the replays make it, from the left half of the screen.
void Shoot(Engine& engine) {
    using T = PointerEvent::Type;
    for (const auto& [type, x, y, frames] : {std::tuple{T::Down, 400.f, 540.f, 5}, std::tuple{T::Move, 320.f, 552.f, 2},
                                             std::tuple{T::Move, 240.f, 564.f, 14}, std::tuple{T::Up, 240.f, 564.f, 1}}) {
        engine.PushPointer({type, PointerDevice::Mouse, {x, y}});
        for (int i = 0; i < frames; ++i) engine.Frame(kDt);
    }
}

void Skip(Engine& engine, int frames) {
    engine.SetRendering(false);
    for (int i = 0; i < frames; ++i) engine.Frame(kDt);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "archery-frame-bench";
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    Application::SetDataFolder(data.string());
    Application::SetPlatform(Platform::Other);
    Log::SetQuiet(true);

    Engine engine;
    auto owned = std::make_unique<HeadlessBackend>(kW, kH);
    if (!owned->ok()) {
        std::fprintf(stderr, "frame_bench: %s\n", owned->error().c_str());
        return 1;
    }
    HeadlessBackend* backend = owned.get();
    engine.SetBackend(std::move(owned));
    RegisterContent();
    EnsurePersistentObjects();
    Floor floor(backend->renderer());

    std::vector<double> memcpyMs, blitMs, playMs, hitMs, shakeMs, panelMs, fadeMs;
    std::vector<double> playShare, hitShare, shakeShare, panelShare, fadeShare;
    for (int round = 0; round < rounds; ++round) {
        // A fresh level each round: its fade, then play, then the pause panel.
        if (round == 0) engine.LoadFirstScene("Level01");
        else Scenes::Load("Level01");
        GameTime::SetScale(1.f);  // as the pause panel's restart does
        engine.SetRendering(true);
        engine.Frame(kDt);  // activates the level and draws its first frame
        engine.Frame(kDt);
        fadeMs.push_back(TimedFrames(engine, *backend, 24, &fadeShare));
        Skip(engine, 60 * 4);  // the start panel's count-down
        playMs.push_back(TimedFrames(engine, *backend, 60, &playShare));
        // A shot lands: its ring light, rising gold, sparks or dust on screen;
        // every other round with the screen shake of a centre hit allowed,
        // which moves the whole picture for a quarter of a second.
        const bool shake = round % 2 == 1;
        Preferences::SetInt(PlayOptions::screenShakeTag, shake ? 1 : 0);
        engine.SetRendering(false);
        Shoot(engine);
        Skip(engine, 26);
        if (shake) shakeMs.push_back(TimedFrames(engine, *backend, 30, &shakeShare));
        else hitMs.push_back(TimedFrames(engine, *backend, 30, &hitShare));
        Click(engine, "pauseButton");
        Skip(engine, 30);  // the panel's entrance
        panelMs.push_back(TimedFrames(engine, *backend, 30, &panelShare));
        memcpyMs.push_back(floor.Memcpy(20));
        blitMs.push_back(floor.Blit(backend->renderer(), 20));
    }

    const double blit = Median(blitMs);
    std::printf("Level01 at %dx%d, software renderer, median of %d rounds\n", kW, kH, rounds);
    std::printf("  %-28s %8s %10s %10s\n", "", "ms", "x blit", "redrawn");
    auto row = [blit](const char* name, double ms, const std::vector<double>* share) {
        std::printf("  %-28s %8.3f %10.2f", name, ms, blit > 0.0 ? ms / blit : 0.0);
        if (share) std::printf(" %9.1f%%", 100.0 * Median(*share));
        std::printf("\n");
    };
    row("memcpy of one screen", Median(memcpyMs), nullptr);
    row("opaque full-screen blit", blit, nullptr);
    row("play frame", Median(playMs), &playShare);
    row("play frame, a hit's effects", Median(hitMs), &hitShare);
    if (!shakeMs.empty()) row("  the same, shake allowed", Median(shakeMs), &shakeShare);
    row("panel frame", Median(panelMs), &panelShare);
    row("fade frame", Median(fadeMs), &fadeShare);
    std::printf("  goals: play <= 3x blit (%s), with a hit's effects (%s), panel <= 6x blit (%s)\n",
                Median(playMs) <= 3.0 * blit ? "met" : "not met", Median(hitMs) <= 3.0 * blit ? "met" : "not met",
                Median(panelMs) <= 6.0 * blit ? "met" : "not met");
    std::filesystem::remove_all(data);
    return 0;
}
