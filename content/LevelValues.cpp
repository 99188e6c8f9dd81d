#include "content/LevelValues.h"

#include <cmath>

namespace {
using nlohmann::json;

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
}  // namespace

std::string LevelValueProblem(const json& level) {
    if (!level.is_object()) return "a level is not an object";
    for (const IntRange& f : intFields) {
        const auto it = level.find(f.key);
        if (it == level.end()) continue;
        if (!InRange(*it, f.lo, f.hi))
            return "\"" + std::string(f.key) + "\" must be a whole number from " + std::to_string(f.lo) + " to " +
                   std::to_string(f.hi) + ", not " + it->dump();
    }
    return NumberProblem(level, "level");
}
