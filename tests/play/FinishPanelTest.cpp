// The finished panel: stars one after another, gold and bonus counted up one
// step per frame, side by side.

#include <string>
#include <vector>

#include "play/FinishStats.h"
#include "tests/play/PlayFixture.h"

namespace {

// Panels are built by hand in a level scene that has run one frame, still in its countdown, so
// nothing but the test itself ends the game.
class FinishPanelTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        Load({});
        Frames(1);
    }

    // Shows a new panel with this result.
    void ShowPanel(int percentage, int bonus, int gold) {
        // These are written straight to the controllers, so a test can pair a percentage, bonus
        // and gold sum that no real win would give together.
        level().timePercentage = percentage;
        level().goldBonus = bonus;
        game().goldEarned = gold;
        game().GameFinished();  // the gold the panel counts to is taken at the win
        SceneObject* panel = SceneObject::Create("Panel");
        // The panel stays inactive until its stars and texts are attached; activating it last
        // shows it with its fields already filled.
        panel->SetActive(false);
        stats = panel->Add<FinishStats>();
        for (int i = 0; i < 3; ++i) {
            SceneObject* star = SceneObject::Create("Star");
            star->transform()->SetParent(panel->transform());
            star->SetActive(false);
            stats->stars.emplace_back(star->Add<Image>());
        }
        stats->goldText = SceneObject::Create("Gold")->Add<Text>();
        stats->goldBonusText = SceneObject::Create("Bonus")->Add<Text>();
        panel->SetActive(true);
    }

    int StarsShown() {
        int n = 0;
        for (const Ref<Image>& s : stats->stars) n += s->sceneObject()->isActive() ? 1 : 0;
        return n;
    }

    // Follows the newest panel: each ShowPanel call replaces it, and panels of earlier cases stay
    // in the scene unobserved.
    Ref<FinishStats> stats;
};

}  // namespace

TEST_F(FinishPanelTest, StarsAppearEveryHalfSecondByTimeUsed) {
    struct Case {
        int percentage, stars;
    };
    // 50 is the last percentage with three stars, 51 the first with two.
    for (const Case c : {Case{50, 3}, Case{51, 2}, Case{81, 1}, Case{0, 3}}) {
        SCOPED_TRACE(c.percentage);
        ShowPanel(c.percentage, 0, 0);
        std::vector<int> shownAt;  // frames after showing at which a star appeared
        int last = 0;
        for (int frame = 1; frame <= 64 * 3; ++frame) {
            Frames(1);
            if (StarsShown() != last) shownAt.push_back(frame);
            last = StarsShown();
        }
        EXPECT_EQ(last, c.stars);
        // With steps of 1/64 s, half a second is exactly 32 frames, so three stars come at frames
        // 32, 64 and 96.
        for (size_t i = 0; i < shownAt.size(); ++i) EXPECT_EQ(shownAt[i], 32 * int(i + 1));
    }
}

TEST_F(FinishPanelTest, GoldAndBonusCountUpOneStepPerFrame) {
    ShowPanel(40, 19, 66);
    std::vector<std::string> bonus, gold;
    for (int frame = 0; frame < 100; ++frame) {
        Frames(1);
        // Only changes are noted, so a skipped number leaves a gap in the list. The 100 frames
        // also bound the pace: 66 steps at two frames each would need 132.
        if (bonus.empty() || bonus.back() != stats->goldBonusText->text) bonus.push_back(stats->goldBonusText->text);
        if (gold.empty() || gold.back() != stats->goldText->text) gold.push_back(stats->goldText->text);
    }
    std::vector<std::string> wantBonus{""}, wantGold{""};
    for (int v = 1; v <= 19; ++v) wantBonus.push_back("+" + std::to_string(v));
    for (int v = 1; v <= 66; ++v) wantGold.push_back(std::to_string(v));
    EXPECT_EQ(bonus, wantBonus);
    EXPECT_EQ(gold, wantGold);
}

TEST_F(FinishPanelTest, ZeroBonusShowsPlusZeroWithoutCounting) {
    ShowPanel(40, 0, 0);
    Frames(3);  // 0.05 s is the fourth frame of 1/64 s
    EXPECT_EQ(stats->goldBonusText->text, "");
    Frames(1);
    // A zero bonus gets a text of its own, while the counts in the test above go from empty
    // straight to "+1".
    EXPECT_EQ(stats->goldBonusText->text, "+0");
    EXPECT_EQ(stats->goldText->text, "0");
}
