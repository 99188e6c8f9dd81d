/*
 * Turns the entries of levels.json into scenes that are built on demand. Each entry passes two
 * checks while the list is read, and a copy of each survivor is bound to a builder under its scene
 * name. The builder checks nothing again: it creates the camera, the level controller, the HUD and
 * the arena, then joins them by pointers. An entry handed to it directly must therefore already
 * satisfy both checks.
 */
#include "content/LevelScene.h"
#include "content/LevelValues.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "arena/BackgroundController.h"
#include "arena/RoadController.h"
#include "content/Arena.h"
#include "content/BowTemplates.h"
#include "content/Bows.h"
#include "content/Fade.h"
#include "content/Feedback.h"
#include "content/LevelHints.h"
#include "content/LevelPanels.h"
#include "content/LevelTeaching.h"
#include "content/UiKit.h"
#include "core/platform/Assets.h"
#include "core/platform/Log.h"
#include "core/render/Render.h"
#include "core/objects/Scene.h"
#include "menus/FadeEffect.h"
#include "play/CameraShake.h"
#include "play/DebugWinner.h"
#include "play/GameController.h"
#include "play/GameMaster.h"
#include "play/LevelController.h"
#include "powers/PowerLook.h"

using namespace UiKit;

namespace {

void BuildCamera(float size) {
    SceneObject* go = SceneObject::Create("Main Camera");
    go->tag = Camera::mainTag;
    go->transform()->SetPosition({0.f, 0.f, -10.f});
    go->Add<Camera>()->orthographicSize = size;
    go->Add<CameraShake>();
}

// The at() calls throw on a missing field, so the entry must have passed IsUsableLevel. Optional
// fields fall back instead: without "nextScene" the component keeps its own default name, and
// without "nextNumber" it gets 0, which means no next level.
LevelController* BuildLevelController(const nlohmann::json& level) {
    auto* lc = SceneObject::Create("LevelController")->Add<LevelController>();
    lc->currentLevelName = level.at("scene").get<std::string>();
    lc->nextLevelName = level.value("nextScene", lc->nextLevelName);
    lc->currentLevelUnlocked = level.at("number").get<int>();
    lc->nextLevelUnlocked = level.value("nextNumber", 0);
    int background = level.value("background", 1);
    if (!Templates::Get("Background" + std::to_string(background))) {
        // Every world has a backdrop; an unknown one falls back to the first.
        Log::Warning(lc->currentLevelName + ": no world " + std::to_string(background) + ", using world 1");
        // Changing the number before the lookups keeps backdrop and road in one world. A
        // "background" of 99 is in range, yet without a Background99 template the level gets
        // Background1 and Road1.
        background = 1;
    }
    lc->backgroundData.backgroundID = background;
    lc->backgroundData.backgroundObject = Templates::Get("Background" + std::to_string(background));
    lc->backgroundData.roadObject = Templates::Get("Road" + std::to_string(background));
    lc->arrowsStart = level.at("arrows").get<int>();
    lc->minCenter = level.at("minCenter").get<int>();
    lc->timeLimit = level.at("timeLimit").get<int>();
    return lc;
}

// The background and road fill the screen: rasterised on workers while the
// loading bar runs, they are ready for the level's first frame.
void PrepareWorldPictures(const LevelController& lc, float cameraSize) {
    if (const SceneObject* bg = lc.backgroundData.backgroundObject.get()) BackgroundController::PrepareFitted(*bg);
    if (const SceneObject* road = lc.backgroundData.roadObject.get()) RoadController::PrepareFitted(*road, cameraSize);
}

// The fields the builder reads without a default, so that it cannot fail later.
bool IsUsableLevel(const nlohmann::json& level) {
    // Presence and kind are tested before a value is read, since operator[] on a const object
    // needs the key to exist and get() throws on a wrong kind. A "timeLimit" of 30.0 is refused,
    // because it parses as a float.
    if (!level.is_object() || !level.contains("scene") || !level["scene"].is_string()) return false;
    for (const char* key : {"number", "arrows", "minCenter", "timeLimit"})
        if (!level.contains(key) || !level[key].is_number_integer()) return false;
    return level["timeLimit"].get<int>() >= 1;
}

}  // namespace

void BuildLevelScene(const nlohmann::json& level) {
    // Read once for both uses: the road picture is fitted to the size the camera shows, so two
    // differing values would prepare it for the wrong view.
    const float cameraSize = level.value("cameraSize", 5.f);
    BuildCamera(cameraSize);
    PrepareWorldPictures(*BuildLevelController(level), cameraSize);
    auto* game = SceneObject::Create("GameController")->Add<GameController>();
    auto* master = SceneObject::Create("GameMaster")->Add<GameMaster>();

    SceneObject* canvas = MakeCanvas("GameCanvas");
    const Ref<SceneObject> slowTint = BuildSlowTint(canvas);
    // The hint must exist before the panels, which take it for their buttons, but its boards come
    // only from BuildArena, so they are linked further down.
    ShowMeHow* hint = BuildShowMeHow(level);
    BuildLevelPanels(canvas, game, level, hint);
    AddDragHint(canvas, level);
    AddAimGuide();
    BuildHitFeedback(canvas);

    SceneObject* fadeCanvas = MakeCanvas("FadeCanvas", 100);
    master->fade = BuildFade(fadeCanvas->transform());
    const ArenaObjects arena = BuildArena(level);
    master->bowPosition = arena.bowPosition;
    LinkShowMeHowBoard(hint, arena.boards);
    auto* look = SceneObject::Create("PowerLook")->Add<PowerLook>();
    look->slowTint = slowTint->Find<Image>();
    look->frost = arena.frost;
    master->bows = LoadBows();

    // Screenshots of the finished panel need a won game without a player.
    if (const char* win = std::getenv("ARCHERY_DEBUG_WIN"); win && *win)
        SceneObject::Create("DebugWinner")->Add<DebugWinner>()->afterSeconds = float(std::atof(win));
}

// An unreadable or malformed file gives an empty list, whereas a faulty entry costs only itself.
std::vector<nlohmann::json> ReadLevelList() {
    const std::string path = Assets::Path("levels.json");
    std::string error;
    const auto in = Assets::Read("levels.json", &error);
    if (!in) {
        Log::Error(error);
        return {};
    }
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(*in);
    } catch (const nlohmann::json::exception& e) {
        Log::Error(path + ": " + e.what());
        return {};
    }
    std::vector<nlohmann::json> out;
    for (const nlohmann::json& level : doc.value("levels", nlohmann::json::array())) {
        if (!IsUsableLevel(level)) {
            Log::Error(path + ": skipped a level without \"scene\", \"number\", \"arrows\", "
                            "\"minCenter\" and a \"timeLimit\" of at least 1");
            continue;
        }
        // Absent number fields pass this check, so it relies on IsUsableLevel having found the
        // required ones. The message below also needs "scene" to be text, which that first check
        // guarantees.
        if (const std::string why = LevelValueProblem(level); !why.empty()) {
            Log::Error(path + ": skipped " + level["scene"].get<std::string>() + ": " + why);
            continue;
        }
        out.push_back(level);
    }
    return out;
}

void RegisterLevelScenes() {
    for (const nlohmann::json& level : ReadLevelList()) {
        const std::string name = level["scene"].get<std::string>();
        // Captured by value: the list is a temporary that dies with the loop, while the builder
        // may run later.
        Scenes::Register(name, [level] { BuildLevelScene(level); });
    }
}
