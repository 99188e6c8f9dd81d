#pragma once
// A fresh engine per test, with a scene of the test's own making.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/objects/SceneObject.h"
#include "core/objects/Scene.h"
#include "core/time/GameTime.h"

// Records the lifecycle calls it receives, as "name:Call".
class Recorder : public Behaviour {
public:
    Recorder() = default;
    Recorder(std::vector<std::string>* l, std::string t) : log(l), tagName(std::move(t)) {}
    std::vector<std::string>* log = nullptr;
    std::string tagName;
    std::function<void(Recorder&)> onCreate;  // capture no scene pointers
    std::function<void(Recorder&)> onTick;

    void OnCreate() override { Note("OnCreate"); if (onCreate) onCreate(*this); }
    void OnEnabled() override { Note("OnEnabled"); }
    void OnFirstTick() override { Note("OnFirstTick"); }
    void OnPhysicsStep() override { Note("OnPhysicsStep"); }
    void OnTick() override { Note("OnTick"); if (onTick) onTick(*this); }
    void OnLateTick() override { Note("OnLateTick"); }
    void OnDisabled() override { Note("OnDisabled"); }
    void OnDestroyed() override { Note("OnDestroyed"); }
    void OnAppPause(bool p) override { Note(p ? "Pause" : "Resume"); }

private:
    void Note(const char* what) {
        if (log) log->push_back(tagName + ":" + what);
    }
};

class EngineTest : public ::testing::Test {
protected:
    // Frames of 1/64 s are exact in binary, so sums of them are too.
    static constexpr float kFrame = 1.f / 64.f;

    void StartIn(std::function<void()> build) {
        Scenes::Register("TestScene", std::move(build));
        ASSERT_TRUE(engine.LoadFirstScene("TestScene"));
    }
    void Frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }

    std::vector<std::string> log;  // outlives the engine: teardown still logs
    Engine engine;
};
