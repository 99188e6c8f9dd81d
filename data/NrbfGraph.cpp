/*
 * Answers lookups on a decoded graph by object id, member name and library id, and names the
 * primitive types. Find is the base that root() and the JSON output build on, so its two search
 * structures must agree with nodes. The pointers and library names it hands out point into the
 * graph's own vectors and last only while those are unchanged.
 */
#include "data/NrbfGraph.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace nrbf {

const Node* Graph::Find(int32_t id) const {
    if (!dense.empty()) {
        // Subtracted in 64 bits, since an id near INT32_MAX less a negative base would overflow
        // 32. With base 1 and five slots, id 6 gives 5 and is out of range.
        const int64_t k = int64_t(id) - denseBase;
        if (k < 0 || k >= int64_t(dense.size()) || dense[size_t(k)] == UINT32_MAX) return nullptr;
        return &nodes[dense[size_t(k)]];
    }
    const auto it = std::lower_bound(index.begin(), index.end(), id,
                                     [](const std::pair<int32_t, uint32_t>& e, int32_t key) { return e.first < key; });
    return it != index.end() && it->first == id ? &nodes[it->second] : nullptr;
}

const Value* Graph::Member(const Node& node, std::string_view name) const {
    if (node.kind != NodeKind::Class) return nullptr;
    const ClassInfo& info = classes[node.info];
    // Bounded by both counts, so a member without a value is not handed out; of two members with
    // one name the first wins.
    for (size_t i = 0; i < info.members.size() && i < node.valueCount; ++i)
        if (info.members[i].name == name) return &values[node.firstValue + i];
    return nullptr;
}

std::string_view Graph::LibraryName(int32_t id) const {
    for (const Library& library : libraries)
        if (library.id == id) return library.name;
    return {};
}

std::string_view PrimitiveName(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean: return "Boolean";
        case PrimitiveType::Byte: return "Byte";
        case PrimitiveType::Char: return "Char";
        case PrimitiveType::Decimal: return "Decimal";
        case PrimitiveType::Double: return "Double";
        case PrimitiveType::Int16: return "Int16";
        case PrimitiveType::Int32: return "Int32";
        case PrimitiveType::Int64: return "Int64";
        case PrimitiveType::SByte: return "SByte";
        case PrimitiveType::Single: return "Single";
        case PrimitiveType::TimeSpan: return "TimeSpan";
        case PrimitiveType::DateTime: return "DateTime";
        case PrimitiveType::UInt16: return "UInt16";
        case PrimitiveType::UInt32: return "UInt32";
        case PrimitiveType::UInt64: return "UInt64";
        case PrimitiveType::Null: return "Null";
        case PrimitiveType::String: return "String";
    }
    return "Unknown";
}

}  // namespace nrbf
