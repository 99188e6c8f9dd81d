#pragma once
// A fresh engine per test and small helpers for bodies and trigger contacts.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/objects/SceneObject.h"
#include "core/physics/Physics.h"
#include "core/physics/PhysicsWorld.h"
#include "core/objects/Scene.h"
#include "core/time/GameTime.h"

// Notes every trigger contact as "self>other" and runs an optional reaction.
class TriggerLog final : public Behaviour {
public:
    std::vector<std::string>* log = nullptr;
    std::function<void(TriggerLog&, Collider&)> onTrigger;

    void OnTriggerContact(Collider& other) override {
        if (log) log->push_back(name() + ">" + other.name());
        if (onTrigger) onTrigger(*this, other);
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    void StartIn(std::function<void()> build) {
        Scenes::Register("PhysicsScene", std::move(build));
        ASSERT_TRUE(engine.LoadFirstScene("PhysicsScene"));
    }
    /// Runs frames of exactly one fixed step each.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(GameTime::physicsStep());
    }
    SceneObject* Find(const std::string& name) { return engine.activeScene()->Find(name); }

    /// An object at `pos` with a box collider and, unless static, a body.
    SceneObject* Box(const std::string& name, Vector3 pos, bool trigger,
                    BodyType type = BodyType::Static, bool withBody = false) {
        SceneObject* go = SceneObject::Create(name);
        go->transform()->SetPosition(pos);
        if (withBody || type != BodyType::Static) {
            auto* rb = go->Add<RigidBody>();
            rb->SetBodyType(type);
        }
        go->Add<BoxCollider>()->isTrigger = trigger;
        go->Add<TriggerLog>()->log = &log;
        return go;
    }

    std::vector<std::string> log;  // outlives the engine
    Engine engine;
};
