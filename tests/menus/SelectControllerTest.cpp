// The level-select screen: the stage opened first, the stage arrows, the
// level buttons (number, stars, locked look) and what a press loads.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "content/MenuScenes.h"
#include "core/objects/Scene.h"
#include "data/DataManager.h"
#include "menus/FadeEffect.h"
#include "menus/SelectController.h"
#include "tests/core/objects/EngineFixture.h"
#include "tests/menus/TempDataFolder.h"

namespace {

// Runs the real level-select scene and checks what its controller leaves on the buttons, stage
// objects and marker. A test first stores progress through DataManager, then calls Start, which
// loads the scene and runs the one frame in which the controller sets the screen up. Progress
// stored after Start would come too late for that frame. From then on a test drives the screen by
// ChangeStage, SelectAndPlay or a button's onClick, and reads the outcome through the small static
// helpers.
class SelectTest : public EngineTest {
protected:
    void SetUp() override {
        RegisterMenuScenes();
        // Each level gets an empty scene under its padded name, 1 giving "Level01". A level whose
        // scene is not registered stays locked, so without this loop no button would open.
        for (int n = 1; n <= DataManager::levelCount; ++n) {
            char name[16];
            std::snprintf(name, sizeof name, "Level%02d", n);
            Scenes::Register(name, [] {});
        }
    }
    // Levels 1 to `lastUnlocked` unlocked, each finished one with `stars`.
    void Unlock(int lastUnlocked, int stars = 0) {
        // Finishing level n unlocks n + 1, so the loop stops one short: Unlock(3) stores 1 to 2
        // and 2 to 3. Unlock(1) stores nothing, since level 1 is open from the start.
        for (int n = 1; n < lastUnlocked; ++n) DataManager::GetInstance().SetLevelUnlockProgress(n, n + 1, stars);
    }
    // Builds the screen; `edit` may change its editor-set fields before it starts.
    void Start(const std::function<void(SelectController&)>& edit = {}) {
        // A failed ASSERT_TRUE leaves only this helper; the calling test carries on.
        ASSERT_TRUE(engine.LoadFirstScene("SelectLevel"));
        if (edit) edit(select());
        Frames(1);
    }
    // Looked up on each call, so after another Start it gives the new scene's controller.
    static SelectController& select() {
        return *Scenes::activeScene()->Find("SelectController")->Find<SelectController>();
    }
    // Levels count from 1 and the index is not checked, so n must lie within the list.
    static Button& level(int n) { return *select().levels[size_t(n - 1)]; }
    static std::string Number(int n) { return level(n).FindInChildren<Text>(true)->text; }
    static bool Shown(const Ref<Button>& b) { return b->sceneObject()->isActiveInTree(); }
    static int StageShown() {
        int shown = 0;
        for (size_t i = 0; i < select().stages.size(); ++i)
            if (select().stages[i]->isActive()) shown = shown ? -1 : int(i) + 1;
        return shown;
    }

    TempDataFolder data;
};

TEST_F(SelectTest, OpensTheStageOfTheFurthestUnlockedLevel) {
    struct Case {
        int lastUnlocked;
        int stage;
    };
    // Stages hold ten levels: 10 is the last of stage 1, and 11 the first of stage 2.
    for (const Case c : {Case{1, 1}, Case{10, 1}, Case{11, 2}, Case{50, 5}}) {
        TempDataFolder fresh;
        Unlock(c.lastUnlocked);
        Start();
        EXPECT_EQ(select().stageOpened(), c.stage) << c.lastUnlocked;
        EXPECT_EQ(StageShown(), c.stage) << c.lastUnlocked;
        EXPECT_EQ(select().stageText->text, "Stage " + std::to_string(c.stage));
        EXPECT_EQ(Shown(select().prevButton), c.stage > 1) << c.lastUnlocked;
        EXPECT_EQ(Shown(select().nextButton), c.stage < 5) << c.lastUnlocked;
        EXPECT_TRUE(level(c.lastUnlocked).interactable);
        // Level 50 has no successor; level(51) would read past the list.
        if (c.lastUnlocked < 50) {
            EXPECT_FALSE(level(c.lastUnlocked + 1).interactable);
        }
    }
}

TEST_F(SelectTest, UnlockedButtonsAreNumberedAndShowTheirStarsLockedOnesKeepTheirLook) {
    DataManager& store = DataManager::GetInstance();
    store.SetLevelUnlockProgress(1, 2, 2);
    store.SetLevelUnlockProgress(2, 3, 3);
    store.SetLevelUnlockProgress(3, 4, 1);
    Start();
    const SelectController& s = select();
    EXPECT_EQ(level(1).Find<Image>()->sprite, s.unlockedSpriteS2);
    EXPECT_EQ(level(2).Find<Image>()->sprite, s.unlockedSpriteS3);
    EXPECT_EQ(level(3).Find<Image>()->sprite, s.unlockedSpriteS1);
    // Level 4 was unlocked by finishing 3 but has no stars of its own, hence the plain sprite.
    EXPECT_EQ(level(4).Find<Image>()->sprite, s.unlockedSprite);
    for (int n = 1; n <= 4; ++n) {
        EXPECT_TRUE(level(n).interactable) << n;
        EXPECT_EQ(Number(n), std::to_string(n));
    }
    // Level 6 is untouched by the stored progress, so its sprite serves as the locked look to
    // compare with.
    const auto lockedLook = level(6).Find<Image>()->sprite;
    EXPECT_EQ(level(5).Find<Image>()->sprite, lockedLook);
    EXPECT_FALSE(level(5).interactable);
    EXPECT_EQ(Number(5), "");
    // The level to play next carries the marker.
    EXPECT_EQ(s.currentLevelMarker->transform()->parent(), level(4).transform());
    EXPECT_TRUE(s.currentLevelMarker->isActiveInTree());
}

TEST_F(SelectTest, ALevelWithoutASceneStaysLocked) {
    Unlock(3);
    // Index 2 is level 3. Progress has it unlocked, yet the marker falls back to level 2, the last
    // one that can be played.
    Start([](SelectController& s) { s.levelNames[2] = "NoSuchLevel"; });
    EXPECT_TRUE(level(2).interactable);
    EXPECT_FALSE(level(3).interactable);
    EXPECT_EQ(Number(3), "");
    EXPECT_EQ(select().currentLevelMarker->transform()->parent(), level(2).transform());
}

TEST_F(SelectTest, ArrowsBrowseEveryStageWhateverTheProgressAndStopAtBothEnds) {
    Start();
    select().ChangeStage(-1);
    EXPECT_EQ(select().stageOpened(), 1);
    for (int stage = 2; stage <= 5; ++stage) {
        select().ChangeStage(1);
        EXPECT_EQ(StageShown(), stage);
        EXPECT_EQ(select().stageText->text, "Stage " + std::to_string(stage));
    }
    select().ChangeStage(1);
    EXPECT_EQ(select().stageOpened(), 5);
    EXPECT_FALSE(Shown(select().nextButton));
    // Only steps of one count: -2 from stage 5 would land on stage 3, which exists, yet the stage
    // stays at 5.
    for (int dir : {0, 2, -2}) {
        select().ChangeStage(dir);
        EXPECT_EQ(select().stageOpened(), 5) << dir;
    }
    for (int i = 0; i < 2; ++i) select().ChangeStage(-1);
    EXPECT_EQ(StageShown(), 3);
    EXPECT_TRUE(Shown(select().prevButton));
    EXPECT_TRUE(Shown(select().nextButton));
    EXPECT_FALSE(level(21).interactable);  // stage 3 in its locked look
}

TEST_F(SelectTest, APressLoadsThatLevelAndNumbersOutsideTheListLoadNothing) {
    Start();
    // Called directly, as no button stands for these numbers; 0 and 51 lie just outside the list.
    for (int n : {0, 51, -1}) {
        select().SelectAndPlay(n);
        EXPECT_FALSE(select().fade->isLoading()) << n;
    }
    level(1).onClick.Invoke();
    // The press only starts the fade, so frames run until the scene changes; the cap of 100 turns
    // a load that never comes into a failed expectation instead of an endless loop.
    for (int i = 0; i < 100 && engine.activeScene()->name() == "SelectLevel"; ++i) Frames(1);
    EXPECT_EQ(engine.activeScene()->name(), "Level01");
}

}  // namespace
