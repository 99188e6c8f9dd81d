/*
 * Reads bows.json and turns its entries into BowData or into a list of names. Both loaders go
 * through ReadBows, which reads the file anew on each call and gives an empty array on failure, so
 * they can loop without a check. LoadBows looks up templates by name, so the bow and arrow
 * templates must be registered before it runs.
 */
#include "content/Bows.h"

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "core/platform/Assets.h"
#include "core/platform/Log.h"
#include "core/objects/Scene.h"
#include "data/SavedPowers.h"

namespace {

BowPower PowerFrom(const nlohmann::json& j) {
    BowPower power;
    power.arrowBonus = j.value("arrowBonus", 0);
    // Each row of savedPowers pairs a JSON key with a pointer to a BowPower member, so a new row
    // is read without a change here. A missing key means false.
    for (const SavedPower& p : savedPowers) power.*p.offered = j.value(p.offeredName, false);
    return power;
}

BowData BowFrom(const nlohmann::json& j) {
    BowData bow;
    // Fields read with at() are required and throw when missing; those read with value() fall back
    // to a default. A value of the wrong type throws in both cases.
    bow.bowID = j.at("bowID").get<int>();
    bow.bowObject = Templates::Get(j.at("bowObject").get<std::string>());
    const nlohmann::json& arrow = j.at("arrowData");
    bow.arrowData.arrowID = arrow.value("arrowID", 0);
    bow.arrowData.arrowObject = Templates::Get(arrow.at("arrowObject").get<std::string>());
    bow.bowPrice = j.value("bowPrice", 0);
    bow.bowPower = PowerFrom(j.value("bowPower", nlohmann::json::object()));
    return bow;
}

}  // namespace

namespace {

// The "bows" array of assets/bows.json; empty (and logged) when unreadable.
nlohmann::json ReadBows(const std::string& path) {
    std::string error;
    const auto text = Assets::Read("bows.json", &error);
    if (!text) {
        Log::Error(error);
        return nlohmann::json::array();
    }
    try {
        nlohmann::json doc = nlohmann::json::parse(*text);
        nlohmann::json list = doc.at("bows");
        if (list.is_array()) return list;
        Log::Error(path + ": \"bows\" is not a list");
    } catch (const nlohmann::json::exception& e) {
        Log::Error(path + ": " + e.what());
    }
    return nlohmann::json::array();
}

}  // namespace

std::vector<BowData> LoadBows() {
    const std::string path = Assets::Path("bows.json");
    std::vector<BowData> bows;
    try {
        // One bad entry drops the whole list: if the fourth of five throws, the three bows already
        // built are discarded too.
        for (const nlohmann::json& entry : ReadBows(path)) bows.push_back(BowFrom(entry));
    } catch (const nlohmann::json::exception& e) {
        Log::Error(path + ": " + e.what());
        return {};
    }
    return bows;
}

std::vector<std::string> LoadBowNames() {
    const std::string path = Assets::Path("bows.json");
    std::vector<std::string> names;
    for (const nlohmann::json& entry : ReadBows(path)) {
        const auto name = entry.find("name");
        // An entry without a usable name still takes its place, so the indexes keep matching the
        // authored order.
        names.push_back(name != entry.end() && name->is_string() ? name->get<std::string>() : std::string());
    }
    return names;
}
