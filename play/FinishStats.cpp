/*
 * Three routines start together when the panel is enabled and run side by side. Each reads its
 * final number once, before its first wait, so later changes do not reach the display. The numbers
 * come from LevelController and GameController, which must have rated the win first.
 */
#include "play/FinishStats.h"

#include <cstdio>

#include <string>

#include "play/GameController.h"
#include "play/LevelController.h"

void FinishStats::OnEnabled() {
    StartRoutine(LoadStars());
    StartRoutine(LoadBonusGolds());
    StartRoutine(LoadGolds());
}

Routine FinishStats::LoadStars() {
    const int percentage = LevelController::instance ? LevelController::instance->timePercentage : 0;
    // Unlike the saved rating, a percentage outside the bands shows three.
    int count = LevelController::StarsFor(percentage);
    // A win before the clock's first step has used 0 percent, for which StarsFor gives 0.
    if (count == 0) count = 3;
    co_await WaitSeconds{0.5f};
    for (int i = 0; i < count && i < int(stars.size()); ++i) {
        stars[size_t(i)]->sceneObject()->SetActive(true);
        co_await WaitSeconds{0.5f};
    }
}

Routine FinishStats::LoadBonusGolds() {
    const int finalValue = LevelController::instance ? LevelController::instance->goldBonus : 0;
    co_await WaitSeconds{0.05f};
    if (finalValue <= 0) {
        goldBonusText->text = "+0";
        co_return;
    }
    for (int value = 1; value <= finalValue; ++value) {
        // Formatted into a buffer: g++ 12 at -O3 warns falsely on "+" + std::string.
        char shown[16];
        // A sign, ten digits and the terminator take 12 of the 16 bytes.
        std::snprintf(shown, sizeof shown, "+%d", value);
        goldBonusText->text = shown;
        co_await NextFrame{};
    }
}

Routine FinishStats::LoadGolds() {
    // This total already includes the bonus, which FinishGame adds before GameFinished stores it.
    const int finalValue = GameController::instance ? GameController::instance->finishedGold() : 0;
    co_await WaitSeconds{0.05f};
    if (finalValue <= 0) {
        goldText->text = std::to_string(0);  // not a literal: see above
        co_return;
    }
    for (int value = 1; value <= finalValue; ++value) {
        goldText->text = std::to_string(value);
        co_await NextFrame{};
    }
}
