// Scene transitions: the loading bar, the half-second fades, time scale 0.

#include <gtest/gtest.h>

#include <vector>

#include "content/Fade.h"
#include "content/UiKit.h"
#include "core/platform/Log.h"
#include "core/time/GameTime.h"
#include "core/ui/Ui.h"
#include "menus/FadeEffect.h"
#include "tests/core/objects/EngineFixture.h"

namespace {

constexpr Color kTint = Color(0.2f, 0.4f, 0.6f, 1.f);

class FadeTest : public EngineTest {
protected:
    void SetUp() override {
        Scenes::Register("Next", [] { SceneObject::Create("NextMarker"); });
    }
    void TearDown() override { GameTime::SetScale(1.f); }

    // A scene with the game's fade (tinted, so its colour can be followed)
    // and a behaviour that asks for the transition.
    void StartWithFade(bool withBar) {
        StartIn([this, withBar] {
            fade = BuildFade(UiKit::MakeCanvas("FadeCanvas", 100)->transform());
            fade->fadeImage->color = kTint;
            if (withBar) {
                fade->loadingBar->maxValue = 2.f;  // shows the jump to the bar's maximum
            } else {
                Destroy(fade->loadingBar->sceneObject());
                fade->loadingBar = nullptr;
            }
            caller = SceneObject::Create("Caller")->Add<Behaviour>();
        });
    }
    float alpha() const { return fade->fadeImage->color.a; }
    std::string scene() const { return engine.activeScene()->name(); }
    void Transition(const std::string& to = "Next") { caller->StartRoutine(fade->FadeInAsync(to)); }

    Ref<FadeEffect> fade;
    Ref<Behaviour> caller;
};

TEST_F(FadeTest, SceneStartClearsTheImageInHalfASecondKeepingItsColour) {
    StartWithFade(true);
    Frames(31);
    EXPECT_FLOAT_EQ(alpha(), 1.f / 32.f);
    Frames(1);
    EXPECT_FLOAT_EQ(alpha(), 0.f);
    Frames(10);
    const Color c = fade->fadeImage->color;
    EXPECT_EQ(Color(c.r, c.g, c.b, 1.f), kTint);
    EXPECT_FLOAT_EQ(c.a, 0.f);
}

TEST_F(FadeTest, BarFollowsTheLoadThenDarkeningTakesHalfASecondBeforeActivation) {
    StartWithFade(true);
    Frames(40);
    ASSERT_FALSE(fade->loadingBar->sceneObject()->isActive());
    Transition();
    EXPECT_TRUE(fade->loadingBar->sceneObject()->isActive());

    // The bar shows progress / 0.99 while below 0.9, then jumps to its maximum;
    // the screen stays clear meanwhile.
    std::vector<float> bar{fade->loadingBar->value};
    while (fade->loadingBar->value < 2.f) {
        EXPECT_FLOAT_EQ(alpha(), 0.f);
        Frames(1);
        if (bar.back() != fade->loadingBar->value) bar.push_back(fade->loadingBar->value);
    }
    ASSERT_EQ(bar.size(), 4u);
    EXPECT_FLOAT_EQ(bar[0], 0.f);
    EXPECT_NEAR(bar[1], 0.3f / 0.99f, 1e-5f);
    EXPECT_NEAR(bar[2], 0.6f / 0.99f, 1e-5f);
    EXPECT_FLOAT_EQ(bar[3], 2.f);

    // From the frame the bar is full: 32 frames of 1/64 s darken the screen,
    // with the colour kept; the next scene comes in after the last of them.
    for (int i = 1; i <= 32; ++i) {
        ASSERT_EQ(scene(), "TestScene") << "frame " << i;
        EXPECT_FLOAT_EQ(alpha(), float(i) / 32.f);
        EXPECT_FLOAT_EQ(fade->fadeImage->color.r, kTint.r);
        Frames(1);
    }
    EXPECT_EQ(scene(), "Next");
}

TEST_F(FadeTest, WithoutABarTheScreenDarkensAtOnceAndWaitsForTheSlowerOfFadeAndLoad) {
    struct Case {
        float dt;
        int framesToActivation;  // the fade (0.5 s) or the engine's three-frame load
    };
    for (const Case c : {Case{1.f / 64.f, 32}, Case{0.25f, 3}}) {
        StartWithFade(false);
        Frames(40, c.dt);
        Transition();
        EXPECT_FLOAT_EQ(alpha(), std::min(1.f, 2.f * c.dt)) << c.dt;
        int frames = 0;
        while (scene() == "TestScene" && frames < 100) {
            Frames(1, c.dt);
            ++frames;
        }
        EXPECT_EQ(frames, c.framesToActivation) << c.dt;
    }
}

TEST_F(FadeTest, TimeScaleZeroHoldsBothFades) {
    GameTime::SetScale(0.f);
    StartWithFade(false);
    Frames(100);
    EXPECT_FLOAT_EQ(alpha(), 1.f);  // still opaque at scene start
    GameTime::SetScale(1.f);
    Frames(40);
    ASSERT_FLOAT_EQ(alpha(), 0.f);

    GameTime::SetScale(0.f);
    Frames(1);  // the paused game's frames have no game time
    Transition();
    Frames(100);
    EXPECT_FLOAT_EQ(alpha(), 0.f);
    EXPECT_EQ(scene(), "TestScene");
    GameTime::SetScale(1.f);
    Frames(40);
    EXPECT_EQ(scene(), "Next");
}

TEST_F(FadeTest, UnknownSceneLeavesTheScreenUsable) {
    StartWithFade(true);
    Frames(40);
    Transition("NoSuchScene");
    Frames(60);
    EXPECT_FLOAT_EQ(alpha(), 0.f);
    EXPECT_EQ(scene(), "TestScene");
    EXPECT_FALSE(fade->isLoading());
    Transition();
    Frames(60);
    EXPECT_EQ(scene(), "Next");
}

// A double press on a button that changes scene: the second press finds its
// fade busy and does nothing, quietly, wherever the first one has got to.
TEST_F(FadeTest, ASecondTransitionWhileOneRunsDoesNothing) {
    Scenes::Register("Other", [] { SceneObject::Create("OtherMarker"); });
    StartWithFade(true);
    Frames(40);
    Log::StartCapture();
    Transition();
    for (int frame = 0; frame < 40 && scene() == "TestScene"; ++frame) {
        Transition("Other");
        EXPECT_TRUE(fade->isLoading());
        Frames(1);
    }
    EXPECT_TRUE(Log::captured().empty());
    Log::StopCapture();
    EXPECT_EQ(scene(), "Next");
}

TEST_F(FadeTest, ATransitionWhoseCallerStopsFreesTheFade) {
    StartWithFade(false);
    Frames(40);
    Transition();
    Frames(3);
    caller->sceneObject()->SetActive(false);
    EXPECT_FALSE(fade->isLoading());
}

}  // namespace
