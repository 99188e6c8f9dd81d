/*
 * Rewrites the label from the stored gold on every tick.
 */
#include "menus/GoldCounter.h"

#include <string>

#include "data/DataManager.h"

void GoldCounter::OnTick() {
    goldText->text = std::to_string(DataManager::GetInstance().GetGoldStorage());
}
