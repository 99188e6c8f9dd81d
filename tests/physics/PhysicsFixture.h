#pragma once
// A fresh engine per test and small helpers for bodies and trigger contacts.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Physics2D.h"
#include "core/PhysicsWorld.h"
#include "core/Scene.h"
#include "core/Time.h"

// Notes every trigger contact as "self>other" and runs an optional reaction.
class TriggerLog final : public Behaviour {
public:
    std::vector<std::string>* log = nullptr;
    std::function<void(TriggerLog&, Collider2D&)> onTrigger;

    void OnTriggerEnter2D(Collider2D& other) override {
        if (log) log->push_back(name() + ">" + other.name());
        if (onTrigger) onTrigger(*this, other);
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    void StartIn(std::function<void()> build) {
        SceneManager::Register("PhysicsScene", std::move(build));
        ASSERT_TRUE(engine.LoadFirstScene("PhysicsScene"));
    }
    /// Runs frames of exactly one fixed step each.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(Time::fixedDeltaTime());
    }
    GameObject* Find(const std::string& name) { return engine.activeScene()->Find(name); }

    /// An object at `pos` with a box collider and, unless static, a body.
    GameObject* Box(const std::string& name, Vector3 pos, bool trigger,
                    RigidbodyType2D type = RigidbodyType2D::Static, bool withBody = false) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(pos);
        if (withBody || type != RigidbodyType2D::Static) {
            auto* rb = go->AddComponent<Rigidbody2D>();
            rb->SetBodyType(type);
        }
        go->AddComponent<BoxCollider2D>()->isTrigger = trigger;
        go->AddComponent<TriggerLog>()->log = &log;
        return go;
    }

    std::vector<std::string> log;  // outlives the engine
    Engine engine;
};
