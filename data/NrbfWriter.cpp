/*
 * Appends to one growing buffer: a record call writes its type byte and then its fields through
 * U8, Little and String, while Int32, Boolean and DateTime write a bare value. Nothing already
 * written is changed, and calls are not checked against each other, so the values after a class
 * record must come in member order and agree with its types.
 */
#include "data/NrbfWriter.h"

#include <cassert>

namespace nrbf {

// Lowest byte first on any host; 0x01020304 with n = 4 gives 04 03 02 01. n must not exceed the 8
// bytes of b.
void NrbfWriter::Little(uint64_t v, int n) {
    uint8_t b[8];
    for (int i = 0; i < n; ++i) b[i] = uint8_t(v >> (8 * i));
    out_.insert(out_.end(), b, b + n);
}

void NrbfWriter::String(std::string_view s) {
    assert(s.size() <= 0x7FFF'FFFF);
    uint32_t n = uint32_t(s.size());
    // The length goes first, 7 bits per byte from the lowest, with the high bit set while more
    // follow: 300 gives AC 02. The loop body runs at least once, so an empty string still writes a
    // single 0 byte.
    do {
        const uint8_t low = n & 0x7F;
        n >>= 7;
        U8(n ? low | 0x80 : low);
    } while (n);
    out_.insert(out_.end(), s.begin(), s.end());
}

void NrbfWriter::Header(int32_t rootId) {
    U8(uint8_t(RecordType::SerializedStreamHeader));
    Int32(rootId);
    Int32(-1);
    Int32(1);
    Int32(0);
}

void NrbfWriter::Library(int32_t libraryId, std::string_view name) {
    U8(uint8_t(RecordType::BinaryLibrary));
    Int32(libraryId);
    String(name);
}

void NrbfWriter::ClassInfoAndTypes(int32_t objectId, std::string_view name, const std::vector<MemberInfo>& members) {
    Int32(objectId);
    String(name);
    Int32(int32_t(members.size()));
    // Three passes, because the format groups all names, then all type bytes, then the extra type
    // data; a reader pairs them by position.
    for (const MemberInfo& m : members) String(m.name);
    for (const MemberInfo& m : members) U8(uint8_t(m.type.binaryType));
    for (const MemberInfo& m : members) {
        switch (m.type.binaryType) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray: U8(uint8_t(m.type.primitive)); break;
            case BinaryType::SystemClass: String(m.type.className); break;
            case BinaryType::Class:
                String(m.type.className);
                Int32(m.type.libraryId);
                break;
            default: break;
        }
    }
}

void NrbfWriter::ClassWithMembersAndTypes(int32_t objectId, std::string_view name,
                                          const std::vector<MemberInfo>& members, int32_t libraryId) {
    U8(uint8_t(RecordType::ClassWithMembersAndTypes));
    ClassInfoAndTypes(objectId, name, members);
    Int32(libraryId);
}

void NrbfWriter::SystemClassWithMembersAndTypes(int32_t objectId, std::string_view name,
                                                const std::vector<MemberInfo>& members) {
    U8(uint8_t(RecordType::SystemClassWithMembersAndTypes));
    ClassInfoAndTypes(objectId, name, members);
}

void NrbfWriter::ClassWithId(int32_t objectId, int32_t metadataId) {
    U8(uint8_t(RecordType::ClassWithId));
    Int32(objectId);
    Int32(metadataId);
}

void NrbfWriter::BinaryArray(int32_t objectId, int32_t length, const TypeInfo& element) {
    U8(uint8_t(RecordType::BinaryArray));
    Int32(objectId);
    U8(uint8_t(BinaryArrayType::Single));
    Int32(1);  // rank
    Int32(length);
    U8(uint8_t(element.binaryType));
    switch (element.binaryType) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray: U8(uint8_t(element.primitive)); break;
        case BinaryType::SystemClass: String(element.className); break;
        case BinaryType::Class:
            String(element.className);
            Int32(element.libraryId);
            break;
        default: break;
    }
}

void NrbfWriter::MemberReference(int32_t idRef) {
    U8(uint8_t(RecordType::MemberReference));
    Int32(idRef);
}

void NrbfWriter::Nulls(int32_t count) {
    if (count <= 0) return;
    if (count == 1) {
        U8(uint8_t(RecordType::ObjectNull));
    } else if (count < 256) {
        // The count in this record is one byte, so 255 nulls take two bytes and 256 need the
        // five-byte record below.
        U8(uint8_t(RecordType::ObjectNullMultiple256));
        U8(uint8_t(count));
    } else {
        U8(uint8_t(RecordType::ObjectNullMultiple));
        Int32(count);
    }
}

void NrbfWriter::MessageEnd() { U8(uint8_t(RecordType::MessageEnd)); }

void NrbfWriter::Int32(int32_t v) { Little(uint32_t(v), 4); }
void NrbfWriter::Boolean(bool v) { U8(v ? 1 : 0); }
void NrbfWriter::DateTime(uint64_t raw) { Little(raw, 8); }

}  // namespace nrbf
