/*
 * Checks the target and the bird on it: ring scores, what becomes of an arrow and its head, the
 * bird's end and its effect, shields, and the slow and freeze powers. SetUp builds a holder with
 * the target as its child, and the bird and a hidden shield as children of the target. The tests
 * shoot arrows with ShootAt, run frames until something is hit and read gold and centre hits from
 * the GameController. Powers are switched through static flags, which need a frame to reach the
 * objects.
 */
#include <string>

#include "arena/AnimController.h"
#include "core/animation/Animator.h"
#include "data/PlayOptions.h"
#include "tests/shooting/LevelFixture.h"

namespace {

TEST(RingTable, BoundsAreStrictOnBothSides) {
    struct Case { float y; int gold; };
    // A height right on a bound belongs to no ring: 0.18 is too far out for the 10 and not far
    // enough for the 8, so it earns 0. The same holds at 0.37, 0.57 and 0.73, above and below the
    // middle.
    for (const Case c : {Case{0.f, 10}, Case{0.1f, 10}, Case{-0.1799f, 10}, Case{0.18f, 0}, Case{-0.18f, 0},
                         Case{-0.2f, 8}, Case{0.3699f, 8}, Case{0.37f, 0}, Case{0.5f, 6}, Case{-0.57f, 0},
                         Case{-0.6f, 4}, Case{0.7299f, 4}, Case{0.73f, 0}, Case{-0.73f, 0}, Case{0.8f, 0}})
        EXPECT_EQ(TargetController::RingGold(c.y), c.gold) << "y " << c.y;
}

// A still target at (3, 0) and arrows shot level at it from x 0.
class TargetTest : public LevelFixture {
protected:
    Ref<SceneObject> holder;
    Ref<TargetController> target;
    Ref<SceneObject> bird;

    void SetUp() override {
        LevelFixture::SetUp();
        extra = [this] {
            // The holder carries the Animator whose speed the target's powers change, and moving
            // it moves the target with everything attached.
            SceneObject* h = SceneObject::Create("TargetHolder");
            h->transform()->SetPosition({3.f, 0.f, 0.f});
            h->Add<Animator>();  // no clip: holds the pose, takes speeds
            SceneObject* t = Copy(*Templates::Get("Target"), h->transform());
            SceneObject* b = Copy(*Templates::Get("Bird"), t->transform());
            b->transform()->SetLocalPosition({0.f, 0.99f, 0.f});
            // The bird reports a hit to its target through this link, so it has to be set before
            // an arrow arrives.
            b->Find<AnimalController>()->targetController = t->Find<TargetController>();
            SceneObject* shield = Copy(*Templates::Get("TargetShield"), t->transform());
            shield->SetActive(false);
            t->Find<TargetController>()->targetShileds.push_back(shield);
            holder = h;
            target = t->Find<TargetController>();
            bird = b;
        };
        LoadLevel(10);
    }

    // An arrow whose tip starts at x 0, height y, shot level to the right.
    Ref<ArrowController> ShootAt(float y) {
        // The arrow's position lies 1.48 behind its tip, hence -1.48 for a tip at 0.
        SceneObject* arrow = Copy(*Templates::Get("Arrow1"), Vector3{-1.48f, y, 0.f}, Quaternion::identity());
        Ref<ArrowController> controller(arrow->Find<ArrowController>());
        Frames(1);
        controller->ReleaseArrow(6000.f);
        return controller;
    }
    // An arrow counts as having hit once it has become a child of the target. The wait also ends
    // after 30 frames or when the arrow is gone, so the caller has to check which it was. Hits on
    // the bird or the shield don't make that parent link and need loops of their own.
    void FramesUntilHit(const Ref<ArrowController>& arrow) {
        for (int i = 0; i < 30 && arrow && arrow->transform()->parent() != target->transform(); ++i) Frames(1);
    }
};

TEST_F(TargetTest, AHitScoresItsRingAndLeavesTheHeadInTheTarget) {
    // Without gravity the head arrives at the height it was shot at.
    const Vector2 gravity = Physics::gravity();
    Physics::SetGravity({0.f, 0.f});
    struct Case { float y; int gold; int centre; };
    // Running totals, because the shots share one game: gold goes 10, 18, 24, 28, 28 while the
    // centre count stays at 1 after the first shot.
    int gold = 0, centre = 0;
    for (const Case c : {Case{0.1f, 10, 1}, Case{-0.2f, 8, 0}, Case{0.5f, 6, 0}, Case{-0.6f, 4, 0}, Case{0.8f, 0, 0}}) {
        Ref<ArrowController> arrow = ShootAt(c.y);
        FramesUntilHit(arrow);
        ASSERT_TRUE(arrow) << "y " << c.y;
        // Taken while the arrow still exists, since the head outlives it and could not be reached
        // through it later.
        Ref<SceneObject> head = arrow->head;
        EXPECT_EQ(arrow->transform()->parent(), target->transform()) << "y " << c.y;
        EXPECT_EQ(arrow->mRigidbody2D->bodyType(), BodyType::Static);
        EXPECT_FALSE(arrow->collider2D->enabled());
        gold += c.gold;
        centre += c.centre;
        EXPECT_EQ(GameController::instance->goldEarned, gold) << "y " << c.y;
        EXPECT_EQ(GameController::instance->centerShoot, centre) << "y " << c.y;
        Frames(11);  // 0.17 s: still there
        EXPECT_TRUE(arrow);
        Frames(3);
        EXPECT_FALSE(arrow) << "y " << c.y;
        ASSERT_TRUE(head);
        EXPECT_EQ(head->transform()->parent(), target->transform());
    }
    // The heads ride with the target.
    Transform* head = target->transform()->GetChild(target->transform()->childCount() - 1);
    const float before = head->position().y;
    holder->transform()->SetPosition({3.f, 1.f, 0.f});
    // No frame runs after the move, so the head's position has to follow from its parents
    // directly.
    EXPECT_NEAR(head->position().y - before, 1.f, 1e-4f);
    Physics::SetGravity(gravity);
}

TEST_F(TargetTest, ABirdHitRemovesTheArrowAndEndsTheGameAtOnce) {
    // 0.99 is the bird's height on the target, above the outermost ring, which ends at 0.73.
    Ref<ArrowController> arrow = ShootAt(0.99f);
    for (int i = 0; i < 30 && arrow; ++i) Frames(1);
    EXPECT_FALSE(arrow);
    EXPECT_EQ(GameController::instance->state(), GameController::GState::OVER);
    EXPECT_EQ(GameController::instance->goldEarned, 0);
    // Without a second-chance offer the bird goes at once and its effect
    // takes its place, then removes itself at the end of its clip.
    Frames(1);
    EXPECT_FALSE(bird);
    Transform* effect = target->transform()->FindChild("BirdKillEffect");
    ASSERT_NE(effect, nullptr);
    // Held as a Ref because the effect destroys itself; the raw pointer could not tell.
    Ref<SceneObject> effectRef(effect->sceneObject());
    target->BirdKillEffect();  // a second call shows nothing more
    Frames(1);
    int effects = 0;
    for (Transform* child : target->transform()->children()) effects += child->sceneObject()->name == "BirdKillEffect";
    EXPECT_EQ(effects, 1);
    Frames(40);  // 0.625 s: past the end of the puff
    EXPECT_FALSE(effectRef);
}

TEST_F(TargetTest, AHitBirdGoesWithItsEffectShownOnce) {
    // Counts the effects among the target's children by name, so a second one would show as 2.
    auto effects = [this] {
        int n = 0;
        for (Transform* child : target->transform()->children()) n += child->sceneObject()->name == "BirdKillEffect";
        return n;
    };
    // Two arrows reach the bird in one frame: both report it before it is gone.
    target->BirdKilled(bird.get());
    target->BirdKillEffect();
    target->BirdKillEffect();
    // Counted before a frame has passed, while the hit bird may still exist, and again once it is
    // gone.
    EXPECT_EQ(effects(), 1);
    Frames(1);
    EXPECT_FALSE(bird);
    EXPECT_EQ(effects(), 1);
}

TEST_F(TargetTest, UnderTheTargetsShieldABirdLetsArrowsThrough) {
    AnimalController::inShield = true;
    Frames(1);
    Ref<ArrowController> arrow = ShootAt(0.99f);
    Frames(20);
    ASSERT_TRUE(arrow);
    // Beyond x 3, where the target stands, so the arrow has flown past the bird and not merely
    // failed to reach it yet.
    EXPECT_GT(arrow->transform()->position().x, 3.f);
    EXPECT_TRUE(bird);
    EXPECT_TRUE(GameController::IsPlaying());
    // The flag is static and outlives this level's objects. Clearing it also shows that the bird's
    // collider comes back a frame later.
    AnimalController::inShield = false;
    Frames(1);
    EXPECT_TRUE(bird->Find<AnimalController>()->collider2D->enabled());
}

TEST_F(TargetTest, TheTargetsShieldShowsTheBubbleThatEvenAGhostSticksIn) {
    TargetController::inShield = true;
    Frames(1);
    ASSERT_TRUE(target->targetShileds[0]->isActive());
    Ref<ArrowController> arrow = ShootAt(0.f);
    arrow->inGhostMode = true;
    // The arrow becomes a child of the shield and not of the target, so FramesUntilHit would miss
    // this hit; triggerEntered marks it instead. At height 0 the same shot would earn 10 gold
    // without the shield.
    for (int i = 0; i < 20 && arrow && !arrow->triggerEntered; ++i) Frames(1);
    ASSERT_TRUE(arrow);
    EXPECT_EQ(arrow->transform()->parent(), target->targetShileds[0]->transform());
    EXPECT_EQ(GameController::instance->goldEarned, 0);
    TargetController::inShield = false;
    Frames(1);
    EXPECT_FALSE(target->targetShileds[0]->isActive());
}

TEST_F(TargetTest, PowerFollowersApplyTheLastChangedFlag) {
    Animator* targetAnimator = holder->Find<Animator>();
    Animator* birdAnimator = bird->Find<Animator>();  // followed by the wing
    struct Step { bool slow; bool freeze; float speed; };
    // Every step changes exactly one flag, and that change alone sets the speed. In step 3 freeze
    // ends and the speed returns to 1 although slow motion is still on; in step 6 slow motion
    // begins and gives 0.5 although freeze is still on. A follower that worked the speed out from
    // both flags would fail here.
    for (const Step s : {Step{true, false, 0.5f}, Step{true, true, 0.f}, Step{true, false, 1.f},
                         Step{false, false, 1.f}, Step{false, true, 0.f}, Step{true, true, 0.5f},
                         Step{true, false, 1.f}}) {
        // Target and bird follow separate pairs of flags, so both pairs are set alike.
        TargetController::inSlowMotion = BShController::inSlowMotion = s.slow;
        TargetController::inFreeze = BShController::inFreeze = s.freeze;
        Frames(1);
        EXPECT_FLOAT_EQ(targetAnimator->speed, s.speed) << "slow " << s.slow << " freeze " << s.freeze;
        EXPECT_FLOAT_EQ(birdAnimator->speed, s.speed) << "slow " << s.slow << " freeze " << s.freeze;
    }
}

// High-contrast rings are a picture on the same bounds: the board follows the
// option at once, either way, and scores as before.
TEST_F(TargetTest, TheBoardFollowsTheRingPaletteOptionAndScoresAlike) {
    auto* board = target->Find<SpriteRenderer>();
    // Kept to compare with later: the option must swap the sprite, and dropping it must bring back
    // this very one.
    const auto usual = board->sprite;
    PlayOptions::ForRun(PlayOptions{.highContrast = true});
    Frames(1);
    EXPECT_NE(board->sprite, usual);
    EXPECT_EQ(board->sprite->pixelSize(), usual->pixelSize());  // the same bounds
    const Ref<ArrowController> arrow = ShootAt(0.f);
    FramesUntilHit(arrow);
    EXPECT_EQ(GameController::instance->centerShoot, 1);
    // An empty value drops the override set above, so the board returns to its usual rings.
    PlayOptions::ForRun(std::nullopt);
    Frames(1);
    EXPECT_EQ(board->sprite, usual);
}

}  // namespace
