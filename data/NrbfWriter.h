#pragma once
// Writes [MS-NRBF] records into a byte buffer, one call per record or raw
// value. The caller orders the records as the format requires.

#include <cstdint>
#include <string_view>
#include <vector>

#include "data/NrbfGraph.h"

namespace nrbf {

class NrbfWriter {
public:
    /// An empty buffer, with room for a data file.
    NrbfWriter() { out_.reserve(4096); }

    /// The serialization header (header id -1, version 1.0).
    void Header(int32_t rootId);
    /// A library record.
    void Library(int32_t libraryId, std::string_view name);
    /// A class of a library with its member names and types, before its member values.
    void ClassWithMembersAndTypes(int32_t objectId, std::string_view name, const std::vector<MemberInfo>& members,
                                  int32_t libraryId);
    /// A class of the system library with its member names and types.
    void SystemClassWithMembersAndTypes(int32_t objectId, std::string_view name,
                                        const std::vector<MemberInfo>& members);
    /// A later object of a class whose description was written as object `metadataId`.
    void ClassWithId(int32_t objectId, int32_t metadataId);
    /// A single-dimension array record, before its elements.
    void BinaryArray(int32_t objectId, int32_t length, const TypeInfo& element);
    /// A reference to an object written elsewhere.
    void MemberReference(int32_t idRef);
    /// `count` null elements, in the shortest record the format has for them.
    void Nulls(int32_t count);
    /// The record that ends the message.
    void MessageEnd();

    /// Raw primitive values, as members of a class with types carry them.
    void Int32(int32_t v);
    void Boolean(bool v);
    void DateTime(uint64_t raw);

    /// The bytes written so far.
    const std::vector<uint8_t>& bytes() const { return out_; }
    /// Hands the bytes over, leaving the writer empty.
    std::vector<uint8_t> take() { return std::move(out_); }

private:
    void U8(uint8_t v) { out_.push_back(v); }
    void Little(uint64_t v, int n);
    void String(std::string_view s);
    void ClassInfoAndTypes(int32_t objectId, std::string_view name, const std::vector<MemberInfo>& members);

    std::vector<uint8_t> out_;
};

}  // namespace nrbf
