/*
 * Shoots arrows in an otherwise empty scene and checks what a tagged box, a second arrow or free
 * flight does to them. A test copies arrows from the template, runs a frame so they start, then
 * releases one with a force of 6000. Time advances through Frames alone, so results depend on the
 * number of frames run and not on the wall clock. An arrow can be destroyed while a frame runs, so
 * it is held by a Ref, which turns false once the arrow is gone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/ArenaTemplates.h"
#include "content/BowTemplates.h"
#include "core/Engine.h"
#include "core/objects/GameTags.h"
#include "core/physics/Physics.h"
#include "core/render/Render.h"
#include "core/objects/Scene.h"
#include "core/time/GameTime.h"
#include "shooting/ArrowController.h"

namespace {

constexpr float kDt = 1.f / 64.f;

// An arrow shot level along +x from the origin towards a box at x 3.
class ArrowTest : public ::testing::Test {
protected:
    Engine engine;
    Ref<SceneObject> obstacle;

    void SetUp() override {
        GameTime::SetScale(1.f);
        RegisterArenaTemplates();
        RegisterBowTemplates();
        Scenes::Register("Empty", [] {});
        ASSERT_TRUE(engine.LoadFirstScene("Empty"));
    }

    Ref<ArrowController> MakeArrow(Vector3 at) {
        SceneObject* arrow = Copy(*Templates::Get("Arrow1"), at, Quaternion::identity());
        return Ref<ArrowController>(arrow->Find<ArrowController>());
    }

    void MakeObstacle(const std::string& tag) {
        SceneObject* box = SceneObject::Create("Obstacle");
        box->tag = tag;
        box->transform()->SetPosition({3.f, 0.f, 0.f});
        auto* collider = box->Add<BoxCollider>();
        // Centred on x 3, the box has its faces at 2.8 and 3.2 and reaches 1.5 up and down, so a
        // level shot that drops a little still meets it.
        collider->size = {0.4f, 3.f};
        collider->isTrigger = true;
        obstacle = box;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kDt);
    }
};

TEST_F(ArrowTest, ContactsFollowTheTagTable) {
    enum class Outcome { Passes, Gone, Sticks };
    struct Case { std::string tag; bool ghost; Outcome outcome; };
    // Of the tags tried in both modes, ghost mode changes the outcome for the blocker and the
    // shield; the cleaner and the targets' shield treat both kinds of arrow alike.
    const Case cases[] = {
        {GameTags::cCleanerTag, false, Outcome::Gone},      {GameTags::cCleanerTag, true, Outcome::Gone},
        {GameTags::targetsShieldTag, false, Outcome::Sticks}, {GameTags::targetsShieldTag, true, Outcome::Sticks},
        {GameTags::blockerTag, false, Outcome::Sticks},      {GameTags::blockerTag, true, Outcome::Passes},
        {GameTags::shieldTag, false, Outcome::Sticks},       {GameTags::shieldTag, true, Outcome::Passes},
        {GameTags::roadTag, false, Outcome::Passes},          {"Untagged", true, Outcome::Passes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag + (c.ghost ? " ghost" : " normal"));
        MakeObstacle(c.tag);
        Ref<ArrowController> arrow = MakeArrow({0.f, 0.f, 0.f});
        Frames(1);  // its Start
        arrow->inGhostMode = c.ghost;
        arrow->ReleaseArrow(6000.f);
        // 21 units/s: the front reaches the box within about 0.1 s.
        int frames = 0;
        // Ends on destruction, on a registered contact or after 40 frames (0.625 s). The Ref must
        // be asked first, because the flag cannot be read from an arrow that is gone.
        while (arrow && !arrow->triggerEntered && frames < 40) {
            Frames(1);
            ++frames;
        }
        switch (c.outcome) {
            case Outcome::Gone:
                EXPECT_FALSE(arrow);
                break;
            case Outcome::Sticks:
                ASSERT_TRUE(arrow);
                EXPECT_EQ(arrow->transform()->parent(), obstacle->transform());
                EXPECT_TRUE(arrow->mRigidbody2D->isKinematic());
                EXPECT_FALSE(arrow->collider2D->enabled());
                Frames(14);  // 0.22 s
                EXPECT_FALSE(arrow);
                break;
            case Outcome::Passes:
                ASSERT_TRUE(arrow);
                Frames(10);
                ASSERT_TRUE(arrow);
                // x 4 lies beyond the box's far face at 3.2, and 15 is well under the launch speed
                // of about 21, so the arrow crossed without being stopped or relaunched.
                EXPECT_GT(arrow->transform()->position().x, 4.f);
                EXPECT_EQ(arrow->transform()->parent(), nullptr);
                EXPECT_GT(arrow->mRigidbody2D->velocity().x, 15.f);
                break;
        }
        if (arrow) Destroy(arrow->sceneObject());
        Destroy(obstacle.get());
        // Runs a frame between the removals and the next case, which puts its box and arrow at the
        // same places.
        Frames(1);
    }
}

TEST_F(ArrowTest, TwoArrowsThatTouchIgnoreEachOther) {
    Ref<ArrowController> resting = MakeArrow({3.f, 0.f, 0.f});
    Ref<ArrowController> flying = MakeArrow({0.f, 0.f, 0.f});
    Frames(1);
    flying->ReleaseArrow(6000.f);
    // 12 frames are 0.1875 s, enough at about 21 units/s to carry the arrow past the resting one
    // at x 3.
    Frames(12);
    ASSERT_TRUE(resting);
    ASSERT_TRUE(flying);
    EXPECT_FALSE(flying->triggerEntered);
    EXPECT_FALSE(resting->triggerEntered);
    EXPECT_GT(flying->transform()->position().x, 4.f);
    EXPECT_EQ(resting->transform()->position(), Vector3(3.f, 0.f, 0.f));
}

TEST_F(ArrowTest, FlyingArrowPointsAlongItsPathAndGhostLookIsAppliedOnce) {
    Ref<ArrowController> arrow = MakeArrow({-5.f, 0.f, 0.f});
    arrow->transform()->SetRotation(Quaternion::AngleZ(40.f));
    Frames(1);
    arrow->inGhostMode = true;
    arrow->ReleaseArrow(6000.f);
    Frames(100);
    const Vector2 v = arrow->mRigidbody2D->velocity();
    EXPECT_LT(v.y, 0.f);  // past the top of its arc
    EXPECT_NEAR(arrow->mRigidbody2D->rotation(), std::atan2(v.y, v.x) * 57.29578f, 2.f);
    // A hundred frames have run since the release, so a look that dimmed the sprite again each
    // frame would have left the alpha far below 0.5.
    EXPECT_FLOAT_EQ(arrow->Find<SpriteRenderer>()->color.a, 0.5f);
}

}  // namespace
