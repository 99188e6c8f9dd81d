/*
 * Decodes a message in the .NET binary serialization format into a flat graph: nodes, their
 * values, class descriptions and texts sit in separate tables and refer to each other by position
 * or object id. Decode empties the graph and hands it to a Parser, whose Run reads the header,
 * then records up to the end marker, then indexes the objects and checks their references. Records
 * nest, so ReadObject, ReadMembers, ReadRecordElements and ReadValue call one another recursively,
 * all moving the one read position forward. Libraries and class descriptions must be read before a
 * record names them, while an object reference may point forward and is therefore checked at the
 * end. A broken rule throws a Failure, which Decode turns into an error text and an empty graph.
 */
#include "data/NrbfDecoder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <climits>
#include <unordered_map>
#include <utility>

namespace nrbf {
namespace {

// Carries the byte offset apart from the text, so Decode can put it in front of the message in one
// form, as in "at byte 12: negative array length".
struct Failure {
    std::string message;
    size_t offset;
};

// Decodes one message; every failure throws a Failure caught by Decode.
class Parser {
public:
    // Keeps a pointer to the bytes and a reference to the graph, so both must outlive the parser.
    // The reservations are capped, so a large input does not claim much memory before anything is
    // read: 1600 bytes reserve 100 nodes and 400 values.
    Parser(std::span<const uint8_t> bytes, Graph& graph) : data_(bytes.data()), size_(bytes.size()), g_(graph) {
        // Each object record takes at least nine bytes; a guess that saves regrowing.
        g_.nodes.reserve(std::min<size_t>(size_ / 16, 4096));
        // AddNode appends one index entry for each node, so both tables get the same room.
        g_.index.reserve(g_.nodes.capacity());
        g_.values.reserve(std::min<size_t>(size_ / 4, 16384));
    }

    // The loop ends normally only at the end marker; input that stops earlier fails in U8. Bytes
    // behind the marker are not looked at, and endOffset records where the message stopped.
    void Run() {
        ReadHeader();
        for (;;) {
            const size_t at = pos_;
            const uint8_t type = U8();
            if (type == uint8_t(RecordType::MessageEnd)) break;
            if (type == uint8_t(RecordType::BinaryLibrary)) {
                ReadLibrary();
                continue;
            }
            // References, nulls and typed primitives have a meaning only as a member or an array
            // element, so they are refused here and handled by ReadValue.
            if (!IsObjectRecord(type)) Fail(at, "record type " + std::to_string(type) + " cannot stand at the top level");
            ReadObject(RecordType(type), at, 0);
        }
        // Set before the checks below, because their failures belong to no single record and
        // report this offset.
        g_.endOffset = pos_;
        IndexObjects();
        // The root can be looked for only now: the header names its id before any object has been
        // read, and Find needs the index.
        if (!g_.Find(g_.rootId)) Fail(pos_, "the root object " + std::to_string(g_.rootId) + " is missing");
        CheckReferences();
    }

private:
    // --- bytes -----------------------------------------------------------
    // Failures are rare: kept out of line so the reading paths stay small.
    [[noreturn, gnu::noinline, gnu::cold]] void Fail(size_t at, std::string message) const {
        throw Failure{std::move(message), at};
    }
    [[noreturn, gnu::noinline, gnu::cold]] void Truncated(size_t n) const {
        Fail(pos_, "truncated: " + std::to_string(n) + " more bytes needed");
    }
    size_t Remaining() const { return size_ - pos_; }
    // Compares with what is left instead of adding n to pos_, so a huge n cannot wrap around. This
    // relies on pos_ never passing size_, which holds as long as each read calls Need before it
    // advances.
    void Need(size_t n) const {
        if (n > Remaining()) [[unlikely]]
            Truncated(n);
    }
    uint8_t U8() {
        Need(1);
        return data_[pos_++];
    }
    uint64_t Little(size_t n) {
        Need(n);
        uint64_t v = 0;
        for (size_t i = 0; i < n; ++i) v |= uint64_t(data_[pos_ + i]) << (8 * i);
        pos_ += n;
        return v;
    }
    // The size is known at compile time, so the copy can become a single load. n may be at most 8;
    // bytes not read stay zero. The bytes 01 02 give 0x0201, which is 513, on either byte order.
    template <size_t n>
    [[gnu::always_inline]] uint64_t Fixed() {
        Need(n);
        uint64_t v = 0;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&v, data_ + pos_, n);
        } else {
            for (size_t i = 0; i < n; ++i) v |= uint64_t(data_[pos_ + i]) << (8 * i);
        }
        pos_ += n;
        return v;
    }
    // Reads four bytes as two's complement: FF FF FF FF gives -1.
    int32_t I32() { return int32_t(uint32_t(Fixed<4>())); }

    // A string's length is 7 bits per byte, at most five bytes, below 2^31.
    std::string LengthPrefixed() {
        const size_t at = pos_;
        uint32_t length = 0;
        for (int i = 0;; ++i) {
            const uint8_t b = U8();
            // The fifth byte lands at bit 28, so only its low three bits fit below 2^31: 0x07
            // passes and 0x08 fails.
            if (i == 4 && b > 0x07) Fail(at, "string length does not fit in 31 bits");
            // The lowest seven bits come first. For the bytes AC 02, the first gives 0x2C = 44 and
            // says that more follow, the second adds 2 << 7 = 256, and the length is 300.
            length |= uint32_t(b & 0x7F) << (7 * i);
            if (!(b & 0x80)) break;
            if (i == 4) Fail(at, "string length runs past five bytes");
        }
        // Checked before the string is built, so a wrong length fails instead of allocating or
        // reading beyond the input.
        Need(length);
        std::string s(reinterpret_cast<const char*>(data_ + pos_), length);
        pos_ += length;
        return s;
    }

    // Counts are signed in the stream. Refusing negative ones here is what lets callers cast the
    // result to size_t without it turning into a huge number.
    int32_t Count(const char* what) {
        const size_t at = pos_;
        const int32_t n = I32();
        if (n < 0) Fail(at, std::string("negative ") + what);
        return n;
    }

    // --- header and libraries ---------------------------------------------
    void ReadHeader() {
        if (U8() != uint8_t(RecordType::SerializedStreamHeader)) Fail(0, "no serialization header");
        g_.rootId = I32();
        I32();  // header id: only meaningful for remoting messages
        const int32_t major = I32();
        const int32_t minor = I32();
        if (major != 1 || minor != 0)
            Fail(pos_, "unsupported format version " + std::to_string(major) + "." + std::to_string(minor));
    }

    // Keeps library ids unique within the message. The declaration has to come before its first
    // use, because CheckLibrary knows only the libraries read so far.
    void ReadLibrary() {
        const size_t at = pos_;
        Library library;
        library.id = I32();
        library.name = LengthPrefixed();
        for (const Library& other : g_.libraries)
            if (other.id == library.id) Fail(at, "library id " + std::to_string(library.id) + " declared twice");
        g_.libraries.push_back(std::move(library));
    }

    void CheckLibrary(int32_t id, size_t at) const {
        for (const Library& library : g_.libraries)
            if (library.id == id) return;
        Fail(at, "unknown library id " + std::to_string(id));
    }

    // --- types and primitives ---------------------------------------------
    static bool IsObjectRecord(uint8_t type) {
        // These are the records that have an id of their own and become a node. ReadObject relies
        // on this test having passed: its default branch takes whatever is left to be one of the
        // three single-array records.
        switch (RecordType(type)) {
            case RecordType::ClassWithId:
            case RecordType::SystemClassWithMembers:
            case RecordType::ClassWithMembers:
            case RecordType::SystemClassWithMembersAndTypes:
            case RecordType::ClassWithMembersAndTypes:
            case RecordType::BinaryObjectString:
            case RecordType::BinaryArray:
            case RecordType::ArraySinglePrimitive:
            case RecordType::ArraySingleObject:
            case RecordType::ArraySingleString: return true;
            default: return false;
        }
    }

    // The primitive types that can carry a value (Null and String cannot).
    PrimitiveType ValuePrimitive() {
        const size_t at = pos_;
        const uint8_t t = U8();
        // Primitive treats a type without a fixed size as text, so an unknown code let through
        // here would be read as a character.
        if (t < 1 || t > 16 || t == 4) Fail(at, "invalid primitive type " + std::to_string(t));
        return PrimitiveType(t);
    }

    // Zero means that the size depends on the content. Primitive then reads text, and
    // ReadPrimitiveElements counts at least one byte for each element.
    static size_t FixedSize(PrimitiveType t) {
        switch (t) {
            case PrimitiveType::Boolean:
            case PrimitiveType::Byte:
            case PrimitiveType::SByte: return 1;
            case PrimitiveType::Int16:
            case PrimitiveType::UInt16: return 2;
            case PrimitiveType::Int32:
            case PrimitiveType::UInt32:
            case PrimitiveType::Single: return 4;
            case PrimitiveType::Int64:
            case PrimitiveType::UInt64:
            case PrimitiveType::Double:
            case PrimitiveType::TimeSpan:
            case PrimitiveType::DateTime: return 8;
            default: return 0;  // Char and Decimal vary
        }
    }

    // Stores the raw bits without sign extension or conversion: an Int16 of -1 is kept as 0xFFFF,
    // and a Single as its four-byte pattern. Whoever reads the value must interpret bits according
    // to v.primitive.
    [[gnu::always_inline]] Value Primitive(PrimitiveType t) {
        Value v;
        v.kind = Value::Kind::Primitive;
        v.primitive = t;
        switch (FixedSize(t)) {
            case 1: v.bits = Fixed<1>(); return v;
            case 2: v.bits = Fixed<2>(); return v;
            case 4: v.bits = Fixed<4>(); return v;
            case 8: v.bits = Fixed<8>(); return v;
            default: break;
        }
        // Here bits holds a position in g_.texts, not the value itself.
        v.bits = TextPrimitive(t);
        return v;
    }

    // Decimal and Char: their text is kept aside.
    uint64_t TextPrimitive(PrimitiveType t) { return AddText(t == PrimitiveType::Decimal ? LengthPrefixed() : Utf8Char()); }

    std::string Utf8Char() {
        const size_t at = pos_;
        const uint8_t lead = U8();
        // The high bits of the first byte give the length of the character: for C3 A9 the lead C3
        // masked with E0 is C0, so n is 2. A continuation byte such as A9 cannot start a character
        // and gives 0.
        const size_t n = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
        if (n == 0) Fail(at, "invalid UTF-8 character");
        Need(n - 1);
        // Starts at the lead byte, which U8 has already consumed; that is why only n - 1 bytes are
        // needed and skipped.
        std::string s(reinterpret_cast<const char*>(data_ + at), n);
        pos_ += n - 1;
        return s;
    }

    uint32_t AddText(std::string s) {
        g_.texts.push_back(std::move(s));
        return uint32_t(g_.texts.size() - 1);
    }

    // Reads what follows a type code in the stream. The types of the default branch have nothing
    // there and must not consume a byte, or everything after them would be read out of step.
    TypeInfo ExtraTypeInfo(BinaryType type) {
        TypeInfo info;
        info.binaryType = type;
        switch (type) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray: info.primitive = ValuePrimitive(); break;
            case BinaryType::SystemClass: info.className = LengthPrefixed(); break;
            case BinaryType::Class: {
                info.className = LengthPrefixed();
                // Taken behind the name, so that an unknown library is reported at its id.
                const size_t at = pos_;
                info.libraryId = I32();
                CheckLibrary(info.libraryId, at);
                break;
            }
            default: break;
        }
        return info;
    }

    BinaryType ReadBinaryType() {
        const size_t at = pos_;
        const uint8_t t = U8();
        if (t > 7) Fail(at, "invalid member type " + std::to_string(t));
        return BinaryType(t);
    }

    // --- objects ------------------------------------------------------------
    uint32_t AddNode(const Node& node) {
        const uint32_t at = uint32_t(g_.nodes.size());
        g_.nodes.push_back(node);
        // Entries are in reading order until IndexObjects sorts them, so an id used twice is
        // noticed only there.
        g_.index.emplace_back(node.id, at);
        return at;
    }

    // Room for `count` values; nested records append behind it meanwhile.
    uint32_t TakeValues(size_t count) {
        // Hands out a position and not a pointer, because nested records can make the vector move.
        // New slots hold a default Value, which is null; ReadRecordElements depends on that for
        // null runs.
        const size_t first = g_.values.size();
        g_.values.resize(first + count);
        return uint32_t(first);
    }

    // Reads the rest of a record whose type byte is already consumed and returns its id, which the
    // enclosing value keeps as a reference. `at` is the offset of the type byte, used for error
    // messages.
    int32_t ReadObject(RecordType type, size_t at, int nesting) {
        // Bounds the recursion of the parser and with it the stack. Top-level records have nesting
        // 0, and ReadValue adds one for each record inside another.
        if (nesting > NrbfDecoder::maxNesting) Fail(at, "records nested too deeply");
        switch (type) {
            case RecordType::ClassWithId: return ReadClassWithId(at, nesting);
            case RecordType::SystemClassWithMembers:
            case RecordType::ClassWithMembers:
            case RecordType::SystemClassWithMembersAndTypes:
            case RecordType::ClassWithMembersAndTypes: return ReadClass(type, at, nesting);
            case RecordType::BinaryObjectString: {
                Node node;
                node.kind = NodeKind::String;
                node.id = I32();
                // What info points into depends on the kind of node: g_.texts for strings,
                // g_.classes for classes, g_.elementTypes for arrays.
                node.info = AddText(LengthPrefixed());
                AddNode(node);
                return node.id;
            }
            case RecordType::BinaryArray: return ReadBinaryArray(at, nesting);
            default: return ReadSingleArray(type, at, nesting);
        }
    }

    // Reads a class description and the first object that uses it. The order is fixed by the
    // format: id, name, member names, types if the record has them, library unless it is a system
    // class, then the values.
    int32_t ReadClass(RecordType type, size_t at, int nesting) {
        Node node;
        node.id = I32();
        ClassInfo info;
        info.name = LengthPrefixed();
        const int32_t count = Count("member count");
        // Every member name takes at least its length byte.
        if (size_t(count) > Remaining()) Fail(at, "member count exceeds the remaining bytes");
        info.members.resize(size_t(count));
        for (MemberInfo& m : info.members) m.name = LengthPrefixed();
        info.hasTypes =
            type == RecordType::SystemClassWithMembersAndTypes || type == RecordType::ClassWithMembersAndTypes;
        if (info.hasTypes) {
            Need(size_t(count));
            // The type codes of all members come first and their extra data follow in the same
            // order, so the codes must be kept until all are read. For Primitive, String,
            // Primitive there are three codes, then two primitive types; the string adds nothing.
            std::vector<BinaryType> kinds(static_cast<size_t>(count));
            for (BinaryType& k : kinds) k = ReadBinaryType();
            for (size_t i = 0; i < kinds.size(); ++i) info.members[i].type = ExtraTypeInfo(kinds[i]);
        }
        if (type == RecordType::ClassWithMembers || type == RecordType::ClassWithMembersAndTypes) {
            const size_t libAt = pos_;
            info.libraryId = I32();
            CheckLibrary(info.libraryId, libAt);
        }
        // Pushed together with g_.classes so that one position serves both, and before info is
        // moved away. Without types the answer must be false, since the members are then full
        // records. A typed class without members counts as true.
        allPrimitive_.push_back(info.hasTypes && std::all_of(info.members.begin(), info.members.end(), [](const MemberInfo& m) {
            return m.type.binaryType == BinaryType::Primitive;
        }));
        g_.classes.push_back(std::move(info));
        node.info = uint32_t(g_.classes.size() - 1);
        // Registered before the members are read, because a member may hold another object of the
        // same class that refers back to this id, as in a linked list.
        metadata_[node.id] = node.info;
        lastMetadata_ = {node.id, node.info};
        return ReadMembers(node, at, nesting);
    }

    // Reads an object that borrows the description of an earlier one. metadataId is the object id
    // of a record that carried a full description; ids of records read here are not registered and
    // cannot serve as one.
    int32_t ReadClassWithId(size_t at, int nesting) {
        Node node;
        node.id = I32();
        const int32_t metadataId = I32();
        // Records of one class usually come in a row: try the last one first.
        if (lastMetadata_.first != metadataId || lastMetadata_.second == UINT32_MAX) {
            const auto it = metadata_.find(metadataId);
            if (it == metadata_.end())
                Fail(at, "class record refers to unknown metadata id " + std::to_string(metadataId));
            lastMetadata_ = *it;
        }
        node.info = lastMetadata_.second;
        return ReadMembers(node, at, nesting);
    }

    // Takes the node by value, completes it and adds it before reading nested records, so an outer
    // object precedes its inner ones in g_.nodes.
    int32_t ReadMembers(Node node, size_t at, int nesting) {
        const size_t count = g_.classes[node.info].members.size();
        // Every value takes at least one byte, so a shared description cannot
        // make many records allocate more than the bytes hold.
        if (count > Remaining()) Fail(at, "members exceed the remaining bytes");
        node.valueCount = uint32_t(count);
        if (allPrimitive_[node.info]) {
            // Nothing can nest inside: the values go straight behind the others.
            node.firstValue = uint32_t(g_.values.size());
            AddNode(node);
            // Holding a reference into g_.classes is fine in this loop, since reading primitives
            // adds no class.
            for (const MemberInfo& m : g_.classes[node.info].members) g_.values.push_back(Primitive(m.type.primitive));
            return node.id;
        }
        // Reserving all slots first keeps the members of one object adjacent. If an object has two
        // members and the first is a nested object with three, the outer takes slots 0 and 1 and
        // the inner 2 to 4.
        node.firstValue = TakeValues(count);
        AddNode(node);
        for (size_t i = 0; i < count; ++i) {
            // Looked up each time: nested records may grow g_.classes.
            const MemberInfo& m = g_.classes[node.info].members[i];
            // Where the description gives no types, each member is a record of its own, and a
            // primitive then brings its type along.
            const bool primitive = g_.classes[node.info].hasTypes && m.type.binaryType == BinaryType::Primitive;
            // Read into a local first: a nested record may regrow g_.values, so the slot is looked
            // up only afterwards.
            const Value v = primitive ? Primitive(m.type.primitive) : ReadValue(nesting, nullptr);
            g_.values[node.firstValue + i] = v;
        }
        return node.id;
    }

    // A value standing as its own record. Null runs are allowed only where
    // `nullRun` is given (array elements).
    Value ReadValue(int nesting, int32_t* nullRun) {
        // Loops because a library declaration may stand in front of a value without being one.
        for (;;) {
            const size_t at = pos_;
            const uint8_t type = U8();
            Value v;
            switch (RecordType(type)) {
                case RecordType::BinaryLibrary: ReadLibrary(); continue;
                case RecordType::MemberPrimitiveTyped: return Primitive(ValuePrimitive());
                case RecordType::MemberReference:
                    // The target may come later in the stream, so whether it exists is left to
                    // CheckReferences.
                    v.kind = Value::Kind::Object;
                    v.objectId = I32();
                    return v;
                case RecordType::ObjectNull: return v;
                case RecordType::ObjectNullMultiple256:
                case RecordType::ObjectNullMultiple:
                    if (!nullRun) Fail(at, "a run of nulls outside an array");
                    *nullRun = type == uint8_t(RecordType::ObjectNullMultiple256) ? U8() : Count("null count");
                    // The value is null and the length of the run goes back through nullRun; the
                    // caller has to advance by that length.
                    return v;
                default:
                    if (!IsObjectRecord(type)) Fail(at, "unknown or misplaced record type " + std::to_string(type));
                    v.kind = Value::Kind::Object;
                    // An object written in place becomes a node of its own and leaves just its id
                    // here, so the graph does not distinguish it from a reference.
                    v.objectId = ReadObject(RecordType(type), at, nesting + 1);
                    return v;
            }
        }
    }

    int32_t ReadBinaryArray(size_t at, int nesting) {
        Node node;
        node.kind = NodeKind::Array;
        node.arrayRecord = RecordType::BinaryArray;
        node.id = I32();
        const uint8_t arrayType = U8();
        if (arrayType > 5) Fail(at, "invalid array type " + std::to_string(arrayType));
        node.arrayType = BinaryArrayType(arrayType);
        const int32_t rank = I32();
        // Only one length, and at most one lower bound, is read below, which is right for rank 1
        // alone.
        if (rank != 1) Fail(at, "arrays of rank " + std::to_string(rank) + " are not supported");
        const int32_t length = Count("array length");
        const bool offset = node.arrayType == BinaryArrayType::SingleOffset ||
                            node.arrayType == BinaryArrayType::JaggedOffset ||
                            node.arrayType == BinaryArrayType::RectangularOffset;
        // The lower bound is in the stream only for the offset kinds; reading it for others would
        // swallow the element type.
        if (offset) node.lowerBound = I32();
        const TypeInfo element = ExtraTypeInfo(ReadBinaryType());
        const bool primitive = element.binaryType == BinaryType::Primitive;
        const PrimitiveType p = element.primitive;
        g_.elementTypes.push_back(element);
        node.info = uint32_t(g_.elementTypes.size() - 1);
        if (primitive) return ReadPrimitiveElements(node, length, p, at);
        return ReadRecordElements(node, length, at, nesting);
    }

    int32_t ReadSingleArray(RecordType type, size_t at, int nesting) {
        Node node;
        node.kind = NodeKind::Array;
        node.arrayRecord = type;
        node.id = I32();
        const int32_t length = Count("array length");
        TypeInfo element;
        if (type == RecordType::ArraySinglePrimitive) {
            element.binaryType = BinaryType::Primitive;
            element.primitive = ValuePrimitive();
        } else {
            element.binaryType = type == RecordType::ArraySingleString ? BinaryType::String : BinaryType::Object;
        }
        g_.elementTypes.push_back(element);
        node.info = uint32_t(g_.elementTypes.size() - 1);
        if (type == RecordType::ArraySinglePrimitive) return ReadPrimitiveElements(node, length, element.primitive, at);
        return ReadRecordElements(node, length, at, nesting);
    }

    // Keeps one total for all arrays of the message. elements_ never exceeds the maximum, so the
    // subtraction cannot wrap. It has to run before TakeValues, which allocates the full length at
    // once.
    void ChargeElements(int32_t length, size_t at) {
        if (size_t(length) > NrbfDecoder::maxElements - elements_) Fail(at, "too many array elements");
        elements_ += size_t(length);
    }

    int32_t ReadPrimitiveElements(Node node, int32_t length, PrimitiveType p, size_t at) {
        const size_t each = std::max<size_t>(FixedSize(p), 1);
        // Divides instead of multiplying, so a large length cannot overflow: with 100 bytes left,
        // an Int32 array may have up to 25 elements.
        if (size_t(length) > Remaining() / each) Fail(at, "array length exceeds the remaining bytes");
        ChargeElements(length, at);
        node.firstValue = TakeValues(size_t(length));
        node.valueCount = uint32_t(length);
        for (uint32_t i = 0; i < node.valueCount; ++i) {
            const Value v = Primitive(p);
            g_.values[node.firstValue + i] = v;
        }
        AddNode(node);
        return node.id;
    }

    // Null runs let a few bytes stand for many elements; the element budget bounds them.
    int32_t ReadRecordElements(Node node, int32_t length, size_t at, int nesting) {
        ChargeElements(length, at);
        node.firstValue = TakeValues(size_t(length));
        node.valueCount = uint32_t(length);
        AddNode(node);
        uint32_t filled = 0;
        while (filled < node.valueCount) {
            const size_t elementAt = pos_;
            // Stays -1 when ReadValue delivers a single element, and becomes zero or more when it
            // met a run of nulls.
            int32_t run = -1;
            const Value v = ReadValue(nesting, &run);
            if (run < 0) {
                g_.values[node.firstValue + filled++] = v;
                continue;
            }
            // A run must cover at least one element and end within the array: with 2 of 5 filled,
            // 3 is the longest accepted.
            if (run == 0 || uint32_t(run) > node.valueCount - filled)
                Fail(elementAt, "a run of " + std::to_string(run) + " nulls does not fit the array");
            filled += uint32_t(run);  // the taken values are null already
        }
        return node.id;
    }

    // --- whole-graph checks -------------------------------------------------
    void IndexObjects() {
        // Writers hand out ids in the order they write, so this is often sorted already.
        if (!std::is_sorted(g_.index.begin(), g_.index.end())) std::sort(g_.index.begin(), g_.index.end());
        // Sorting has put equal ids next to each other, so comparing neighbours finds each
        // duplicate.
        for (size_t i = 1; i < g_.index.size(); ++i)
            if (g_.index[i].first == g_.index[i - 1].first)
                Fail(g_.endOffset, "object id " + std::to_string(g_.index[i].first) + " used twice");
        if (g_.index.empty()) return;
        const int64_t low = g_.index.front().first;
        // Computed in 64 bits, because ids may be negative and the distance between two of them
        // can exceed 32 bits.
        const int64_t span = int64_t(g_.index.back().first) - low + 1;
        // Builds the direct table only when ids lie close together, so a few scattered ids cannot
        // demand a huge one. Ten objects allow a span of 56: ids from 1 to 56 get a table, from 1
        // to 57 do not.
        if (span > int64_t(4 * g_.index.size() + 16)) return;
        g_.denseBase = int32_t(low);
        // UINT32_MAX marks an id within the span that no object has.
        g_.dense.assign(size_t(span), UINT32_MAX);
        for (const auto& [id, at] : g_.index) g_.dense[size_t(int64_t(id) - low)] = at;
    }

    // Depth-first over references: every reference must name an object, and a
    // node met again while still open closes a cycle. Heights (longest chain
    // below a node) are kept, so every chain is bounded, whatever the order.
    void CheckReferences() {
        // Starts from each node, not just the root, so objects the root does not reach are checked
        // as well.
        height_.assign(g_.nodes.size(), 0);
        for (uint32_t i = 0; i < g_.nodes.size(); ++i)
            if (height_[i] == 0 && !IsLeaf(g_.nodes[i])) Visit(i, 1);
    }

    // A node that cannot refer to anything: no need to walk it.
    bool IsLeaf(const Node& node) const {
        switch (node.kind) {
            case NodeKind::String: return true;
            case NodeKind::Class: return allPrimitive_[node.info];
            // Arrays of strings do not qualify: their elements are records and may be references.
            case NodeKind::Array: return g_.elementTypes[node.info].binaryType == BinaryType::Primitive;
        }
        return false;
    }

    // Returns the height of node i, where a node that refers to nothing counts 1. A finished node
    // is not entered again, so shared objects cost no second walk.
    int Visit(uint32_t i, int depth) {
        constexpr int open = -1;
        const int limit = NrbfDecoder::maxDepth;
        // Stops the recursion itself, before the stack grows too deep.
        if (depth > limit) Fail(g_.endOffset, "references nest deeper than " + std::to_string(limit));
        height_[i] = open;
        int below = 0;
        for (const Value& v : g_.ValuesOf(g_.nodes[i])) {
            if (v.kind != Value::Kind::Object) continue;
            const Node* target = g_.Find(v.objectId);
            if (!target)
                Fail(g_.endOffset, "object " + std::to_string(g_.nodes[i].id) + " refers to missing object " +
                                       std::to_string(v.objectId));
            if (IsLeaf(*target)) {
                below = std::max(below, 1);
                continue;
            }
            const uint32_t j = uint32_t(target - g_.nodes.data());
            // An open node lies on the path being walked, so this also catches an object that
            // refers to itself. Meeting a finished node again is ordinary sharing and no cycle.
            if (height_[j] == open) Fail(g_.endOffset, "a cycle of references through object " + std::to_string(v.objectId));
            below = std::max(below, height_[j] > 0 ? height_[j] : Visit(j, depth + 1));
        }
        height_[i] = below + 1;
        // The depth test misses chains that continue into nodes finished earlier. With a limit of
        // 3, a node at depth 1 that refers to a finished node of height 3 gets height 4 and fails
        // here.
        if (height_[i] > limit) Fail(g_.endOffset, "references nest deeper than " + std::to_string(limit));
        return height_[i];
    }

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    Graph& g_;
    std::unordered_map<int32_t, uint32_t> metadata_;  // class record id to its ClassInfo
    // UINT32_MAX means that no class has been read yet; without it, a reference to metadata id 0
    // would match the initial pair.
    std::pair<int32_t, uint32_t> lastMetadata_{0, UINT32_MAX};
    std::vector<bool> allPrimitive_;  // by class: every member is a primitive with its type given
    // Array elements charged so far, including those that null runs stand for.
    size_t elements_ = 0;
    // By node: 0 not visited, -1 open, otherwise the finished height. Leaves stay 0, as they are
    // never visited.
    std::vector<int> height_;
};

}  // namespace

// Returns true with the whole graph filled and error left as it was. Only Failure is caught, so a
// new check in the parser should report through Fail.
bool NrbfDecoder::Decode(std::span<const uint8_t> bytes, Graph& graph, std::string& error) {
    graph = Graph{};
    try {
        Parser(bytes, graph).Run();
        return true;
    } catch (const Failure& f) {
        error = "at byte " + std::to_string(f.offset) + ": " + f.message;
        // Drops what was read before the failure, so the caller does not get half a graph.
        graph = Graph{};
        return false;
    }
}

}  // namespace nrbf
