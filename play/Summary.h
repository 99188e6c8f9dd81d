#pragma once
// The level-game fields of the headless summary line.

#include <nlohmann/json.hpp>

/// State, clock, counters and stored gold of the live level game; an empty
/// object when no level game is live.
nlohmann::json LevelSummary();
