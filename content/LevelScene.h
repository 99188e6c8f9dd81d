#pragma once
// The level scenes, built from the entries of assets/levels.json.

#include <vector>

#include <nlohmann/json.hpp>

/// Registers one scene per entry of assets/levels.json, named by its "scene".
void RegisterLevelScenes();
/// Builds a level scene into the scene being built from one entry.
void BuildLevelScene(const nlohmann::json& level);
/// The usable entries of assets/levels.json, in file order; each fault is logged.
std::vector<nlohmann::json> ReadLevelList();
