// Animation state machines driven by fixed frames of 1/64 s.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/animation/Animator.h"
#include "core/Engine.h"
#include "core/input/Input.h"
#include "core/render/Render.h"
#include "core/objects/Scene.h"
#include "core/time/GameTime.h"

namespace {
constexpr float kFrame = 1.f / 64.f;

std::shared_ptr<AnimationClip> Clip(const std::string& name, float length, bool loop) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    clip->length = length;
    clip->loop = loop;
    return clip;
}

// An empty path aims the curve at the animated object itself. Otherwise the path names a child
// below it, such as "Wing".
Curve MakeCurve(AnimProperty p, std::vector<Keyframe> keys, std::string path = "") {
    Curve c;
    c.path = std::move(path);
    c.property = p;
    c.keys = std::move(keys);
    return c;
}

class AnimatorTest : public ::testing::Test {
protected:
    // Builds a scene with one animated object (and a child "Wing") and starts it.
    void Start(std::shared_ptr<AnimatorGraph> controller) {
        // The lambda holds its own shared pointer, so the graph stays alive for as long as the
        // builder is registered.
        Scenes::Register("AnimScene", [controller] {
            SceneObject* go = SceneObject::Create("Animated");
            SceneObject* wing = SceneObject::Create("Wing");
            wing->transform()->SetParent(go->transform(), false);
            wing->Add<SpriteRenderer>();
            // The graph is handed over while the scene is being built, before the first frame
            // plays anything.
            go->Add<Animator>()->controller = controller;
        });
        ASSERT_TRUE(engine.LoadFirstScene("AnimScene"));
        object = engine.activeScene()->Find("Animated");
        animator = object->Find<Animator>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kFrame);
    }
    float x() const { return object->transform()->localPosition().x; }

    std::vector<std::string> calls;  // outlives the engine
    Engine engine;
    SceneObject* object = nullptr;
    Animator* animator = nullptr;
};

// A controller with one state playing `clip`.
std::shared_ptr<AnimatorGraph> OneState(std::shared_ptr<AnimationClip> clip) {
    auto c = std::make_shared<AnimatorGraph>();
    // The empty last field is the list of transitions, so this state is never left.
    c->states.push_back({"Main", std::move(clip), {}});
    return c;
}
}  // namespace

TEST(Curve, EvaluatesEachEaseAndHoldsBeyondItsEnds) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    } cases[] = {
        {Ease::Linear, 0.25f, 2.5f}, {Ease::Linear, -1.f, 0.f}, {Ease::Linear, 5.f, 10.f},
        {Ease::InOut, 0.25f, 1.5625f}, {Ease::InOut, 0.5f, 5.f},
        {Ease::Step, 0.99f, 0.f},     {Ease::Step, 1.f, 10.f},
    };
    for (const Case& c : cases) {
        // Keys are time, value and ease, and the ease shapes the stretch that starts at its key.
        // InOut gives 3t² - 2t³: at 0.25 that is 0.1875 - 0.03125 = 0.15625, times 10 is 1.5625.
        // Step keeps 0 right up to the second key. Times outside the keys take the nearest end
        // value.
        Curve curve = MakeCurve(AnimProperty::PositionX, {{0.f, 0.f, c.ease}, {1.f, 10.f, Ease::Linear}});
        EXPECT_NEAR(curve.Evaluate(c.t), c.expected, 1e-5f) << "ease " << int(c.ease) << " at " << c.t;
    }
    // A curve without keys evaluates to zero.
    EXPECT_EQ(Curve{}.Evaluate(0.5f), 0.f);
}

TEST_F(AnimatorTest, AppliesPositionRotationScaleAndChildColour) {
    auto clip = Clip("Pose", 1.f, false);
    // Keys without an ease are linear. The last curve's path matches no child, and the other four
    // must still be applied.
    clip->curves = {MakeCurve(AnimProperty::PositionX, {{0.f, 0.f}, {1.f, 4.f}}),
                    MakeCurve(AnimProperty::RotationZ, {{0.f, 0.f}, {1.f, 90.f}}),
                    MakeCurve(AnimProperty::ScaleY, {{0.f, 1.f}, {1.f, 3.f}}),
                    MakeCurve(AnimProperty::ColorA, {{0.f, 1.f}, {1.f, 0.f}}, "Wing"),
                    MakeCurve(AnimProperty::PositionY, {{0.f, 7.f}}, "Missing/Part")};
    Start(OneState(clip));
    Frames(32);  // half a second
    // Half way through each curve: 0 to 4 gives 2, 0 to 90 degrees gives 45, scale 1 to 3 gives 2,
    // and alpha 1 to 0 gives 0.5.
    EXPECT_NEAR(x(), 2.f, 1e-4f);
    EXPECT_NEAR(object->transform()->localRotation().angleZ(), 45.f, 1e-3f);
    EXPECT_NEAR(object->transform()->localScale().y, 2.f, 1e-4f);
    EXPECT_NEAR(object->transform()->FindChild("Wing")->sceneObject()->Find<SpriteRenderer>()->color.a, 0.5f, 1e-4f);
}

TEST_F(AnimatorTest, LoopEventsFireOncePerPassEvenWhenAFrameSkipsOverThem) {
    auto clip = Clip("Flap", 0.5f, true);
    clip->events.push_back({0.f, [this](SceneObject&) { calls.push_back("start"); }});
    clip->events.push_back({0.25f, [this](SceneObject& go) { calls.push_back(go.name); }});
    Start(OneState(clip));
    // An event at time 0 fires on the first frame. The one at 0.25 must wait, since 15/64 is still
    // short of it.
    Frames(15);  // 0.234 s
    EXPECT_EQ(calls, std::vector<std::string>{"start"});
    Frames(1);  // 0.25 s
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "Animated"}));
    Frames(16);  // 0.5 s: the second pass begins
    EXPECT_EQ(calls.size(), 3u);
    // One long frame crosses several passes, and each crossing counts. Two starts were heard
    // before and two are added, one middle was heard and three are added, so both come to four.
    engine.Frame(1.25f);  // to 1.75 s: starts at 1.0 and 1.5, middles at 0.75, 1.25 and 1.75
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "start"), 4);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Animated"), 4);
}

TEST_F(AnimatorTest, OneShotEndEventFiresOnceAndThePoseHoldsAtTheEnd) {
    auto clip = Clip("Burst", 0.5f, false);
    clip->curves = {MakeCurve(AnimProperty::PositionX, {{0.f, 0.f}, {0.5f, 1.f}})};
    clip->events.push_back({0.5f, [this](SceneObject&) { calls.push_back("end"); }});
    Start(OneState(clip));
    // The step would reach 2 s, but the clip time stops at its length of 0.5. The end event is
    // passed once on the way, and the ten frames after it must not fire it again.
    engine.Frame(2.f);  // far past the end in one step
    Frames(10);
    EXPECT_EQ(calls, std::vector<std::string>{"end"});
    EXPECT_FLOAT_EQ(x(), 1.f);
    EXPECT_FLOAT_EQ(animator->stateTime(), 0.5f);
}

TEST_F(AnimatorTest, SpeedZeroAndTimeScaleZeroFreezeTheClip) {
    auto clip = Clip("Move", 1.f, true);
    clip->curves = {MakeCurve(AnimProperty::PositionX, {{0.f, 0.f}, {1.f, 1.f}})};
    clip->events.push_back({0.5f, [this](SceneObject&) { calls.push_back("half"); }});
    Start(OneState(clip));
    Frames(16);
    const float frozen = x();
    animator->speed = 0.f;
    // A full second at speed 0. At normal speed it would have passed the event at 0.5.
    Frames(64);
    EXPECT_FLOAT_EQ(x(), frozen);
    EXPECT_TRUE(calls.empty());

    animator->speed = 2.f;
    Frames(8);  // 0.25 + 2 * 0.125 = 0.5 s of clip
    EXPECT_NEAR(x(), 0.5f, 1e-5f);
    // Landing exactly on the event's time counts as reaching it.
    EXPECT_EQ(calls.size(), 1u);

    GameTime::SetScale(0.f);
    Frames(64);
    EXPECT_NEAR(x(), 0.5f, 1e-5f);
    // The scale is set through a static call, so it is put back instead of being left at zero for
    // later tests.
    GameTime::SetScale(1.f);
}

TEST_F(AnimatorTest, AQuietLoopFinishesItsPassAndRestsUntilThePointerMoves) {
    auto clip = Clip("Float", 1.f, true);
    clip->curves = {MakeCurve(AnimProperty::PositionX, {{0.f, 0.f}, {1.f, 1.f}})};
    Start(OneState(clip));
    animator->settleAfter = 1.5f;
    // 112 frames make 1.75 s. The limit of 1.5 s was passed in the middle of the second pass, but
    // rest begins only when a pass ends, so x is at 0.75 of the way.
    Frames(64 + 48);  // quiet for 1.75 s: the pass under way still plays
    EXPECT_FALSE(animator->settled());
    EXPECT_NEAR(x(), 0.75f, 1e-4f);
    // 128 frames in all, exactly 2 s and the end of the second pass.
    Frames(16);  // the pass ends: back at the first pose, and it stays there
    EXPECT_TRUE(animator->settled());
    EXPECT_FLOAT_EQ(x(), 0.f);
    Frames(64 * 3);
    EXPECT_FLOAT_EQ(x(), 0.f);

    engine.PushPointer({PointerEvent::Type::Move, PointerDevice::Mouse, {10.f, 10.f}});
    Frames(16);
    EXPECT_FALSE(animator->settled());
    // 16 frames of play would give 0.25. The lower bound leaves room for a few frames spent on
    // waking up.
    EXPECT_GT(x(), 0.2f);
    // Events keep it playing: a move every second never lets it rest.
    for (int s = 0; s < 4; ++s) {
        engine.PushPointer({PointerEvent::Type::Move, PointerDevice::Mouse, {float(s), 0.f}});
        Frames(64);
        EXPECT_FALSE(animator->settled());
    }
    animator->settleAfter = 0.f;  // never rests
    // Five seconds without a pointer event, well past the earlier limit of 1.5 s.
    Frames(64 * 5);
    EXPECT_FALSE(animator->settled());
}

TEST_F(AnimatorTest, BooleanTransitionsSwitchStatesAndWaitForAOneShotEndWhenAsked) {
    // Each clip holds one constant x, namely 0, 5 or 9, so the pose alone tells which state is
    // playing.
    auto idle = Clip("Idle", 1.f, true);
    idle->curves = {MakeCurve(AnimProperty::PositionX, {{0.f, 0.f}})};
    auto shake = Clip("Shake", 1.f, true);
    shake->curves = {MakeCurve(AnimProperty::PositionX, {{0.f, 5.f}})};
    auto hit = Clip("Hit", 0.5f, false);
    hit->curves = {MakeCurve(AnimProperty::PositionX, {{0.f, 9.f}})};
    auto c = std::make_shared<AnimatorGraph>();
    c->parameters = {{"IsShaking", false}, {"Hit", false}};
    // A transition lists the target state, the parameter, the value it must have, and whether to
    // wait for the clip to end. Only the way out of "Hit" waits.
    c->states = {{"Idle", idle, {{"Shake", "IsShaking", true, false}, {"Hit", "Hit", true, false}}},
                 {"Shake", shake, {{"Idle", "IsShaking", false, false}}},
                 {"Hit", hit, {{"Idle", "Hit", false, true}}}};
    Start(c);
    Frames(2);
    EXPECT_EQ(animator->currentState(), "Idle");

    animator->SetBool("IsShaking", true);
    Frames(1);
    EXPECT_EQ(animator->currentState(), "Shake");
    // The frame that switches state also applies the new state's pose, so the old one is not shown
    // for an extra frame.
    EXPECT_FLOAT_EQ(x(), 5.f);
    animator->SetBool("IsShaking", false);
    Frames(1);
    EXPECT_EQ(animator->currentState(), "Idle");

    animator->SetBool("Hit", true);
    Frames(1);
    EXPECT_EQ(animator->currentState(), "Hit");
    animator->SetBool("Hit", false);
    // Hit lasts 32 frames. With the frame that entered it, at most 31 have been played here, and
    // the three further down take it past the end.
    Frames(30);  // the one-shot is not over yet: its way out waits
    EXPECT_EQ(animator->currentState(), "Hit");
    Frames(3);
    EXPECT_EQ(animator->currentState(), "Idle");
}

TEST_F(AnimatorTest, DisablingLeavesThePoseAndEnablingRestartsTheDefaultState) {
    auto clip = Clip("Move", 1.f, true);
    clip->curves = {MakeCurve(AnimProperty::PositionX, {{0.f, 0.f}, {1.f, 1.f}})};
    Start(OneState(clip));
    Frames(32);
    animator->SetEnabled(false);
    const float held = x();
    Frames(16);
    EXPECT_FLOAT_EQ(x(), held);
    EXPECT_NEAR(held, 0.5f, 1e-5f);

    animator->SetEnabled(true);
    Frames(1);
    // One frame into the clip again. Going on from the held pose would give about 0.516 instead.
    EXPECT_NEAR(x(), kFrame, 1e-5f);
}

TEST_F(AnimatorTest, AnEventThatDestroysItsObjectRemovesItAtTheEndOfTheFrame) {
    auto clip = Clip("Effect", 0.25f, false);
    // The object is destroyed from inside its own animator's update, so the removal has to wait
    // until the frame is over.
    clip->events.push_back({0.25f, [](SceneObject& go) { Destroy(&go); }});
    Start(OneState(clip));
    // The raw pointer in the fixture says nothing about destruction, while a Ref turns false.
    const Ref<SceneObject> ref(object);
    Frames(15);
    EXPECT_TRUE(ref);
    Frames(1);
    EXPECT_FALSE(ref);
}
