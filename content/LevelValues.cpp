#include "content/LevelValues.h"

#include <cmath>

#include "content/AuthoredJson.h"

namespace {
using nlohmann::json;
using AuthoredJson::Kind;
using AuthoredJson::KindProblem;

// Far more than any level needs, and far below what the physics can hold:
// thousands of overlapping boards overflow its pair count.
constexpr size_t maxTargets = 20;
constexpr size_t maxBirds = 40;  // in the whole level
constexpr size_t maxObstacles = 20;  // blockers, and shields, each

// Positions, sizes, speeds and periods are a few units; this is far beyond
// any of them and still exact as a float.
constexpr double maxMagnitude = 1e6;

struct IntRange {
    const char* key;
    long long lo, hi;
};
// The level's whole-number fields; 0 or less as "nextNumber" means none.
constexpr IntRange intFields[] = {
    {"number", 1, 50},      {"nextNumber", -1000, 50}, {"arrows", 0, 10000},
    {"minCenter", 0, 10000}, {"timeLimit", 1, 100000},  {"background", 1, 99},
};

bool InRange(const json& v, long long lo, long long hi) {
    if (v.is_number_unsigned()) {
        const uint64_t x = v.get<uint64_t>();
        return x <= uint64_t(hi) && (lo <= 0 || x >= uint64_t(lo));
    }
    if (!v.is_number_integer()) return false;
    const int64_t x = v.get<int64_t>();
    return x >= lo && x <= hi;
}

// The first number in `j` (at any depth) that is not finite or too large.
std::string NumberProblem(const json& j, const std::string& where) {
    if (j.is_number_float()) {
        const double v = j.get<double>();
        if (!std::isfinite(v) || std::fabs(v) > maxMagnitude) return where + " is out of range";
    } else if (j.is_number_integer()) {
        const bool big = j.is_number_unsigned() ? j.get<uint64_t>() > uint64_t(maxMagnitude)
                                                : j.get<int64_t>() < -int64_t(maxMagnitude);
        if (big) return where + " is out of range";
    } else if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it)
            if (auto why = NumberProblem(it.value(), where + "." + it.key()); !why.empty()) return why;
    } else if (j.is_array()) {
        for (size_t i = 0; i < j.size(); ++i)
            if (auto why = NumberProblem(j[i], where + "[" + std::to_string(i) + "]"); !why.empty()) return why;
    }
    return {};
}
// A placed thing (the bow, a target, a bird, a blocker or a shield).
std::string PlacedProblem(const json& entry, const std::string& where) {
    if (!entry.is_object()) return "\"" + where + "\" must be an object, not " + entry.dump();
    for (const char* key : {"x", "y", "scale"})
        if (auto why = KindProblem(entry, key, Kind::Number, where); !why.empty()) return why;
    if (auto why = KindProblem(entry, "move", Kind::Object, where); !why.empty()) return why;
    if (const auto move = entry.find("move"); move != entry.end()) {
        for (const char* key : {"dy", "dx", "period", "phase"})
            if (auto why = KindProblem(*move, key, Kind::Number, where + ".move"); !why.empty()) return why;
        if (auto why = KindProblem(*move, "shape", Kind::Text, where + ".move"); !why.empty()) return why;
    }
    return {};
}

// A list of placed things of at most `cap` entries; `birds` counts the birds on them.
std::string ListProblem(const json& arena, const char* key, size_t cap, size_t* birds) {
    const std::string where = std::string("level.arena.") + key;
    if (auto why = KindProblem(arena, key, Kind::List, "level.arena"); !why.empty()) return why;
    const auto list = arena.find(key);
    if (list == arena.end()) return {};
    if (list->size() > cap)
        return "\"" + where + "\" holds " + std::to_string(list->size()) + " entries, more than " +
               std::to_string(cap);
    for (size_t i = 0; i < list->size(); ++i) {
        const std::string at = where + "[" + std::to_string(i) + "]";
        const json& entry = (*list)[i];
        if (auto why = PlacedProblem(entry, at); !why.empty()) return why;
        if (auto why = KindProblem(entry, "birds", Kind::List, at); !why.empty()) return why;
        const auto found = entry.find("birds");
        if (found == entry.end()) continue;
        *birds += found->size();
        if (*birds > maxBirds) return "\"level.arena\" holds more than " + std::to_string(maxBirds) + " birds";
        for (size_t b = 0; b < found->size(); ++b)
            if (auto why = PlacedProblem((*found)[b], at + ".birds[" + std::to_string(b) + "]"); !why.empty())
                return why;
    }
    return {};
}

// Every field the builders read is of the kind they read it as, and the
// arena's lists are of a size the game can play.
std::string ShapeProblem(const json& level) {
    if (auto why = KindProblem(level, "scene", Kind::Text, "level"); !why.empty()) return why;
    if (auto why = KindProblem(level, "nextScene", Kind::Text, "level"); !why.empty()) return why;
    if (auto why = KindProblem(level, "cameraSize", Kind::Number, "level"); !why.empty()) return why;
    if (auto why = KindProblem(level, "teachAim", Kind::Flag, "level"); !why.empty()) return why;
    if (auto why = KindProblem(level, "arena", Kind::Object, "level"); !why.empty()) return why;
    const auto arena = level.find("arena");
    if (arena == level.end()) return {};
    if (auto why = KindProblem(*arena, "zPosition", Kind::Number, "level.arena"); !why.empty()) return why;
    if (const auto bow = arena->find("bow"); bow != arena->end())
        if (auto why = PlacedProblem(*bow, "level.arena.bow"); !why.empty()) return why;
    size_t birds = 0;
    if (auto why = ListProblem(*arena, "targets", maxTargets, &birds); !why.empty()) return why;
    if (auto why = ListProblem(*arena, "blockers", maxObstacles, &birds); !why.empty()) return why;
    return ListProblem(*arena, "shields", maxObstacles, &birds);
}
}  // namespace

std::string LevelValueProblem(const json& level) {
    if (!level.is_object()) return "a level is not an object";
    if (auto why = ShapeProblem(level); !why.empty()) return why;
    for (const IntRange& f : intFields) {
        const auto it = level.find(f.key);
        if (it == level.end()) continue;
        if (!InRange(*it, f.lo, f.hi))
            return "\"" + std::string(f.key) + "\" must be a whole number from " + std::to_string(f.lo) + " to " +
                   std::to_string(f.hi) + ", not " + it->dump();
    }
    return NumberProblem(level, "level");
}
