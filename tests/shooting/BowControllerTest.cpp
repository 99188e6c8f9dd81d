/*
 * Plays the bow through pointer events in a running level and checks the drag, the pull, the turn,
 * the shot and the arrow budget. A press opens a drag, moves pull the arrow back and turn the bow,
 * and the release shoots and puts the next arrow on the bow if the budget has one. The current
 * arrow and the controllers are reached through statics, so a test that follows a shot must take
 * its Ref before the release replaces it.
 */
#include <cmath>

#include "tests/shooting/LevelFixture.h"

namespace {

class BowTest : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        LoadLevel(10);
    }
    float BowAngle() const { return bow().transform()->localRotation().angleZ(); }
    // Reads the arrow that is current at the moment of the call; pulling back to the left makes
    // the value negative.
    float ArrowLocalX() const { return BowController::curretArrow->transform()->localPosition().x; }
};

TEST_F(BowTest, OnlyAPressLeftOfTheVerticalAxisStartsADrag) {
    struct Case { float x; bool drags; };
    // The limit is strict: a press at exactly 0 starts nothing, while one at -0.01 does.
    for (const Case c : {Case{0.f, false}, Case{2.5f, false}, Case{-0.01f, true}, Case{-6.f, true}}) {
        Press({c.x, 0.f});
        EXPECT_EQ(bow().isDragging, c.drags) << "press at x " << c.x;
        Release({c.x, 0.f});
        EXPECT_FALSE(bow().isDragging);
    }
}

TEST_F(BowTest, PullFollowsThePointerLeftwardsUpToTheLimit) {
    EXPECT_FLOAT_EQ(bow().pullLimit, 1.0f);  // the arrow's pull-limit marker minus 0.3
    struct Case { float dx; float localX; float pulled; };
    // The pull is ten times the leftward shift, which is held between 0 and the limit of 1. A drag
    // of -0.4 gives 4, a drag of -6 stops at a shift of -1 and gives 10, and a drag to the right
    // gives 0.
    for (const Case c : {Case{1.5f, 0.f, 0.f}, Case{-0.4f, -0.4f, 4.f}, Case{-6.f, -1.f, 10.f}}) {
        Press({-3.f, 0.f});
        Move({-3.f + c.dx, 0.f});
        EXPECT_NEAR(ArrowLocalX(), c.localX, 1e-4f) << "drag " << c.dx;
        EXPECT_NEAR(bow().arrowPulled, c.pulled, 1e-3f) << "drag " << c.dx;
        // Back to the press point before releasing: nothing is shot.
        Move({-3.f, 0.f});
        Release({-3.f, 0.f});
    }
    EXPECT_EQ(GameController::instance->arrowsRemaining(), 9);
}

TEST_F(BowTest, ReleaseForceFollowsTheHalfLimitRule) {
    struct Case { float pulled; float limit; float force; };
    // Below half the limit the rows give 800 per unit pulled (0.3 gives 240), above it 600 per
    // unit (0.6 gives 360, 10 gives 6000), and at exactly half there is no force.
    for (const Case c : {Case{0.f, 1.f, 0.f}, Case{0.3f, 1.f, 240.f}, Case{0.5f, 1.f, 0.f},
                         Case{0.6f, 1.f, 360.f}, Case{10.f, 1.f, 6000.f}})
        EXPECT_FLOAT_EQ(BowController::ShotForce(c.pulled, c.limit), c.force)
            << "pulled " << c.pulled << " limit " << c.limit;
}

TEST_F(BowTest, FullPullShootsAtTheTunedSpeedAndPlacesTheNextArrow) {
    Press({-3.f, 0.f});
    Move({-8.f, 0.f});
    Frames(2);
    // Taken before the release, since afterwards the bow's arrowController already points at the
    // next arrow.
    Ref<ArrowController> shot = bow().arrowController;
    Release({-8.f, 0.f});
    Frames(1);
    ASSERT_TRUE(shot);
    EXPECT_TRUE(shot->isArrowReleased);
    EXPECT_EQ(shot->transform()->parent(), nullptr);
    // 6000 N over one 0.02 s step on 5.625 kg.
    EXPECT_NEAR(shot->mRigidbody2D->velocity().x, 6000.f * 0.02f / 5.625f, 0.05f);
    EXPECT_FALSE(bow().arrowController == shot);
    EXPECT_EQ(BowController::curretArrow->transform()->parent(), bow().transform());
    EXPECT_EQ(BowController::curretArrow->transform()->localPosition(),
              bow().lp4->transform()->localPosition());
    EXPECT_EQ(GameController::instance->arrowsRemaining(), 8);
}

TEST_F(BowTest, TurnIsClampedAboveAndBelowThePressPoint) {
    struct Case { float dy; float degrees; };
    // Each angle is twice the arcsine of a rotation's z part: 0.4 gives 47.16 degrees, 0.6 gives
    // 73.74 and 0.2 gives 23.07. Dragging up turns the bow down and stops at 0.4; dragging down
    // turns it up and stops at 0.6.
    for (const Case c : {Case{10.f, -47.1564f}, Case{-10.f, 73.7398f}, Case{-0.5f, 2.f * std::asin(0.2f) * 57.29578f}}) {
        Press({-3.f, 0.f});
        Move({-3.f, c.dy});
        Frames(12);
        EXPECT_NEAR(BowAngle(), c.degrees, 0.05f) << "drag dy " << c.dy;
        Move({-3.f, 0.f});  // no pull: the release shoots nothing
        Release({-3.f, 0.f});
    }
}

TEST_F(BowTest, StringFollowsTheNockAndRestsOnTheBowWhenNoArrowIsLeft) {
    Press({-3.f, 0.f});
    Move({-3.6f, 0.4f});
    Frames(3);
    const LineRenderer& line = *bow().lineRender;
    ASSERT_EQ(line.positionCount(), 3);
    const Vector3 nock = bow().arrowController->lp1->transform()->position();
    EXPECT_NEAR(Vector3::Distance(line.GetPosition(1), nock), 0.f, 1e-4f);
    EXPECT_NEAR(Vector3::Distance(line.GetPosition(0), bow().lp1->transform()->position()), 0.f, 1e-4f);
    EXPECT_NEAR(Vector3::Distance(line.GetPosition(2), bow().lp3->transform()->position()), 0.f, 1e-4f);
    Release({-3.6f, 0.4f});
}

TEST_F(BowTest, APausedGameIgnoresPressAndReleaseButKeepsAnOpenDrag) {
    Press({-3.f, 0.f});
    GameController::SetState(GameController::GState::PAUSED);
    // The release is delivered and dropped while paused, so the drag is still open on resuming and
    // the next move pulls the arrow by 0.5 without a new press.
    Release({-3.5f, 0.f});
    EXPECT_TRUE(bow().isDragging);
    GameController::SetState(GameController::GState::PLAYING);
    Move({-3.5f, 0.f});
    EXPECT_NEAR(ArrowLocalX(), -0.5f, 1e-4f);
}

class BudgetTest : public LevelFixture {};

TEST_F(BudgetTest, ASpentBudgetPlacesNothingUntilArrowsAreAdded) {
    LoadLevel(1);
    EXPECT_EQ(GameController::instance->arrowsRemaining(), 0);  // the arrow on the bow counts as used
    Shoot({-3.f, 0.f}, {-8.f, 0.f}, 2);
    // With nothing left to place, the shot arrow stays the current one, which lets the test tell
    // later whether a new arrow replaced it.
    Ref<SceneObject> flying = BowController::curretArrow;
    ASSERT_TRUE(flying);
    EXPECT_TRUE(bow().noArrowLeft);
    EXPECT_EQ(flying->transform()->parent(), nullptr);
    Frames(1);
    const Vector3 stringMiddle = bow().lineRender->GetPosition(1);
    EXPECT_NEAR(Vector3::Distance(stringMiddle, bow().lp2->transform()->position()), 0.f, 1e-4f);

    // A further drag shoots nothing and ends.
    Shoot({-3.f, 0.f}, {-8.f, 0.f}, 2);
    EXPECT_FALSE(bow().isDragging);
    EXPECT_TRUE(BowController::curretArrow == flying);

    GameController::RewardArrows();
    bow().CreateArrow();
    EXPECT_FALSE(bow().noArrowLeft);
    ASSERT_TRUE(BowController::curretArrow);
    EXPECT_FALSE(BowController::curretArrow == flying);
    EXPECT_EQ(BowController::curretArrow->transform()->parent(), bow().transform());
    EXPECT_EQ(BowController::curretArrow->transform()->localPosition(),
              bow().lp4->transform()->localPosition());
    // The count was 0, so the reward added 10 and placing an arrow took one of them.
    EXPECT_EQ(GameController::instance->arrowsRemaining(), 9);
}

}  // namespace
