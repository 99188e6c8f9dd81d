#include "menus/GoldCounter.h"

#include <string>

#include "data/DataManager.h"

void GoldCounter::OnTick() {
    if (Text* text = goldText.get()) text->text = std::to_string(DataManager::GetInstance().GetGoldStorage());
}
