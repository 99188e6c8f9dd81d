/*
 * Turns a decoded graph into a JSON tree by walking it from the root. Object writes one node and
 * passes its member values or elements to ValueJson, which calls Object again for references and
 * PrimitiveJson for plain values. The set of ids already written is shared by the whole walk,
 * which is what makes it end on shared objects and on cycles. Ids and indexes are followed without
 * a test, so the graph must be one the decoder has accepted.
 */
#include "data/NrbfJson.h"

#include <cstring>
#include <unordered_set>

#include "core/platform/DateTime.h"

namespace nrbf {
namespace {

// The top two bits of the raw 64 hold the kind; 2 and 3 both read as Local.
const char* KindName(uint64_t raw) {
    switch (raw >> 62) {
        case 0: return "Unspecified";
        case 1: return "Utc";
        default: return "Local";
    }
}

const char* ArrayTypeName(const Node& node) {
    // The three ArraySingle records are named by the record itself; arrayType is looked at only
    // for an array from another record, such as BinaryArray.
    switch (node.arrayRecord) {
        case RecordType::ArraySinglePrimitive: return "ArraySinglePrimitive";
        case RecordType::ArraySingleObject: return "ArraySingleObject";
        case RecordType::ArraySingleString: return "ArraySingleString";
        default: break;
    }
    switch (node.arrayType) {
        case BinaryArrayType::Single: return "Single";
        case BinaryArrayType::Jagged: return "Jagged";
        case BinaryArrayType::Rectangular: return "Rectangular";
        case BinaryArrayType::SingleOffset: return "SingleOffset";
        case BinaryArrayType::JaggedOffset: return "JaggedOffset";
        case BinaryArrayType::RectangularOffset: return "RectangularOffset";
    }
    return "Unknown";
}

class Writer {
public:
    explicit Writer(const Graph& g) : g_(g) {}

    nlohmann::json Object(int32_t id) {
        // Marked before its members are visited, so an object 1 with a member that refers to 1
        // gets {"ref": 1} there instead of recursing without end.
        if (!seen_.insert(id).second) return {{"ref", id}};
        const Node& node = *g_.Find(id);
        nlohmann::json out{{"id", id}};
        switch (node.kind) {
            case NodeKind::String: out["string"] = g_.textOf(node); break;
            case NodeKind::Class: {
                const ClassInfo& info = g_.classOf(node);
                out["class"] = info.name;
                out["library"] = info.libraryId < 0 ? "" : std::string(g_.LibraryName(info.libraryId));
                nlohmann::json members = nlohmann::json::array();
                for (size_t i = 0; i < info.members.size(); ++i) {
                    nlohmann::json m{{"name", info.members[i].name}};
                    // Without declared types the type is null, and each primitive value then
                    // carries its own label.
                    m["type"] = info.hasTypes ? nlohmann::json(NrbfJson::TypeName(info.members[i].type)) : nullptr;
                    // Indexed by member position, which needs a value in the node for each member
                    // of its class.
                    m["value"] = ValueJson(g_.ValuesOf(node)[i], info.hasTypes);
                    members.push_back(std::move(m));
                }
                out["members"] = std::move(members);
                break;
            }
            case NodeKind::Array: {
                out["array"] = ArrayTypeName(node);
                out["elementType"] = NrbfJson::TypeName(g_.elementTypeOf(node));
                if (node.lowerBound != 0) out["lowerBound"] = node.lowerBound;
                out["length"] = node.valueCount;
                nlohmann::json elements = nlohmann::json::array();
                // Only elements declared Primitive go bare; an Int32 5 in an Object array becomes
                // {"type": "Int32", "value": 5}.
                const bool primitive = g_.elementTypeOf(node).binaryType == BinaryType::Primitive;
                for (const Value& v : g_.ValuesOf(node)) elements.push_back(ValueJson(v, primitive));
                out["elements"] = std::move(elements);
                break;
            }
        }
        return out;
    }

private:
    // `typed`: the type is known from the declaration, so a primitive needs no label.
    nlohmann::json ValueJson(const Value& v, bool typed) {
        switch (v.kind) {
            case Value::Kind::Null: return nullptr;
            case Value::Kind::Object: return Object(v.objectId);
            case Value::Kind::Primitive: break;
        }
        nlohmann::json p = PrimitiveJson(v);
        if (typed) return p;
        return {{"type", std::string(PrimitiveName(v.primitive))}, {"value", std::move(p)}};
    }

    nlohmann::json PrimitiveJson(const Value& v) const {
        switch (v.primitive) {
            case PrimitiveType::Boolean: return v.bits != 0;
            // The bits are zero-extended, so unsigned values need no cast; the signed ones below
            // are narrowed first to get their sign back, so SByte bits 0xFF give -1.
            case PrimitiveType::Byte:
            case PrimitiveType::UInt16:
            case PrimitiveType::UInt32:
            case PrimitiveType::UInt64: return v.bits;
            case PrimitiveType::SByte: return int8_t(v.bits);
            case PrimitiveType::Int16: return int16_t(v.bits);
            case PrimitiveType::Int32: return int32_t(v.bits);
            case PrimitiveType::Int64: return int64_t(v.bits);
            case PrimitiveType::Single: {
                float f;
                const uint32_t b = uint32_t(v.bits);
                // Copied bit for bit, as a cast would convert the number instead: 0x3F800000 must
                // give 1.0.
                std::memcpy(&f, &b, sizeof f);
                return f;
            }
            case PrimitiveType::Double: {
                double d;
                std::memcpy(&d, &v.bits, sizeof d);
                return d;
            }
            case PrimitiveType::TimeSpan: return {{"ticks", int64_t(v.bits)}};
            case PrimitiveType::DateTime: {
                const DateTime t = DateTime::FromBinary(v.bits);
                return {{"ticks", t.ticks}, {"kind", KindName(v.bits)}, {"iso", t.ToIsoString()}};
            }
            case PrimitiveType::Decimal:
            case PrimitiveType::Char: return g_.textOf(v);
            default: return nullptr;
        }
    }

    // Held by reference, so the graph must outlive the writer.
    const Graph& g_;
    std::unordered_set<int32_t> seen_;
};

}  // namespace

nlohmann::json NrbfJson::RootToJson(const Graph& graph) { return Writer(graph).Object(graph.rootId); }

// The word in front keeps a system class apart from a library class of the same name. A
// PrimitiveArray of Int32 gives "Int32[]".
std::string NrbfJson::TypeName(const TypeInfo& type) {
    switch (type.binaryType) {
        case BinaryType::Primitive: return std::string(PrimitiveName(type.primitive));
        case BinaryType::String: return "String";
        case BinaryType::Object: return "Object";
        case BinaryType::SystemClass: return "SystemClass " + type.className;
        case BinaryType::Class: return "Class " + type.className;
        case BinaryType::ObjectArray: return "Object[]";
        case BinaryType::StringArray: return "String[]";
        case BinaryType::PrimitiveArray: return std::string(PrimitiveName(type.primitive)) + "[]";
    }
    return "Unknown";
}

}  // namespace nrbf
