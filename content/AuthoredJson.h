#pragma once
// Reading the JSON files that come with the game (levels.json, bows.json)
// without trusting them: a file edited by hand, or from another version, is
// refused with a message that names what is wrong instead of aborting.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace AuthoredJson {
/// The deepest nesting an authored file needs, with room to spare.
constexpr int maxDepth = 32;

/// The parsed text, or nullopt with `error` set: not JSON, or nested deeper
/// than `maxDepth` (refused before parsing, whose recursion it would exhaust).
std::optional<nlohmann::json> Parse(const std::string& text, std::string* error);

/// The kinds of value a field may be asked to hold.
enum class Kind { Number, Integer, Text, Flag, Object, List };
/// Empty when `holder` has no `key` or its value is of that kind; else a
/// message naming the field as `where.key`.
std::string KindProblem(const nlohmann::json& holder, const char* key, Kind kind, const std::string& where);
}  // namespace AuthoredJson
