/*
 * Runs ready-made and hand-built NRBF streams through NrbfDecoder::Decode and checks the graph or
 * the refusal that comes back. The sample tests read files from a shared folder and skip
 * themselves when it is absent, while the others assemble their bytes with StreamBytes and need no
 * files. A graph is inspected from its root outward: Member and ValuesOf give values, and a value
 * of kind Object carries an id that Find turns into a node. The root is dereferenced without a
 * check, so a successful Decode has to be asserted before it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/platform/DateTime.h"
#include "core/platform/Files.h"
#include "data/NrbfDecoder.h"
#include "StreamBytes.h"

using namespace nrbf;

namespace {
const std::string samples = std::string(ARCHERY_SHARED_DIR) + "/nrbf-samples";

// Uses EXPECT because ASSERT cannot return out of a function that yields a value. An unreadable
// file is therefore reported here by name, and the caller goes on with an empty vector, which the
// decoder refuses as truncated.
std::vector<uint8_t> Sample(const std::string& name) {
    auto bytes = Files::ReadAll(samples + "/" + name);
    EXPECT_TRUE(bytes) << name;
    return bytes.value_or(std::vector<uint8_t>{});
}

// This is a macro because GTEST_SKIP returns from the function it stands in; inside a helper
// function it would leave the helper while the test body ran on.
#define SKIP_WITHOUT_SAMPLES() \
    if (!std::filesystem::is_directory(samples)) GTEST_SKIP() << "no sample folder at " << samples

// Takes a null value as well, so the result of Member can be passed straight in. A missing member,
// a value that is not an object and an unknown id all end as nullptr, which one ASSERT_NE at the
// call catches.
const Node* Object(const Graph& g, const Value* v) {
    return v && v->kind == Value::Kind::Object ? g.Find(v->objectId) : nullptr;
}
}  // namespace

TEST(NrbfSamples, PrimitivesOfEveryTypeAndTrailingBytes) {
    SKIP_WITHOUT_SAMPLES();
    const auto bytes = Sample("tvarney__primitives.dat");
    Graph g;
    std::string error;
    ASSERT_TRUE(NrbfDecoder::Decode(bytes, g, error)) << error;
    // endOffset is the position just behind the message end record, so whatever the file holds
    // after byte 352 is left undecoded and is no error.
    EXPECT_EQ(g.endOffset, 352u);
    const Node& root = *g.root();
    EXPECT_EQ(g.classOf(root).name, "TestData.Primitives");
    EXPECT_EQ(g.LibraryName(g.classOf(root).libraryId), "Program, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
    EXPECT_EQ(g.classOf(root).members.size(), 14u);
    EXPECT_TRUE(g.Member(root, "bool_v")->isPrimitive(PrimitiveType::Boolean));
    EXPECT_EQ(g.Member(root, "bool_v")->bits, 1u);
    // bits is a raw 64-bit pattern. The cast keeps the low 32 bits and reads them as signed, which
    // recovers the negative number.
    EXPECT_EQ(int32_t(g.Member(root, "int_v")->bits), -2019964829);
    const Value* date = g.Member(root, "datetime_v");
    ASSERT_TRUE(date->isPrimitive(PrimitiveType::DateTime));
    // The top two bits hold the kind and the low 62 the ticks. Here the top bits are binary 10,
    // which is 2 for Local, and 0x3C34EB12 is 1010101010. The ticks are expected back unchanged,
    // with no shift for the time zone.
    EXPECT_EQ(date->bits, 0x800000003C34EB12ull);
    EXPECT_EQ(DateTime::FromBinary(date->bits).ticks, 1010101010);
    EXPECT_EQ(DateTime::FromBinary(date->bits).kind, DateTimeKind::Local);
}

TEST(NrbfSamples, ListOfAUserClassWithNullRunAndOtherGraphs) {
    SKIP_WITHOUT_SAMPLES();
    Graph g;
    std::string error;
    ASSERT_TRUE(NrbfDecoder::Decode(Sample("newtonsoft__testclass.bin"), g, error)) << error;
    const Node& root = *g.root();
    EXPECT_EQ(g.classOf(root).name, "Newtonsoft.Json.Tests.TestClass");
    const Node* list = Object(g, g.Member(root, "_Addresses"));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(g.classOf(*list).name.starts_with("System.Collections.Generic.List`1"));
    EXPECT_EQ(g.Member(*list, "_size")->bits, 2u);
    const Node* items = Object(g, g.Member(*list, "_items"));
    ASSERT_NE(items, nullptr);
    // The array has the list's capacity of 4, not its _size of 2, so the two unused slots show up
    // as nulls at indexes 2 and 3.
    ASSERT_EQ(g.ValuesOf(*items).size(), 4u);
    const Node* second = Object(g, &g.ValuesOf(*items)[1]);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(g.classOf(*second).name.ends_with("Address"));
    EXPECT_EQ(g.ValuesOf(*items)[2].kind, Value::Kind::Null);
    EXPECT_EQ(g.ValuesOf(*items)[3].kind, Value::Kind::Null);
    EXPECT_TRUE(g.Member(root, "_Now")->isPrimitive(PrimitiveType::DateTime));
    // Shifting out the 62 tick bits leaves the kind, and 2 means Local.
    EXPECT_EQ(g.Member(root, "_Now")->bits >> 62, 2u);

    // Decoding into the same graph replaces its content, so the nodes taken from it above are not
    // used past this point.
    ASSERT_TRUE(NrbfDecoder::Decode(Sample("tvarney__string_array.dat"), g, error)) << error;
    const Node& strings = *g.root();
    EXPECT_EQ(strings.kind, NodeKind::Array);
    ASSERT_EQ(g.ValuesOf(strings).size(), 9u);
    // An array of strings needs no library record; this also expects that none is left over from
    // the decode before.
    EXPECT_TRUE(g.libraries.empty());
    size_t nulls = 0;
    for (const Value& v : g.ValuesOf(strings)) nulls += v.kind == Value::Kind::Null;
    EXPECT_GE(nulls, 2u);

    ASSERT_TRUE(NrbfDecoder::Decode(Sample("tvarney__empty_string.dat"), g, error)) << error;
    EXPECT_EQ(g.endOffset, 158u);
    // An empty string is still an object with a node of its own, unlike a null member, for which
    // Object would give nullptr here.
    EXPECT_EQ(g.textOf(*Object(g, g.Member(*g.root(), "entityName"))), "");
    EXPECT_TRUE(g.Member(*g.root(), "xp")->isPrimitive(PrimitiveType::UInt64));
    EXPECT_EQ(g.Member(*g.root(), "xp")->bits, 2u);

    ASSERT_TRUE(NrbfDecoder::Decode(Sample("tvarney__primitive_arrays.dat"), g, error)) << error;
    EXPECT_EQ(g.endOffset, 889u);
    const Node* dates = Object(g, g.Member(*g.root(), "datetimes"));
    ASSERT_NE(dates, nullptr);
    ASSERT_EQ(g.ValuesOf(*dates).size(), 5u);
    EXPECT_TRUE(g.ValuesOf(*dates)[0].isPrimitive(PrimitiveType::DateTime));
    EXPECT_EQ(g.ValuesOf(*dates)[0].bits >> 62, 2u);
    EXPECT_EQ(g.ValuesOf(*Object(g, g.Member(*g.root(), "bools"))).size(), 5u);
}

TEST(NrbfSamples, TwoDimensionalArraysAreRefusedWithAReason) {
    SKIP_WITHOUT_SAMPLES();
    Graph g;
    std::string error;
    EXPECT_FALSE(NrbfDecoder::Decode(Sample("tvarney__game_data.dat"), g, error));
    EXPECT_NE(error.find("rank 2"), std::string::npos) << error;
}

namespace {
// A message whose root (id 1) is an untyped class "C" with one member "m".
StreamBytes OneMember() {
    StreamBytes s;
    // Stops where the value of "m" has to follow. Each case appends that value, and where needed
    // the message end, so the fault under test sits in the member.
    s.header(1).u8({2}).i32(1).str("C").i32(1).str("m");  // SystemClassWithMembers
    return s;
}

// `n` untyped classes each holding the next inline.
StreamBytes NestedInline(int n) {
    StreamBytes s;
    s.header(1);
    // The member value is the next class record itself, so each step opens one more level that
    // stays unfinished until the innermost value is read.
    for (int i = 1; i <= n; ++i) s.u8({2}).i32(i).str("C").i32(1).str("m");
    // The innermost member is null, which completes all the open classes at once; the message end
    // comes after it.
    s.u8({10});
    s.u8({11});
    return s;
}

// `n` top-level classes, each referring to the next.
StreamBytes ReferenceChain(int n) {
    StreamBytes s;
    s.header(1);
    for (int i = 1; i <= n; ++i) {
        s.u8({2}).i32(i).str("C").i32(1).str("m");
        // The last class holds a null instead of a reference, so the chain ends without a cycle or
        // a missing object. For n = 3 it runs 1 to 2 to 3 to null.
        i < n ? s.u8({9}).i32(i + 1) : s.u8({10});
    }
    s.u8({11});
    return s;
}
}  // namespace

// Damaged or crafted input: refused with a reason, never read past the end,
// never allocated from a length the bytes cannot back.
TEST(NrbfDecoder, RefusesMalformedInput) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        // A part of the expected message, since the full text also carries the byte position.
        const char* error;
    };
    // String lengths are stored seven bits to a byte, lowest first. FF FF FF FF 07 gives 28 + 3
    // set bits, or 2147483647, which is legal but longer than the data; 0F as last byte sets a
    // 32nd bit. A null run can claim that many elements in five bytes, so checking lengths against
    // the remaining bytes cannot stop it and a separate limit on elements has to.
    std::vector<Case> cases = {
        {"empty", {}, "truncated"},
        {"no header", StreamBytes{}.u8({5, 0, 0, 0, 0}).b, "no serialization header"},
        {"other version", StreamBytes{}.u8({0}).i32(1).i32(-1).i32(2).i32(0).u8({11}).b, "version 2.0"},
        {"unknown record", StreamBytes{}.header().u8({42}).b, "record type 42"},
        {"method call", StreamBytes{}.header().u8({21}).b, "record type 21"},
        {"no message end", StreamBytes{}.header().u8({6}).i32(1).str("x").b, "truncated"},
        {"missing root", StreamBytes{}.header(5).u8({6}).i32(1).str("x").u8({11}).b, "root object 5"},
        {"string longer than the file", StreamBytes{}.header().u8({6}).i32(1).u8({0xFF, 0xFF, 0xFF, 0xFF, 0x07}).b, "truncated"},
        {"string length over 31 bits", StreamBytes{}.header().u8({6}).i32(1).u8({0xFF, 0xFF, 0xFF, 0xFF, 0x0F}).b, "31 bits"},
        {"huge primitive array", StreamBytes{}.header().u8({15}).i32(1).i32(0x7FFFFFFF).u8({8}).b, "exceeds the remaining"},
        {"huge member count", StreamBytes{}.header().u8({2}).i32(1).str("C").i32(0x7FFFFFFF).b, "exceeds the remaining"},
        {"negative array length", StreamBytes{}.header().u8({16}).i32(1).i32(-1).b, "negative array length"},
        {"null run past the array", StreamBytes{}.header().u8({16}).i32(1).i32(3).u8({14}).i32(1000).u8({11}).b, "does not fit"},
        {"too many elements", StreamBytes{}.header().u8({16}).i32(1).i32(0x7FFFFFFF).u8({14}).i32(0x7FFFFFFF).u8({11}).b, "too many array elements"},
        {"null run as a member", OneMember().u8({13, 2, 11}).b, "outside an array"},
        {"dangling reference", OneMember().u8({9}).i32(9).u8({11}).b, "missing object 9"},
        {"self reference", OneMember().u8({9}).i32(1).u8({11}).b, "cycle"},
        {"duplicate id", OneMember().u8({6}).i32(1).str("x").u8({11}).b, "used twice"},
        {"unknown metadata", StreamBytes{}.header().u8({1}).i32(1).i32(77).b, "unknown metadata id 77"},
        {"unknown library", StreamBytes{}.header().u8({3}).i32(1).str("C").i32(0).i32(5).u8({11}).b, "unknown library id 5"},
        {"invalid primitive", OneMember().u8({8, 18}).b, "invalid primitive type 18"},
        {"invalid member type", StreamBytes{}.header().u8({4}).i32(1).str("C").i32(1).str("m").u8({9}).b, "invalid member type 9"},
        {"rank 3 array", StreamBytes{}.header().u8({7}).i32(1).u8({2}).i32(3).b, "rank 3"},
        {"deep inline nesting", NestedInline(NrbfDecoder::maxNesting + 2).b, "nested too deeply"},
        {"long reference chain", ReferenceChain(NrbfDecoder::maxDepth + 1).b, "deeper than"},
    };
    for (const Case& c : cases) {
        Graph g;
        std::string error;
        EXPECT_FALSE(NrbfDecoder::Decode(c.bytes, g, error)) << c.name;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
        // A refused message must leave no nodes behind, so a caller cannot mistake a half-read
        // graph for a result.
        EXPECT_TRUE(g.nodes.empty()) << c.name;
    }
    Graph g;
    std::string error;
    // Both limits are inclusive: exactly maxNesting inline levels and a chain of exactly maxDepth
    // objects still decode.
    EXPECT_TRUE(NrbfDecoder::Decode(NestedInline(NrbfDecoder::maxNesting).b, g, error)) << error;
    EXPECT_TRUE(NrbfDecoder::Decode(ReferenceChain(NrbfDecoder::maxDepth).b, g, error)) << error;
}

// Forward references, shared objects, every null record and the array
// forms of one dimension all decode.
TEST(NrbfDecoder, AcceptsEveryFormOfTheFormat) {
    StreamBytes s;
    s.header(1);
    // The records below fill the six slots as 1 + 1 + 1 + 2 + 1, the run of two nulls counting
    // twice and the inline array once.
    s.u8({16}).i32(1).i32(6);             // root: object[6]
    // Id 3 is not defined until after the root array, so a reference cannot be resolved at the
    // moment it is read.
    s.u8({9}).i32(3);                     // forward reference
    s.u8({9}).i32(3);                     // the same object again
    s.u8({10});                           // one null
    s.u8({13, 2});                        // two nulls
    s.u8({7}).i32(2).u8({3}).i32(1).i32(2).i32(-5).u8({0, 8});  // inline BinaryArray, offset form, Int32
    // Elements of a primitive array follow as bare values, with no record byte in front of each.
    s.i32(7).i32(8);
    s.u8({11}).u8({0xDE, 0xAD});          // message end, then old bytes
    // The referenced string after the root, as .NET defers referenced objects.
    std::vector<uint8_t> bytes = s.b;
    // The last three bytes are the message end and the two old bytes. Inserting before them puts
    // the string record (type 6, id 3, length 2) inside the message; after the message end it
    // would be ignored and id 3 would be missing.
    bytes.insert(bytes.end() - 3, {6, 3, 0, 0, 0, 2, 'h', 'i'});
    Graph g;
    std::string error;
    ASSERT_TRUE(NrbfDecoder::Decode(bytes, g, error)) << error;
    // Decoding stops behind the message end, leaving the two old bytes uncounted.
    EXPECT_EQ(g.endOffset, bytes.size() - 2);
    const Node& root = *g.root();
    ASSERT_EQ(g.ValuesOf(root).size(), 6u);
    EXPECT_EQ(g.textOf(*g.Find(g.ValuesOf(root)[0].objectId)), "hi");
    EXPECT_EQ(g.ValuesOf(root)[0].objectId, g.ValuesOf(root)[1].objectId);
    // A single null and a run of two are expanded to one value per slot, so later elements keep
    // their index.
    for (int i : {2, 3, 4}) EXPECT_EQ(g.ValuesOf(root)[size_t(i)].kind, Value::Kind::Null);
    const Node* inner = g.Find(g.ValuesOf(root)[5].objectId);
    ASSERT_NE(inner, nullptr);
    // The lower bound is kept on the node while ValuesOf counts from zero, so the element at index
    // 1, the 8, is the one the stream numbers -4.
    EXPECT_EQ(inner->lowerBound, -5);
    EXPECT_EQ(g.ValuesOf(*inner)[1].bits, 8u);
}
