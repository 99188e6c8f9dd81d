#pragma once
// A fresh engine per test with a scene built by the test; optionally an
// offscreen backend whose pixels the test reads.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/Engine.h"
#include "core/objects/SceneObject.h"
#include "core/render/Render.h"
#include "core/objects/Scene.h"
#include "core/ui/Ui.h"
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

    void TearDown() override { UiSystem::Reset(); }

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

    static SceneObject* MakeCamera(float size = 5.f, Vector3 pos = {0.f, 0.f, -10.f}) {
        SceneObject* go = SceneObject::Create("Main Camera");
        go->tag = Camera::mainTag;
        go->transform()->SetPosition(pos);
        go->Add<Camera>()->orthographicSize = size;
        return go;
    }
    static SceneObject* MakeCanvas() {
        SceneObject* go = SceneObject::Create("Canvas");
        go->Add<Canvas>();
        return go;
    }
    static UiRect* MakeRect(const std::string& name, Transform* parent) {
        SceneObject* go = SceneObject::Create(name);
        go->transform()->SetParent(parent, false);
        return go->Add<UiRect>();
    }

    Engine engine;
    HeadlessBackend* backend = nullptr;  // owned by the engine

private:
    void Load(std::function<void()> build) {
        Scenes::Register("RenderTestScene", std::move(build));
        ASSERT_TRUE(engine.LoadFirstScene("RenderTestScene"));
    }
};
