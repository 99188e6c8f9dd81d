/*
 * Builds a playable level and drives it frame by frame with a simulated mouse. SetUp clears the
 * state that outlives a test and registers the templates; LoadLevel then registers a scene
 * builder, loads the scene and runs frames until play begins. After that the pointer helpers turn
 * world positions into screen positions, queue the event and run a frame to have it handled. A
 * derived SetUp has to call this one before LoadLevel, and the camera and bow helpers need a
 * loaded level.
 */
#pragma once
// A small level scene for the shooting and arena tests: the main camera of
// the levels (size 5 at (0, 0, -10)), the level, game controller and game
// master with the arena's bow and arrow, the bow position, and whatever a
// test adds. Pointer helpers take world positions.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "arena/AnimalController.h"
#include "arena/BShController.h"
#include "arena/TargetController.h"
#include "content/ArenaTemplates.h"
#include "content/BowTemplates.h"
#include "core/platform/Application.h"
#include "core/Engine.h"
#include "core/render/Render.h"
#include "core/objects/Scene.h"
#include "core/time/GameTime.h"
#include "data/BowData.h"
#include "play/GameController.h"
#include "play/GameMaster.h"
#include "play/LevelController.h"
#include "shooting/ArrowController.h"
#include "shooting/BowController.h"
#include "tests/TempDir.h"
#include "tests/play/PlainLevelWiring.h"

class LevelFixture : public ::testing::Test {
protected:
    static constexpr float kDt = 1.f / 64.f;

    Engine engine;
    std::function<void()> extra;  // more objects for the scene, set before LoadLevel

    void SetUp() override {
        dataDir_ = MakeTempDir("archery-shooting");
        // Removes whatever is in the folder first, so that each test starts without saved data.
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(dataDir_);
        Application::SetDataFolder(dataDir_.string());
        Application::SetPlatform(Platform::Other);
        GameTime::SetScale(1.f);
        // These flags are static and would carry an effect left on by one test into the next.
        TargetController::inSlowMotion = TargetController::inFreeze = TargetController::inShield = false;
        BShController::inSlowMotion = BShController::inFreeze = false;
        AnimalController::inShield = false;
        RegisterArenaTemplates();
        RegisterBowTemplates();
    }

    void TearDown() override {
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(dataDir_, ignored);
    }

    /// Loads the scene and runs past the start countdown into play.
    void LoadLevel(int arrows, Vector2 bowAt = {-6.8f, -1.f}) {
        // The builder runs later, when the scene loads, so the arguments are captured by value;
        // this is captured to reach the extra hook.
        Scenes::Register("TestLevel", [this, arrows, bowAt] {
            SceneObject* camera = SceneObject::Create("Main Camera");
            camera->tag = Camera::mainTag;
            camera->transform()->SetPosition({0.f, 0.f, -10.f});
            camera->Add<Camera>()->orthographicSize = 5.f;

            auto* level = SceneObject::Create("LevelController")->Add<LevelController>();
            level->arrowsStart = arrows;
            level->minCenter = 99;  // the tests end games themselves
            level->timeLimit = 999;
            auto* game = SceneObject::Create("GameController")->Add<GameController>();

            SceneObject* bowPosition = SceneObject::Create("BowPosition");
            bowPosition->transform()->SetPosition({bowAt.x, bowAt.y, 0.f});
            auto* master = SceneObject::Create("GameMaster")->Add<GameMaster>();
            master->bowPosition = bowPosition;
            // All three ids share one bow and one arrow template, so choosing another bow changes
            // the id and not the objects.
            for (int id = 1; id <= 3; ++id) {
                BowData bow;
                bow.bowID = id;
                bow.bowObject = Templates::Get("Bow1");
                bow.arrowData.arrowObject = Templates::Get("Arrow1");
                master->bows.push_back(bow);
            }
            FillLevelWiring(*level, *game, *master);
            // Runs last, so a test's additions find the level, the game controller and the game
            // master already built and wired.
            if (extra) extra();
        });
        ASSERT_TRUE(engine.LoadFirstScene("TestLevel"));
        // Allows 196 frames, just over three seconds, for the countdown and stops as soon as play
        // begins; the check below catches a level that never starts.
        for (int i = 0; i < 64 * 3 + 4 && !GameController::IsPlaying(); ++i) engine.Frame(kDt);
        ASSERT_TRUE(GameController::IsPlaying());
        ASSERT_TRUE(BowController::instance);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kDt);
    }

    Vector2 ToScreen(Vector2 world) const {
        return Camera::main()->WorldToScreen({world.x, world.y, 0.f}).xy();
    }
    // The frame belongs to the helper: a press, move or release has been handled when it returns,
    // and costs 1/64 s of game time.
    void Pointer(PointerEvent::Type type, Vector2 world) {
        engine.PushPointer({type, PointerDevice::Mouse, ToScreen(world)});
        engine.Frame(kDt);
    }
    void Press(Vector2 world) { Pointer(PointerEvent::Type::Down, world); }
    void Move(Vector2 world) { Pointer(PointerEvent::Type::Move, world); }
    void Release(Vector2 world) { Pointer(PointerEvent::Type::Up, world); }
    /// Press, drag to `to`, hold a few frames, release there.
    void Shoot(Vector2 from, Vector2 to, int holdFrames = 12) {
        Press(from);
        Move(to);
        Frames(holdFrames);
        Release(to);
    }

    BowController& bow() const { return *BowController::instance; }

private:
    std::filesystem::path dataDir_;
};
