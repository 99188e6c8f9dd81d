#pragma once
// A fresh engine per test with a scene built by the test; optionally an
// offscreen backend whose pixels the test reads.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Render.h"
#include "core/Scene.h"
#include "core/UI.h"
#include "core/headless/HeadlessBackend.h"

class RenderTest : public ::testing::Test {
public:
    /// A flat rectangle of one colour, w x h px.
    static std::shared_ptr<const Sprite> Box(const std::string& fill, int w = 100, int h = 100) {
        const std::string W = std::to_string(w), H = std::to_string(h);
        return Sprite::FromSvg("test/box" + fill + W + "x" + H,
                               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + W + "\" height=\"" + H +
                                   "\"><rect width=\"" + W + "\" height=\"" + H + "\" fill=\"" + fill +
                                   "\"/></svg>");
    }

protected:
    static constexpr float kFrame = 1.f / 64.f;

    void TearDown() override { UISystem::Reset(); }

    /// A screen of w x h without drawing.
    void StartIn(int w, int h, std::function<void()> build) {
        engine.SetScreenSize(w, h);
        Load(std::move(build));
    }
    /// A screen of w x h drawn offscreen.
    void StartDrawnIn(int w, int h, std::function<void()> build) {
        auto b = std::make_unique<HeadlessBackend>(w, h);
        ASSERT_TRUE(b->ok()) << b->error();
        backend = b.get();
        engine.SetBackend(std::move(b));
        Load(std::move(build));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kFrame);
    }

    static GameObject* MakeCamera(float size = 5.f, Vector3 pos = {0.f, 0.f, -10.f}) {
        GameObject* go = GameObject::Create("Main Camera");
        go->tag = "MainCamera";
        go->transform()->SetPosition(pos);
        go->AddComponent<Camera>()->orthographicSize = size;
        return go;
    }
    static GameObject* MakeCanvas() {
        GameObject* go = GameObject::Create("Canvas");
        go->AddComponent<Canvas>();
        return go;
    }
    static RectTransform* MakeRect(const std::string& name, Transform* parent) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetParent(parent, false);
        return go->AddComponent<RectTransform>();
    }

    Engine engine;
    HeadlessBackend* backend = nullptr;  // owned by the engine

private:
    void Load(std::function<void()> build) {
        SceneManager::Register("RenderTestScene", std::move(build));
        ASSERT_TRUE(engine.LoadFirstScene("RenderTestScene"));
    }
};
