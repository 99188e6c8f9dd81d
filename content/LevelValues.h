#pragma once
// The range check of one level's values in levels.json, made before a level
// is built: a value outside its range would turn into nonsense (or undefined
// behaviour) when the builders convert it to int or float.

#include <nlohmann/json.hpp>
#include <string>

/// Empty when every value of the level is within its range; else a message
/// naming the first one that is not.
std::string LevelValueProblem(const nlohmann::json& level);
