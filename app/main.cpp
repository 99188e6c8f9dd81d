// archery: the game in a window, or headless for tests and tools.

#include <SDL.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#ifdef __GLIBC__
#include <malloc.h>
#endif
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <sys/stat.h>
#endif

#include "app/Options.h"
#include "app/SolverVerbs.h"
#include "content/Content.h"
#include "content/Persistent.h"
#include "core/ads/AdsService.h"
#include "audio/ProgressBackupButtons.h"
#include "core/platform/Application.h"
#include "core/platform/Assets.h"
#include "core/platform/BrowserStorage.h"
#include "core/audio/Audio.h"
#include "core/platform/Log.h"
#include "core/Engine.h"
#include "core/platform/Random.h"
#include "core/render/Showcase.h"
#include "core/objects/Scene.h"
#include "core/time/GameTime.h"
#include "core/ui/Ui.h"
#include "core/headless/HeadlessBackend.h"
#include "core/headless/Replay.h"
#include "data/PlayOptions.h"
#include "core/sdl/SdlAudio.h"
#include "core/sdl/SdlFiles.h"
#include "core/sdl/SdlWindowBackend.h"
#include "data/DataManager.h"
#include "data/SaveTool.h"
#include "play/Summary.h"

namespace {

// SIGTERM or SIGINT ends the run at the end of the frame, so that no save is
// cut short; a second one ends it at once.
volatile std::sig_atomic_t quitSignal = 0;

extern "C" void OnQuitSignal(int sig) {
    if (quitSignal != 0) {
        std::signal(sig, SIG_DFL);
        std::raise(sig);
        return;
    }
    quitSignal = sig;
}

void CatchQuitSignals() {
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool Quitting() { return quitSignal != 0 || Application::quitRequested(); }

// The exit status of a run that a signal ended, as a shell reports it.
int SignalStatus() { return quitSignal != 0 ? 128 + int(quitSignal) : 0; }

// The UI as the last frame showed it, for replays written against a button's
// place on any screen size.
nlohmann::json UiSummary() {
    nlohmann::json list = nlohmann::json::array();
    for (const UiElement& e : UiSystem::VisibleElements())
        list.push_back({{"name", e.name},
                        {"text", e.text},
                        {"rect", {e.rect.x, e.rect.y, e.rect.width, e.rect.height}},
                        {"interactable", e.interactable}});
    return list;
}

// What a headless run prints at its end: the scene, frames, time and, in a
// level, the level game's counters.
nlohmann::json RunSummary(const Engine& engine, bool withUi) {
    nlohmann::json summary = {{"scene", engine.activeScene()->name()},
                              {"frames", engine.frames()},
                              {"time", GameTime::sinceStart()}};
    summary.update(LevelSummary());
    if (withUi) summary["ui"] = UiSummary();
    return summary;
}

void ApplyServices(const Options& o) {
    // Assets and the data folder where the platform keeps them (a phone's package and app folder).
    UseSdlAssetReader();
    if (o.dataDir) Application::SetDataFolder(*o.dataDir);
    else Application::SetDefaultDataFolder(SdlPrefPath());
    if (o.seed) Random::Seed(*o.seed);
    if (o.platform) Application::SetPlatform(*o.platform);
    if (o.internet) Application::SetInternetOverride(*o.internet);
    if (o.ads) AdsService::SetMode(*o.ads);
    if (o.safeArea)
        UiSystem::SetSafeArea({float((*o.safeArea)[0]), float((*o.safeArea)[1]), float((*o.safeArea)[2]),
                               float((*o.safeArea)[3])});
}

// Starts in the first scene, or in the named one as if the game had reached it.
bool StartScene(Engine& engine, const Options& o) {
    RegisterContent();
    RegisterShowcaseScene();  // engine demo, not game content
    const std::string first = "Splash";
    if (!o.scene || *o.scene == first) return engine.LoadFirstScene(first);
    if (!Scenes::IsRegistered(*o.scene)) {
        std::fprintf(stderr, "archery: no scene named \"%s\"; scenes:", o.scene->c_str());
        for (const auto& n : Scenes::registeredScenes()) std::fprintf(stderr, " %s", n.c_str());
        std::fprintf(stderr, "\n");
        return false;
    }
    EnsurePersistentObjects();
    return engine.LoadFirstScene(*o.scene);
}

int RunHeadless(const Options& o) {
    Engine engine;
    engine.SetScreenSize(o.width, o.height);
    if (o.screenshot || o.drawEveryFrame) {
        auto backend = std::make_unique<HeadlessBackend>(o.width, o.height);
        if (!backend->ok()) {
            std::fprintf(stderr, "archery: cannot draw offscreen: %s\n", backend->error().c_str());
            return 1;
        }
        engine.SetBackend(std::move(backend));
        engine.SetRendering(o.drawEveryFrame);  // else only the last frame is drawn
    }
    std::optional<ReplayPlayer> replay;
    if (o.replay) {
        std::string error;
        std::vector<ReplayEvent> events;
        Preferences::Values options;
        if (!ReplayFile::Load(*o.replay, &events, &error, &options)) {
            std::fprintf(stderr, "archery: %s\n", error.c_str());
            return 2;
        }
        // The options it was recorded with; one without them was recorded with the defaults.
        PlayOptions::ForRun(PlayOptions::FromValues(options));
        replay.emplace(std::move(events));
    }
    if (!StartScene(engine, o)) return 2;

    const float dt = 1.f / 60.f;
    const long frames = o.frames ? *o.frames : long(o.seconds.value_or(1.0) * 60.0 + 0.5);
    size_t nextResize = 0;
    for (long i = 0; i < frames && !Quitting(); ++i) {
        // A resize is due, as an event is, at the start of the frame whose run time reaches it.
        for (; nextResize < o.resizes.size() && o.resizes[nextResize].at <= GameTime::realSinceStart() + dt + 1e-6;
             ++nextResize) {
            const Options::Resize& r = o.resizes[nextResize];
            engine.SetScreenSize(r.width, r.height);
            if (auto* offscreen = static_cast<HeadlessBackend*>(engine.backend()); offscreen && !offscreen->Resize(r.width, r.height)) {
                std::fprintf(stderr, "archery: cannot draw offscreen: %s\n", offscreen->error().c_str());
                return 1;
            }
        }
        // Events are due at the start of the frame whose run time reaches them.
        if (replay) {
            std::vector<AppEvent> app;
            for (const PointerEvent& e : replay->Due(GameTime::realSinceStart() + dt, &app)) engine.PushPointer(e);
            for (AppEvent a : app) engine.PushAppEvent(a);
        }
        engine.Frame(dt);
    }
    if (o.screenshot) {
        if (!o.drawEveryFrame) engine.backend()->Render();
        std::string error;
        if (!engine.backend()->SaveScreenshot(*o.screenshot, &error)) {
            std::fprintf(stderr, "archery: screenshot: %s\n", error.c_str());
            return 1;
        }
    }
    std::printf("%s\n", RunSummary(engine, o.ui).dump().c_str());
    return SignalStatus();
}

// Pictures come and go by the megabyte with every scene (rasters, their
// stretched copies, the driver's textures). Mapped on their own, each goes
// back to the system when freed; left to glibc's sliding threshold they end
// up inside the heap, which keeps its high-water mark resident.
void ReturnLargeBlocksWhenFreed() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
#endif
}

// What the frames of a window run share.
struct WindowRun {
    Engine engine;
    ReplayRecorder recorder;
    Uint64 last = SDL_GetPerformanceCounter();
    double frequency = double(SDL_GetPerformanceFrequency());
    bool audioOpened = false;
};

void WindowFrame(WindowRun& run) {
    const Uint64 now = SDL_GetPerformanceCounter();
    // A long stall (a dragged window) must not become one huge step.
    float dt = float(double(now - run.last) / run.frequency);
    run.last = now;
    if (dt > 0.1f) dt = 0.1f;
    run.engine.Frame(dt);
    if (!run.audioOpened) {
        AudioSystem::OpenMixer(OpenSdlAudio);
        run.audioOpened = true;
    }
}

#ifdef __EMSCRIPTEN__
WindowRun* pageRun = nullptr;  // for the page's hook below
bool pageFits = true;          // the page is in landscape (archery_page_fits)
#endif

int RunWindow(const Options& o) {
    ReturnLargeBlocksWhenFreed();
    auto window = std::make_unique<SdlWindowBackend>(o.width, o.height);
    if (!window->windowOpen()) {
        std::fprintf(stderr, "archery: cannot open a window: %s\n", window->error().c_str());
        return 1;
    }
    SdlWindowBackend* shown = window.get();
    auto run = std::make_unique<WindowRun>();
    Engine& engine = run->engine;
    engine.SetBackend(std::move(window));
    // Opening a sound device can take a while (a sound server to reach): it
    // opens once the first frame is shown, silent when there is none.
    AudioSystem::WillOpenMixer();
    if (o.record) {
        std::string error;
        if (!run->recorder.Open(*o.record, &error, PlayOptions::Current().ToValues())) {
            std::fprintf(stderr, "archery: %s\n", error.c_str());
            return 2;
        }
        // Stamped with the run time of the frame that delivers the event, as
        // a replay delivers it.
        engine.SetPointerObserver(
            [r = run.get()](const PointerEvent& e) { r->recorder.Record(GameTime::realSinceStart(), e); });
    }
    if (!StartScene(engine, o)) return 2;
    // The first scene's pictures are rasterised on workers while the
    // renderer is made.
    if (!shown->OpenRenderer()) {
        std::fprintf(stderr, "archery: cannot open a window: %s\n", shown->error().c_str());
        return 1;
    }
#ifdef __EMSCRIPTEN__
    // The browser calls for each frame and must get control back between
    // them: this returns at once, and the run lives as long as the page. A
    // page cannot close itself, so a quit request (the home screen's Quit)
    // leaves the game running.
    pageRun = run.release();
    if (!pageFits) engine.PushAppEvent(AppEvent::Covered);
    emscripten_set_main_loop_arg([](void* r) { WindowFrame(*static_cast<WindowRun*>(r)); }, pageRun, 0, 0);
#else
    while (!Quitting()) WindowFrame(*run);
#endif
    return SignalStatus();
}

#ifndef __EMSCRIPTEN__
// Two copies writing one folder would lose each other's wins and purchases:
// the second one says so and stops before reading anything.
int RefuseSecondCopy(const Options& o) {
    const std::string message = "the game is already running with this data folder (" + Application::dataFolder() + ")";
    std::fprintf(stderr, "archery: %s\n", message.c_str());
    if (!o.headless) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Archery", message.c_str(), nullptr);
    return 1;
}
#endif

}  // namespace

#ifdef __EMSCRIPTEN__
// For the page (and its tests): the summary a headless run would print, of
// the last frame drawn, with the UI's elements, and what the data store
// holds (gold, each level's stars), and whether the game is away (hidden or
// covered). Empty before the first frame.
extern "C" EMSCRIPTEN_KEEPALIVE const char* archery_summary() {
    static std::string text;
    if (!pageRun) return "{}";
    nlohmann::json summary = RunSummary(pageRun->engine, true);
    DataManager& data = DataManager::GetInstance();
    nlohmann::json stars = nlohmann::json::array();
    for (const LevelData& level : data.GetLevelDataList()) stars.push_back(level.levelStars);
    summary["saved"] = {{"gold", data.GetGoldStorage()}, {"stars", stars}};
    summary["away"] = pageRun->engine.inBackground();
    text = summary.dump();
    return text.c_str();
}

// `archery save dump` of the page's data folder, for tests that compare a
// restored progress with the one backed up.
extern "C" EMSCRIPTEN_KEEPALIVE const char* archery_save_dump() {
    static std::string text;
    std::string folder = Application::dataFolder();
    char* args[] = {const_cast<char*>("save"), const_cast<char*>("dump"), const_cast<char*>("--data-dir"),
                    folder.data(), nullptr};
    std::ostringstream out, err;
    RunSaveTool(4, args, out, err);
    text = out.str() + err.str();
    return text.c_str();
}

// The browser's back button or gesture, which the page catches: one screen
// back, as Escape.
extern "C" EMSCRIPTEN_KEEPALIVE void archery_back() {
    if (pageRun) pageRun->engine.PushAppEvent(AppEvent::Back);
}
// 1 when the game has a screen or panel to go back from (the page's back
// then stays in the game), 0 on the bare home screen, where back leaves.
extern "C" EMSCRIPTEN_KEEPALIVE int archery_can_go_back() { return pageRun && UiSystem::CanGoBack() ? 1 : 0; }

// What a notch or rounded corner hides at each edge, in the canvas's pixels,
// from the page's env(safe-area-inset-*).
extern "C" EMSCRIPTEN_KEEPALIVE void archery_safe_area(int left, int top, int right, int bottom) {
    UiSystem::SetSafeArea({float(left), float(top), float(right), float(bottom)});
}

// The name of the control that a press at (x, y) in the canvas's pixels
// reaches now, or "": the page acts on the presses that a browser allows to
// do some things only inside the press's own event (going full screen,
// opening a file chooser), which SDL hands to the game only a frame later.
extern "C" EMSCRIPTEN_KEEPALIVE const char* archery_control_at(float x, float y) {
    UiControl* control = pageRun ? UiSystem::ControlAt({x, y}) : nullptr;
    return control ? control->sceneObject()->name.c_str() : "";
}

// A progress backup chosen in the page's file chooser: the page copies it
// into the buffer, then asks for it to be restored (1 when it was).
namespace {
std::vector<uint8_t> pageBackup;
}
extern "C" EMSCRIPTEN_KEEPALIVE uint8_t* archery_backup_buffer(int size) {
    pageBackup.assign(size_t(std::max(size, 0)), 0);
    return pageBackup.data();
}
extern "C" EMSCRIPTEN_KEEPALIVE int archery_restore_backup() {
    const bool restored = ProgressBackupButtons::Restore(pageBackup);
    pageBackup = {};
    return restored ? 1 : 0;
}

// The page turned to portrait (where the game does not fit, and the page
// covers it with its "turn your phone" screen) or back: the game is away as in
// the background, a level waiting on its pause panel, until both the page is
// shown and it fits again. A page that starts in portrait starts covered.
extern "C" EMSCRIPTEN_KEEPALIVE void archery_page_fits(int fits) {
    if (pageRun && pageFits != (fits != 0))
        pageRun->engine.PushAppEvent(fits ? AppEvent::Uncovered : AppEvent::Covered);
    pageFits = fits != 0;
}
#endif

int main(int argc, char** argv) {
#ifdef __EMSCRIPTEN__
    // Emscripten's C library starts with a umask of 0777: saved files would
    // be created unreadable.
    umask(022);
#endif
    if (argc >= 2 && std::string(argv[1]) == "save") return RunSaveTool(argc - 1, argv + 1);
    if (argc >= 2 && std::string(argv[1]) == "solve") return RunSolveVerb(argc - 1, argv + 1);
    if (argc >= 2 && std::string(argv[1]) == "levels") return RunLevelsVerb(argc - 1, argv + 1, argv[0]);
    std::string error;
    const std::optional<Options> options = ParseOptions(argc, argv, &error);
    if (!options) {
        std::fprintf(stderr, "archery: %s\n\n%s", error.c_str(), Usage().c_str());
        return 2;
    }
    if (options->version) {
        std::printf("archery %s\n", ARCHERY_VERSION);
        return 0;
    }
    if (options->help) {
        // Where this copy reads its pictures and keeps the player's progress,
        // for a player who wants to back up or reset their game.
        std::printf("%s\nfiles:\n  assets      %s (ARCHERY_ASSETS overrides)\n"
                    "  saved data  $XDG_DATA_HOME/archery or ~/.local/share/archery (--data-dir overrides)\n",
                    Usage().c_str(), Assets::root().c_str());
        return 0;
    }
    CatchQuitSignals();
    ApplyServices(*options);
#ifndef __EMSCRIPTEN__
    // A browser's page has its folder in the page's own storage, where no
    // other copy of the game writes.
    if (!Application::LockDataFolder()) return RefuseSecondCopy(*options);
#endif
    if (options->headless) return RunHeadless(*options);
#ifdef __EMSCRIPTEN__
    // The page's saved data comes from the browser's storage, asynchronously:
    // the game starts once it is there.
    static std::optional<Options> pageOptions = options;
    BrowserStorage::Open(Application::dataFolder(), [] { RunWindow(*pageOptions); });
    return 0;
#else
    return RunWindow(*options);
#endif
}
