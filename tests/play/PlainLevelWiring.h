#pragma once
// Plain objects for every field of a level scene's controllers that a test's
// own scene leaves empty (empty texts, hidden panels, templates of empty
// objects), so that hand-built level scenes are wired as the game's are.
// Call it inside the scene's builder, after setting the fields that matter.

#include <string>

#include "core/objects/Scene.h"
#include "core/objects/SceneObject.h"
#include "core/ui/Ui.h"
#include "menus/FadeEffect.h"
#include "play/GameController.h"
#include "play/GameMaster.h"
#include "play/LevelController.h"

inline void FillLevelWiring(LevelController& level, GameController& game, GameMaster& master) {
    const auto object = [](Ref<SceneObject>& field, const std::string& name, bool shown) {
        if (field) return;
        field = SceneObject::Create(name);
        field->SetActive(shown);
    };
    const auto text = [](Ref<Text>& field, const std::string& name) {
        if (!field) field = SceneObject::Create(name)->Add<Text>();
    };
    const auto empty = [](Ref<SceneObject>& field, const std::string& name) {
        if (field) return;
        Templates::Register("Plain" + name, [name] { return SceneObject::Create(name); });
        field = Templates::Get("Plain" + name);
    };

    empty(level.backgroundData.backgroundObject, "Background");
    empty(level.backgroundData.roadObject, "Road");

    object(game.gameCanvas, "GameCanvas", true);
    object(game.startPanel, "StartPanel", true);
    object(game.gameFinishedPanel, "FinishedPanel", false);
    object(game.watchVideoPanel, "WatchVideoPanel", false);
    object(game.gameOverPanel, "GameOverPanel", false);
    object(game.timePanel, "TimePanel", true);
    object(game.pauseButton, "PauseButton", true);
    text(game.goldText, "Gold");
    text(game.centerText, "Center");
    text(game.timeText, "Time");
    text(game.lvlNrText, "Level");
    text(game.arrowText, "Arrows");
    text(game.centerToHitText, "CenterGoal");
    text(game.timeLimitText, "TimeGoal");
    text(game.arrowLimitText, "ArrowGoal");
    text(game.countDownText, "CountDown");
    empty(game.settingsPanel, "SettingsPanel");

    if (!master.fade) {
        SceneObject* fade = SceneObject::Create("Fade");
        auto* image = fade->Add<Image>();
        auto* effect = fade->Add<FadeEffect>();
        effect->fadeImage = image;
        master.fade = effect;
    }
    object(master.bowPosition, "BowPosition", true);
}
