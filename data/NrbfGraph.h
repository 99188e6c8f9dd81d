#pragma once
// A decoded [MS-NRBF] message as a graph of records: classes with their
// members and values, single-dimension arrays and strings, each known by its
// object id. References are kept as object ids; the decoder has checked that
// every one of them names an object of the graph. No engine dependencies.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nrbf {

enum class RecordType : uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
};

enum class PrimitiveType : uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

enum class BinaryType : uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class BinaryArrayType : uint8_t {
    Single = 0,
    Jagged = 1,
    Rectangular = 2,
    SingleOffset = 3,
    JaggedOffset = 4,
    RectangularOffset = 5,
};

/// The declared type of a member or of an array's elements.
struct TypeInfo {
    BinaryType binaryType = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::Null;  // Primitive and PrimitiveArray
    std::string className;                          // SystemClass and Class
    int32_t libraryId = 0;                          // Class
};

struct MemberInfo {
    std::string name;
    TypeInfo type;  // Object when the class record carried no types
};

/// A class's member description, shared by every record of that class.
struct ClassInfo {
    std::string name;
    int32_t libraryId = -1;  // -1 for a system class
    bool hasTypes = false;   // the record carried member types
    std::vector<MemberInfo> members;
};

/// A member value or array element.
struct Value {
    enum class Kind : uint8_t { Null, Primitive, Object };
    Kind kind = Kind::Null;
    PrimitiveType primitive = PrimitiveType::Null;
    int32_t objectId = 0;  // Object: the id of the object it refers to or holds
    uint64_t bits = 0;     // fixed-size primitives: zero-extended little-endian bits;
                           // Decimal and Char: index into Graph::texts

    bool isPrimitive(PrimitiveType t) const { return kind == Kind::Primitive && primitive == t; }
};

enum class NodeKind : uint8_t { Class, Array, String };

/// One object of the graph. Its values (class members in order, or array
/// elements) are a range of Graph::values.
struct Node {
    NodeKind kind = NodeKind::Class;
    RecordType arrayRecord = RecordType::BinaryArray;  // Array: the record it came in
    BinaryArrayType arrayType = BinaryArrayType::Single;
    int32_t id = 0;
    uint32_t info = 0;        // Class: index into classes; Array: into elementTypes; String: into texts
    int32_t lowerBound = 0;   // Array
    uint32_t firstValue = 0;
    uint32_t valueCount = 0;
};

struct Library {
    int32_t id = 0;
    std::string name;
};

struct Graph {
    int32_t rootId = 0;
    std::vector<Library> libraries;
    std::vector<ClassInfo> classes;
    std::vector<TypeInfo> elementTypes;
    std::vector<Node> nodes;
    std::vector<Value> values;
    std::vector<std::string> texts;
    size_t endOffset = 0;  // bytes up to and including the message end; the rest is ignored
    std::vector<std::pair<int32_t, uint32_t>> index;  // (object id, position in nodes), sorted by id
    // Ids are usually dense (1, 2, 3, ...): then a table finds them directly.
    int32_t denseBase = 0;
    std::vector<uint32_t> dense;  // position in nodes by id - denseBase; UINT32_MAX for none

    /// The object with this id, or nullptr.
    const Node* Find(int32_t id) const;
    /// The root object (the decoder guarantees that it exists).
    const Node* root() const { return Find(rootId); }
    /// A node's member values or elements.
    std::span<const Value> ValuesOf(const Node& node) const { return {values.data() + node.firstValue, node.valueCount}; }
    /// The class description of a class node.
    const ClassInfo& classOf(const Node& node) const { return classes[node.info]; }
    /// The element type of an array node.
    const TypeInfo& elementTypeOf(const Node& node) const { return elementTypes[node.info]; }
    /// The text of a string node.
    const std::string& textOf(const Node& node) const { return texts[node.info]; }
    /// The text of a Decimal or Char value.
    const std::string& textOf(const Value& value) const { return texts[size_t(value.bits)]; }
    /// The value of the named member of a class node, or nullptr.
    const Value* Member(const Node& node, std::string_view name) const;
    /// The name of the library with this id, or "" when none was declared.
    std::string_view LibraryName(int32_t id) const;
};

/// The format's name of a primitive type ("Int32", "DateTime", ...).
std::string_view PrimitiveName(PrimitiveType type);

}  // namespace nrbf
