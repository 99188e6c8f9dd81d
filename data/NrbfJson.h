#pragma once
// A decoded graph as JSON, from the root down: classes with member names,
// types and values, arrays with their elements, strings, and dates as
// ticks, kind and ISO text. An object met a second time is written as
// {"ref": id}, so shared objects cost their size once.

#include <nlohmann/json.hpp>

#include "data/NrbfGraph.h"

namespace nrbf {

class NrbfJson {
public:
    /// The root object and everything it reaches.
    static nlohmann::json RootToJson(const Graph& graph);
    /// The declared type as text ("Int32", "Class LevelData[]", ...).
    static std::string TypeName(const TypeInfo& type);
};

}  // namespace nrbf
