/*
 * Turns drags into timed pointer events, plays them through a real engine frame by frame, and
 * follows the arrow of each drag by its index until it is settled. ReplayOf supplies the events;
 * RunShots sets the process-wide options, builds the scene, feeds the events and reads the game's
 * controllers after every frame. Drags, shots and tracking records are parallel lists, so one
 * index means the same drag in all of them. The platform, the data folder and several flags are
 * global, so runs must follow one another and not overlap.
 */
#include "solver/ShotRunner.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "arena/AnimalController.h"
#include "arena/TargetController.h"
#include "content/Content.h"
#include "content/LevelScene.h"
#include "content/Persistent.h"
#include "core/Engine.h"
#include "core/objects/GameTags.h"
#include "core/objects/Scene.h"
#include "core/physics/Physics.h"
#include "core/render/Render.h"
#include "core/platform/Application.h"
#include "core/time/GameTime.h"
#include "data/DataManager.h"
#include "data/PlayOptions.h"
#include "play/GameController.h"
#include "play/LevelController.h"
#include "shooting/ArrowController.h"
#include "shooting/BowController.h"

namespace solver {

// The move comes one frame after the press and the hold counts from there: a press at frame 10
// moves at 11 and releases at 10 + 1 + 12 = 23.
int Drag::releaseFrame() const { return pressFrame + 1 + kHoldFrames; }

// Makes three events for each drag and leaves them in the order of the drags, so the list is in
// time order only if the drags are and do not overlap. Frame 10 becomes 10.5 / 60 = 0.175 s,
// midway between the frame edges at 0.1667 and 0.1833.
std::vector<ReplayEvent> ReplayOf(const std::vector<Drag>& drags) {
    std::vector<ReplayEvent> out;
    // Half a frame in, so that rounding never moves an event to a neighbour frame.
    auto at = [](int frame) { return (float(frame) + 0.5f) * kFrameSeconds; };
    for (const Drag& d : drags) {
        out.push_back({at(d.pressFrame), PointerEvent::Type::Down, {kPressX, kPressY}});
        const Vector2 pulled{kPressX - kPullPixels, kPressY + d.aimPixels};
        out.push_back({at(d.pressFrame + 1), PointerEvent::Type::Move, pulled});
        out.push_back({at(d.releaseFrame()), PointerEvent::Type::Up, pulled});
    }
    return out;
}

namespace {

constexpr const char* kSceneName = "SolverRun";

// What is known of one drag's arrow between frames. It goes from waiting to flying to settled, and
// settled is final: a settled record is not looked at again.
struct Tracked {
    Ref<SceneObject> arrow;
    bool flying = false;
    bool settled = false;
    Vector2 lastHead{};
};

// The order found here (roots first to last, then their children) is the board numbering that
// Shot::target and RunSetup::aimedTarget use.
std::vector<TargetController*> Targets() {
    std::vector<TargetController*> out;
    for (SceneObject* root : Scenes::activeScene()->rootObjects())
        for (TargetController* t : root->FindAllInChildren<TargetController>()) out.push_back(t);
    return out;
}

std::vector<AnimalController*> Birds() {
    std::vector<AnimalController*> out;
    for (SceneObject* root : Scenes::activeScene()->rootObjects())
        for (AnimalController* b : root->FindAllInChildren<AnimalController>()) out.push_back(b);
    return out;
}

// Falls back to the arrow's own position when it has no controller or no head, so callers get a
// point either way.
Vector2 HeadOf(SceneObject* arrow) {
    auto* ac = arrow->Find<ArrowController>();
    return ac && ac->head ? ac->head->transform()->position().xy() : arrow->transform()->position().xy();
}

// The arrow's collider is its front half unit: sweep it from the last frame's
// head to this one and see whether it comes near a bird's box.
bool PassesNearBird(Vector2 from, Vector2 to, const std::vector<AnimalController*>& birds) {
    // On an arrow's first flying frame both ends are the same point, hence the fallback direction
    // instead of a division by zero. The box is taken as upright around the bird's position, 0.1
    // wider on each side: size 1 at scale 1 gives a half width of 0.6. The absolute scale keeps
    // that positive for a mirrored bird.
    const Vector2 d{to.x - from.x, to.y - from.y};
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    const Vector2 dir = len > 1e-6f ? Vector2{d.x / len, d.y / len} : Vector2{1.f, 0.f};
    const Vector2 tail{from.x - dir.x * 0.5f, from.y - dir.y * 0.5f};
    for (AnimalController* bird : birds) {
        auto* box = bird->Find<BoxCollider>();
        if (!box) continue;
        const Vector3 c = bird->transform()->position();
        const Vector3 s = bird->transform()->worldScale();
        const float hx = box->size.x * std::abs(s.x) * 0.5f + 0.1f;
        const float hy = box->size.y * std::abs(s.y) * 0.5f + 0.1f;
        // Tests 13 points from the tail to the new head. A step of 0.7 plus the 0.5 of the tail
        // spans 1.2, so the points lie 0.1 apart.
        for (int i = 0; i <= 12; ++i) {
            const float u = float(i) / 12.f;
            const float x = tail.x + (to.x - tail.x) * u, y = tail.y + (to.y - tail.y) * u;
            if (std::abs(x - c.x) < hx && std::abs(y - c.y) < hy) return true;
        }
    }
    return false;
}

bool IsObstacle(const SceneObject& o) {
    return o.HasTag(GameTags::blockerTag) || o.HasTag(GameTags::shieldTag) ||
           o.HasTag(GameTags::targetsShieldTag);
}

}  // namespace

// Deletes dataDir with all it holds before the run, so it must be a folder that nothing else uses.
RunResult RunShots(const RunSetup& setup, const std::string& dataDir) {
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    Application::SetDataFolder(dataDir);
    Application::SetPlatform(Platform::Other);
    DataManager::ResetForTests();

    nlohmann::json level = setup.level;
    // Works on the copy, so the caller's level keeps its own figures. The time limit is not
    // raised: a probe has no more time than a real run.
    if (setup.probe) {
        level["arrows"] = 100000;
        level["minCenter"] = 100000;
    }
    // A static flag that outlasts the engine, so both ways out of this function have to clear it,
    // along with the play options.
    AnimalController::inShield = setup.probe;
    // The solver plays as a new player would: every option at its default.
    PlayOptions::ForRun(PlayOptions{});

    RunResult result;
    result.shots.resize(setup.drags.size());
    {
        // The inner block makes the engine and the tracked references go before the flags and the
        // DataManager are reset below.
        auto engine = std::make_unique<Engine>();
        engine->SetScreenSize(kScreenWidth, kScreenHeight);
        RegisterContent();
        Scenes::Register(kSceneName, [level] { BuildLevelScene(level); });
        if (!engine->LoadFirstScene(kSceneName)) {
            result.state = "NO_SCENE";
            AnimalController::inShield = false;
            PlayOptions::ForRun(std::nullopt);
            return result;
        }
        EnsurePersistentObjects();
        ReplayPlayer player(ReplayOf(setup.drags));
        std::vector<Tracked> tracked(setup.drags.size());
        std::vector<TargetController*> targets;
        std::vector<AnimalController*> birds;

        // Takes the last drag in the list as the latest, which holds only for drags in time order.
        const int lastRelease = setup.drags.empty() ? 0 : setup.drags.back().releaseFrame();
        const int timeLimit = level.value("timeLimit", 60);
        // An upper bound for a game that does not end by itself: with a limit of 60 s it is 64.5
        // s, or about 3870 frames.
        const long maxFrames = long((3.5f + float(timeLimit) + 1.f) / kFrameSeconds);
        // Counts the frames of a real run after all drags have settled; the 31st ends the loop,
        // about half a second on. It needs no reset, as settled drags never become pending again.
        int settledFrames = 0;
        for (long frame = 0; frame < maxFrames; ++frame) {
            // Runs before the frame that delivers the release, while the bow's current arrow is
            // still the one this drag has drawn.
            for (size_t i = 0; i < setup.drags.size(); ++i)
                if (setup.drags[i].releaseFrame() == frame) {
                    tracked[i].arrow = BowController::curretArrow;
                    // A drag without an entry aims at board 0. A negative entry turns into a huge
                    // size_t and fails the size check below, as does any index while the boards
                    // are not yet gathered.
                    const size_t aimed = i < setup.aimedTarget.size() ? size_t(setup.aimedTarget[i]) : 0;
                    if (setup.recordPaths && aimed < targets.size())
                        result.shots[i].boardAtRelease = targets[aimed]->transform()->position().xy();
                }
            // Asks for events up to the end of the coming frame, so that an event placed half a
            // frame in is handled by the frame it was meant for.
            for (const PointerEvent& e : player.Due(GameTime::realSinceStart() + kFrameSeconds)) engine->PushPointer(e);
            engine->Frame(kFrameSeconds);
            // The boards and birds are looked up once, after the scene's first frame, and kept as
            // plain pointers; the loop relies on the boards living until the run ends.
            if (frame == 0) {
                targets = Targets();
                birds = Birds();
                result.targets = int(targets.size());
                if (setup.recordPaths)
                    for (size_t i = 0; i < setup.drags.size(); ++i) {
                        const Vector3 press{kPressX, kPressY, 0.f};
                        const Vector3 pull{kPressX - kPullPixels, kPressY + setup.drags[i].aimPixels, 0.f};
                        result.shots[i].pressWorld = Camera::main()->ScreenToWorld(press).xy();
                        result.shots[i].pullWorld = Camera::main()->ScreenToWorld(pull).xy();
                    }
            }

            bool pending = false;
            for (size_t i = 0; i < tracked.size(); ++i) {
                Tracked& t = tracked[i];
                Shot& shot = result.shots[i];
                // A drag whose release is still to come counts as pending, which keeps the run
                // going through gaps between shots.
                if (t.settled || setup.drags[i].releaseFrame() > frame) {
                    pending |= !t.settled;
                    continue;
                }
                SceneObject* arrow = t.arrow.get();
                auto* ac = arrow ? arrow->Find<ArrowController>() : nullptr;
                // The bow has 30 frames after the release to let go. After that, or at once if
                // there is no arrow, the drag is settled and its outcome stays Unfired.
                if (!t.flying) {
                    if (ac && ac->isArrowReleased) {
                        t.flying = true;
                        t.lastHead = HeadOf(arrow);
                    } else if (frame > setup.drags[i].releaseFrame() + 30 || !arrow) {
                        t.settled = true;  // the bow never let it go
                        continue;
                    } else {
                        pending = true;
                        continue;
                    }
                }
                const int aimed = i < setup.aimedTarget.size() ? setup.aimedTarget[i] : 0;
                // The side is judged by the height at the board if the arrow got that far,
                // otherwise by the last head height: an error of -0.8 is Low, and no error with
                // the head last at y = 2 is High. The 99 has to be ruled out first, since it would
                // pass as above the centre.
                if (!arrow) {
                    // Gone: the road, a wall, or (in a real run) a bird.
                    if (shot.outcome == Outcome::Unfired)
                        shot.outcome = (shot.error != 99.f ? shot.error > 0.f : t.lastHead.y > 0.f) ? Outcome::High
                                                                                                   : Outcome::Low;
                    t.settled = true;
                    continue;
                }
                // A flying arrow with a parent has stuck in something. If that is neither a board
                // nor an obstacle, the shot is settled and stays Unfired.
                Transform* parent = arrow->transform()->parent();
                if (parent && shot.outcome == Outcome::Unfired) {
                    if (auto* board = parent->sceneObject()->Find<TargetController>()) {
                        // Replaces a height that the crossing test below may have measured on an
                        // earlier frame.
                        const float y = ac && ac->head ? ac->head->transform()->localPosition().y : 99.f;
                        shot.error = y;
                        shot.outcome = TargetController::RingGold(y) == 10 ? Outcome::Centre : Outcome::Ring;
                        shot.target = int(std::find(targets.begin(), targets.end(), board) - targets.begin());
                        shot.landedAt = GameTime::realSinceStart();
                    } else if (IsObstacle(*parent->sceneObject())) {
                        shot.outcome = Outcome::Blocked;
                    }
                    t.settled = true;
                    continue;
                }
                const Vector2 head = HeadOf(arrow);
                if (setup.recordPaths) shot.headPath.push_back(head);
                if (setup.probe && !shot.nearBird) shot.nearBird = PassesNearBird(t.lastHead, head, birds);
                // Measures the first crossing of the board's x, for arrows flying to the right.
                // From (4, 1) to (5, 0.6) with the board at x = 4.25, u is 0.25 and the height
                // 0.9, which is then turned into the board's own units. The condition on x also
                // keeps the divisor above zero.
                if (aimed >= 0 && aimed < int(targets.size()) && shot.error == 99.f) {
                    const Vector3 c = targets[size_t(aimed)]->transform()->position();
                    if (t.lastHead.x < c.x && head.x >= c.x) {
                        const float u = (c.x - t.lastHead.x) / (head.x - t.lastHead.x);
                        const Vector3 p{c.x, t.lastHead.y + (head.y - t.lastHead.y) * u, 0.f};
                        shot.error = targets[size_t(aimed)]->transform()->InverseTransformPoint(p).y;
                        shot.target = aimed;
                    }
                }
                // Must come after the bird and crossing tests, which both need the previous head.
                t.lastHead = head;
                pending = true;
            }

            GameController* game = GameController::instance.get();
            // A missing controller counts as not playing, so frames 0 to 10 are let pass before
            // this can end the run.
            const bool playing = game && (game->state() == GameController::GState::PLAYING ||
                                          game->state() == GameController::GState::LOADING);
            if (frame > 10 && !playing) break;
            // A real run goes on a little: the win is declared on a later physics step.
            if (frame > lastRelease && !pending && (setup.probe || ++settledFrames > 30)) break;
        }

        // Read while the engine still exists, as the controllers belong to its scene.
        GameController* game = GameController::instance.get();
        LevelController* lc = LevelController::instance.get();
        result.state = game ? GameController::StateName(game->state()) : "NONE";
        result.centreHits = game ? game->centerShoot : 0;
        result.starsNumber = lc ? lc->starsNumber : 0;
        result.seconds = GameTime::realSinceStart();
        // Level numbers start at 1 and the list at 0. For a probe, or a number outside the list,
        // savedStars stays -1 and nextUnlocked false.
        if (lc && !setup.probe) {
            const auto list = DataManager::GetInstance().GetLevelDataList();
            const int n = lc->currentLevelUnlocked;
            if (n >= 1 && size_t(n) <= list.size()) result.savedStars = list[size_t(n - 1)].levelStars;
            if (lc->nextLevelUnlocked >= 1 && size_t(lc->nextLevelUnlocked) <= list.size())
                result.nextUnlocked = list[size_t(lc->nextLevelUnlocked - 1)].levelUnlocked;
        }
    }
    AnimalController::inShield = false;
    PlayOptions::ForRun(std::nullopt);
    DataManager::ResetForTests();
    return result;
}

}  // namespace solver
