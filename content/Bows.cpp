#include "content/Bows.h"

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "content/AuthoredJson.h"
#include "core/platform/Assets.h"
#include "core/platform/Log.h"
#include "core/objects/Scene.h"
#include "data/SavedPowers.h"

namespace {

BowPower PowerFrom(const nlohmann::json& j) {
    BowPower power;
    power.arrowBonus = j.value("arrowBonus", 0);
    for (const SavedPower& p : savedPowers) power.*p.offered = j.value(p.offeredName, false);
    return power;
}

BowData BowFrom(const nlohmann::json& j) {
    BowData bow;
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

using AuthoredJson::Kind;
using AuthoredJson::KindProblem;

// Empty when the entry holds every field BowFrom reads, each of its kind.
std::string BowProblem(const nlohmann::json& j, const std::string& where) {
    if (!j.is_object()) return "\"" + where + "\" must be an object, not " + j.dump();
    for (const char* key : {"bowID", "bowObject", "arrowData"})
        if (!j.contains(key)) return "\"" + where + "." + key + "\" is missing";
    const struct {
        const nlohmann::json& holder;
        const char* key;
        Kind kind;
        std::string where;
    } fields[] = {
        {j, "bowID", Kind::Integer, where},      {j, "name", Kind::Text, where},
        {j, "bowObject", Kind::Text, where},     {j, "bowPrice", Kind::Integer, where},
        {j, "arrowData", Kind::Object, where},   {j, "bowPower", Kind::Object, where},
    };
    for (const auto& f : fields)
        if (auto why = KindProblem(f.holder, f.key, f.kind, f.where); !why.empty()) return why;
    const nlohmann::json& arrow = j["arrowData"];
    if (!arrow.contains("arrowObject")) return "\"" + where + ".arrowData.arrowObject\" is missing";
    if (auto why = KindProblem(arrow, "arrowObject", Kind::Text, where + ".arrowData"); !why.empty()) return why;
    if (auto why = KindProblem(arrow, "arrowID", Kind::Integer, where + ".arrowData"); !why.empty()) return why;
    const nlohmann::json noPower = nlohmann::json::object();
    const auto power = j.find("bowPower");
    const nlohmann::json& powers = power != j.end() ? *power : noPower;
    if (auto why = KindProblem(powers, "arrowBonus", Kind::Integer, where + ".bowPower"); !why.empty()) return why;
    for (const char* key : {"ghostArrow", "slowMotion", "targetsShield", "freezeAll", "centerShoot"})
        if (auto why = KindProblem(powers, key, Kind::Flag, where + ".bowPower"); !why.empty()) return why;
    // Whole numbers beyond int would be undefined when converted.
    for (const auto& [holder, key] :
         {std::pair{&j, "bowID"}, {&j, "bowPrice"}, {&arrow, "arrowID"}, {&powers, "arrowBonus"}}) {
        const auto it = holder->find(key);
        if (it == holder->end()) continue;
        const bool fits = it->is_number_unsigned() ? it->get<uint64_t>() <= uint64_t(INT32_MAX)
                                                   : it->get<int64_t>() >= INT32_MIN && it->get<int64_t>() <= INT32_MAX;
        if (!fits) return "\"" + where + "." + key + "\" is out of the int range";
    }
    return {};
}

// The usable entries of the "bows" list of assets/bows.json, in file order;
// empty (and logged) when the file cannot be read, each bad entry skipped
// with a message that names its field.
std::vector<nlohmann::json> ReadBows() {
    const std::string path = Assets::Path("bows.json");
    std::string error;
    const auto text = Assets::Read("bows.json", &error);
    if (!text) {
        Log::Error(error);
        return {};
    }
    const auto doc = AuthoredJson::Parse(*text, &error);
    if (!doc) {
        Log::Error(path + ": " + error);
        return {};
    }
    const auto list = doc->is_object() ? doc->find("bows") : doc->end();
    if (!doc->is_object() || list == doc->end() || !list->is_array()) {
        Log::Error(path + ": \"bows\" must be a list in an object at the top");
        return {};
    }
    std::vector<nlohmann::json> bows;
    for (size_t i = 0; i < list->size(); ++i) {
        const std::string why = BowProblem((*list)[i], "bows[" + std::to_string(i) + "]");
        if (why.empty()) bows.push_back((*list)[i]);
        else Log::Error(path + ": skipped a bow: " + why);
    }
    return bows;
}

}  // namespace

std::vector<BowData> LoadBows() {
    std::vector<BowData> bows;
    for (const nlohmann::json& entry : ReadBows()) bows.push_back(BowFrom(entry));
    return bows;
}

std::vector<std::string> LoadBowNames() {
    std::vector<std::string> names;
    for (const nlohmann::json& entry : ReadBows()) names.push_back(entry.value("name", std::string()));
    return names;
}
