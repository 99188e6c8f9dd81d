// Real frames of the game at 1920x1080 in the software renderer, measured
// against the floor of the same machine in the same run: one memcpy of a
// whole screen and one opaque full-screen blit. Prints each figure, its
// ratio to the opaque blit and its goal.
//
// A frame is Engine::Frame with drawing on: logic and drawing, as the game
// runs it. The kinds taken:
//   play          Level01 running, no panel (the board moves, clouds drift)
//   panel         Level01 paused, the pause panel over a dimmed game
//   panel opening the slowest frame of the pause panel's first half second
//   fade          the first half second of Level01, its fade clearing over
//                 the start panel
//   heads         Level50 in play with 10 and with 100 arrow heads stuck in
//                 its moving target
//   home, select  each menu a few seconds after it opened
//   first frame   the slowest frame of home's, and the shop's, first moments
//                 (the frame that brings the scene in and those of its fade
//                 clearing), each reached through its loading bar as the
//                 game reaches it
//   still         a frame of a screen on which nothing changes (home with
//                 its clock, a paused level, the settings panel), as the share
//                 of one core that 60 of them a second take, once the
//                 menu's flourishes have come to rest (5 s untouched)
// The redrawn column is the share of the screen redrawn, on average, in such
// a frame (only what changed is drawn again).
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
#include <thread>
#include <tuple>
#include <vector>

#include "content/Content.h"
#include "content/Persistent.h"
#include "core/Engine.h"
#include "core/headless/HeadlessBackend.h"
#include "core/objects/Scene.h"
#include "core/platform/Application.h"
#include "core/platform/DateTime.h"
#include "core/platform/Log.h"
#include "core/platform/Preferences.h"
#include "core/sdl/SceneRenderer.h"
#include "core/ui/Ui.h"
#include "core/time/GameTime.h"
#include "data/PlayOptions.h"
#include "shooting/ArrowController.h"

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
// One frame is drawn first, untimed: the frames skipped before went undrawn,
// which the game never does, and that frame catches up with all of them
// (a scene's every picture rasterised, when it came in undrawn).
double TimedFrames(Engine& engine, HeadlessBackend& backend, int timed, std::vector<double>* redrawn) {
    engine.SetRendering(true);
    engine.Frame(kDt);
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

// The slowest of `frames` drawn frames.
double SlowestFrame(Engine& engine, int frames) {
    engine.SetRendering(true);
    double slowest = 0.0;
    for (int i = 0; i < frames; ++i) {
        const auto t0 = Clock::now();
        engine.Frame(kDt);
        slowest = std::max(slowest, Ms(t0, Clock::now()));
    }
    engine.SetRendering(false);
    return slowest;
}

// Clicks `button` and runs drawn frames until `scene` is active: the slowest
// of the frame that brings it in and those of its fade clearing (where its
// pictures are first drawn, as the fade lets them show).
double FirstFrameAfter(Engine& engine, const std::string& button, const std::string& scene) {
    Click(engine, button);
    engine.SetRendering(true);
    for (int i = 0; i < 600; ++i) {
        // The loading bar and the fade take their real time, as in the game:
        // the workers preparing the scene have it too.
        std::this_thread::sleep_for(std::chrono::microseconds(16667));
        const auto t0 = Clock::now();
        engine.Frame(kDt);
        const double ms = Ms(t0, Clock::now());
        if (Scenes::activeScene()->name() == scene) return std::max(ms, SlowestFrame(engine, 40));
    }
    std::fprintf(stderr, "frame_bench: %s never came after %s\n", scene.c_str(), button.c_str());
    std::exit(1);
}

// Sticks `count` arrow heads into the level's first target, spread over its
// board and turned a little each, as arrows that hit it leave them.
void StickHeads(int count) {
    SceneObject* target = Scenes::activeScene()->Find("Target1");
    SceneObject* arrowTemplate = Templates::Get("Arrow1");
    if (!target || !arrowTemplate) {
        std::fprintf(stderr, "frame_bench: no target or arrow to stick\n");
        std::exit(1);
    }
    const Vector3 at = target->transform()->position();
    for (int i = 0; i < count; ++i) {
        const float y = -0.7f + 1.4f * float(i % 25) / 24.f;
        const float angle = -25.f + 50.f * float((i * 7) % 11) / 10.f;
        SceneObject* arrow = Copy(*arrowTemplate, {at.x - 1.5f, at.y + y, 0.f}, Quaternion::AngleZ(angle));
        SceneObject* head = arrow->Find<ArrowController>()->head.get();
        head->transform()->SetParent(target->transform(), true);
        Destroy(arrow);
    }
}

// Still frames over `frames`: the share of one core that 60 of them a second
// take, and the share of them that drew anything.
double StillShare(Engine& engine, HeadlessBackend& backend, int frames, double* drawnShare) {
    engine.SetRendering(true);
    // What the skipped frames before left undrawn (a panel opened then) is
    // drawn first, untimed: that is the screen's first sight, not its rest.
    engine.Frame(kDt);
    const uint64_t before = backend.scene().stats().framesDrawn;
    // The device clock moves as fast as the frames, so that home's chest
    // clock changes once a second as it does on screen.
    const DateTime start = DateTime::Now();
    const auto t0 = Clock::now();
    for (int i = 0; i < frames; ++i) {
        DateTime::SetFixedNow(start.AddSeconds(double(i) * kDt));
        engine.Frame(kDt);
    }
    const double ms = Ms(t0, Clock::now()) / frames;
    DateTime::ClearFixedNow();
    engine.SetRendering(false);
    *drawnShare = double(backend.scene().stats().framesDrawn - before) / frames;
    return ms * 60.0 / 1000.0;
}

struct Row {
    const char* name;
    std::vector<double> ms, share;
    double goal = 0.0;  // x blit; 0: none
};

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

    std::vector<double> memcpyMs, blitMs;
    Row play{"play frame", {}, {}, 3.0}, hit{"play frame, a hit's effects", {}, {}, 3.0},
        shake{"  the same, shake allowed", {}, {}, 3.0}, panel{"panel frame", {}, {}, 6.0},
        opening{"panel opening, slowest", {}, {}, 10.0}, fade{"fade frame", {}, {}, 5.0},
        heads10{"Level50, 10 heads stuck", {}, {}, 2.5}, heads100{"Level50, 100 heads stuck", {}, {}, 3.0},
        home{"home, steady", {}, {}, 2.5}, select{"select, steady", {}, {}, 2.5},
        homeFirst{"first frame of home", {}, {}, 0.0}, shopFirst{"first frame of the shop", {}, {}, 0.0};
    std::vector<double> stillHome, stillPaused, stillSettings, drawnHome, drawnPaused, drawnSettings;
    for (int round = 0; round < rounds; ++round) {
        // A fresh level each round: its fade, then play, then the pause panel.
        if (round == 0) engine.LoadFirstScene("Level01");
        else Scenes::Load("Level01");
        GameTime::SetScale(1.f);  // as the pause panel's restart does
        engine.SetRendering(true);
        engine.Frame(kDt);  // activates the level and draws its first frame
        engine.Frame(kDt);
        fade.ms.push_back(TimedFrames(engine, *backend, 24, &fade.share));
        Skip(engine, 60 * 4);  // the start panel's count-down
        play.ms.push_back(TimedFrames(engine, *backend, 60, &play.share));
        // A shot lands: its ring light, rising gold, sparks or dust on screen;
        // every other round with the screen shake of a centre hit allowed,
        // which moves the whole picture for a quarter of a second.
        const bool shaking = round % 2 == 1;
        Preferences::SetInt(PlayOptions::screenShakeTag, shaking ? 1 : 0);
        engine.SetRendering(false);
        Shoot(engine);
        Skip(engine, 26);
        Row& effects = shaking ? shake : hit;
        effects.ms.push_back(TimedFrames(engine, *backend, 30, &effects.share));
        Click(engine, "pauseButton");
        opening.ms.push_back(SlowestFrame(engine, 30));  // the panel's entrance
        panel.ms.push_back(TimedFrames(engine, *backend, 30, &panel.share));
        double drawn = 0.0;
        stillPaused.push_back(StillShare(engine, *backend, 180, &drawn));
        drawnPaused.push_back(drawn);

        // Level50's moving target with heads stuck in it.
        Scenes::Load("Level50");
        GameTime::SetScale(1.f);
        Skip(engine, 60 * 4);
        StickHeads(10);
        Skip(engine, 2);
        heads10.ms.push_back(TimedFrames(engine, *backend, 60, &heads10.share));
        StickHeads(90);
        Skip(engine, 2);
        heads100.ms.push_back(TimedFrames(engine, *backend, 60, &heads100.share));

        // The menus, reached as the player reaches them.
        Scenes::Load("SelectLevel");
        Skip(engine, 60 * 2);
        select.ms.push_back(TimedFrames(engine, *backend, 60, &select.share));
        homeFirst.ms.push_back(FirstFrameAfter(engine, "GoHome", "HomeLevel"));
        Skip(engine, 60 * 2);
        home.ms.push_back(TimedFrames(engine, *backend, 60, &home.share));
        Skip(engine, 60 * 5);  // untouched for 5 s, the flourishes come to rest
        stillHome.push_back(StillShare(engine, *backend, 180, &drawn));
        drawnHome.push_back(drawn);
        Click(engine, "settingsButton");
        Skip(engine, 60 * 6);  // the click woke them: rest again
        stillSettings.push_back(StillShare(engine, *backend, 180, &drawn));
        drawnSettings.push_back(drawn);
        Scenes::Load("HomeLevel");
        Skip(engine, 60);
        shopFirst.ms.push_back(FirstFrameAfter(engine, "shopButton", "ShopLevel"));
        Skip(engine, 30);

        memcpyMs.push_back(floor.Memcpy(20));
        blitMs.push_back(floor.Blit(backend->renderer(), 20));
    }

    const double blit = Median(blitMs);
    std::printf("The game at %dx%d, software renderer, median of %d rounds\n", kW, kH, rounds);
    std::printf("  %-28s %8s %10s %10s   %s\n", "", "ms", "x blit", "redrawn", "goal");
    auto line = [blit](const char* name, double ms) {
        std::printf("  %-28s %8.3f %10.2f", name, ms, blit > 0.0 ? ms / blit : 0.0);
    };
    line("memcpy of one screen", Median(memcpyMs));
    std::printf("\n");
    line("opaque full-screen blit", blit);
    std::printf("\n");
    for (const Row* r : {&play, &hit, &shake, &panel, &opening, &fade, &heads10, &heads100, &home, &select}) {
        if (r->ms.empty()) continue;  // one round measures no shake
        const double ms = Median(r->ms);
        line(r->name, ms);
        if (r->share.empty()) std::printf(" %10s", "");
        else std::printf(" %9.1f%%", 100.0 * Median(r->share));
        std::printf("   <= %gx: %s\n", r->goal, ms <= r->goal * blit ? "met" : "not met");
    }
    for (const Row* r : {&homeFirst, &shopFirst}) {
        const double ms = Median(r->ms);
        line(r->name, ms);
        std::printf(" %10s   <= 50 ms: %s\n", "", ms <= 50.0 ? "met" : "not met");
    }
    std::printf("  still screens, 60 frames a second (the window sleeps between them):\n");
    auto still = [](const char* name, const std::vector<double>& share, const std::vector<double>& drawn) {
        const double core = 100.0 * Median(share);
        std::printf("  %-28s %7.2f %% of a core, %5.1f%% of frames drawn   <= 3 %%: %s\n", name, core,
                    100.0 * Median(drawn), core <= 3.0 ? "met" : "not met");
    };
    still("home with its clock", stillHome, drawnHome);
    still("a paused level", stillPaused, drawnPaused);
    still("the settings panel", stillSettings, drawnSettings);
    std::printf("  (the window's own figure, from outside under Xvfb: scripts/idle-cpu)\n");
    std::filesystem::remove_all(data);
    return 0;
}
