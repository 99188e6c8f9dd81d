#pragma once
// The game's bows as authored in assets/bows.json.

#include <string>
#include <vector>

#include "data/BowData.h"

/// Every bow of the game in authored order; templates are looked up by name.
/// A missing or unreadable file logs an error and gives an empty list.
std::vector<BowData> LoadBows();
/// The bows' names, one per bow in the same order; "" where a bow has none.
std::vector<std::string> LoadBowNames();
