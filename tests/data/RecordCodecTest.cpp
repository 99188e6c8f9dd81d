/*
 * Checks that RecordCodec turns the game's records into NRBF bytes and back, and that it reads
 * foreign but valid layouts while refusing wrong ones. Output is examined in three ways: byte for
 * byte against a stream built by hand, by decoding it with NrbfDecoder and walking the graph, and
 * by a round trip through the matching Encode and Decode pair. Input that the encoder does not
 * produce is assembled with StreamBytes. The last test drives NrbfWriter directly for its runs of
 * nulls.
 */
#include <gtest/gtest.h>

#include "data/DataManager.h"
#include "data/NrbfDecoder.h"
#include "data/NrbfWriter.h"
#include "data/RecordCodec.h"
#include "StreamBytes.h"

using namespace nrbf;

namespace {
const std::string lib = RecordCodec::libraryName;

// Reports a failure without stopping the test, as a function returning a value cannot use ASSERT.
// Nodes belong to the returned graph, so a caller that keeps pointers has to keep the graph too.
Graph DecodeOk(const std::vector<uint8_t>& bytes) {
    Graph g;
    std::string error;
    EXPECT_TRUE(NrbfDecoder::Decode(bytes, g, error)) << error;
    return g;
}

// Values that differ from the defaults, so a decoder that fell back to default powers would fail
// the comparison. The negative price checks that the sign survives.
PowersData SomePowers() {
    PowersData p(1, 2, 3, 4, 5);
    p.ghostPrice = 401;
    p.centerPrice = -7;
    return p;
}
}  // namespace

TEST(RecordCodec, PowersFileHasTheExactByteLayout) {
    const char* names[] = {"ghostPrice",      "slowPrice",       "shieldPrice",        "freezePrice",
                           "centerPrice",     "ghostArrowCount", "slowMotionCount",    "targetsShieldCount",
                           "freezeAllCount",  "centerShootCount"};
    StreamBytes expected;
    // The library record comes before the class that refers to it by id 2.
    expected.header(1).library(2, lib);
    expected.u8({5}).i32(1).str("PowersData").i32(10);
    for (const char* n : names) expected.str(n);
    // Member types are two separate lists: first one category byte for each member, then the
    // detail of each, here the primitive type. Writing them in pairs would give a different
    // layout.
    for (int i = 0; i < 10; ++i) expected.u8({0});  // Primitive
    for (int i = 0; i < 10; ++i) expected.u8({8});  // Int32
    // The library id stands between the member types and the values, and the ten values then
    // follow bare, in the order of the names.
    expected.i32(2);
    for (int v : {400, 200, 600, 800, 1000, 10, 10, 10, 10, 10}) expected.i32(v);
    expected.u8({11});
    EXPECT_EQ(RecordCodec::EncodePowers(DataManager::DefaultPowers()), expected.b);
}

TEST(RecordCodec, EveryFileRoundTrips) {
    std::string error;
    std::vector<LevelData> levels = DataManager::DefaultLevels();
    // Changes one record in the middle, so the comparison covers its position as well as its
    // content.
    levels[2] = LevelData(3, 3, true);
    EXPECT_EQ(RecordCodec::DecodeLevels(RecordCodec::EncodeLevels(levels), error), levels) << error;

    std::vector<BowSavedData> bows = DataManager::DefaultBows();
    bows[4] = BowSavedData(5, true, true);
    EXPECT_EQ(RecordCodec::DecodeBows(RecordCodec::EncodeBows(bows), error), bows) << error;

    EXPECT_EQ(RecordCodec::DecodePowers(RecordCodec::EncodePowers(SomePowers()), error), SomePowers()) << error;

    // A leap day close to midnight, where a slip in the date arithmetic would move the day or the
    // month.
    DailyAdGoldData gold(DateTime::FromParts(2024, 2, 29, 23, 59, 58));
    gold.goldEarnedFromAd = 180;
    gold.dailyLimitReached = true;
    EXPECT_EQ(RecordCodec::DecodeDailyAdGold(RecordCodec::EncodeDailyAdGold(gold), error), gold) << error;

    // The largest tick count shares its 64 bits with the kind, so this checks that neither spills
    // into the other.
    const DailyChestData chest(DateTime{DateTime::MaxTicks, DateTimeKind::Local});
    EXPECT_EQ(RecordCodec::DecodeDailyChest(RecordCodec::EncodeDailyChest(chest), error), chest) << error;

    // A list without records is a valid file and has to come back as an empty list.
    EXPECT_EQ(RecordCodec::DecodeLevels(RecordCodec::EncodeLevels({}), error), std::vector<LevelData>{}) << error;
}

// The list as .NET's generic list writes itself: capacity grown by doubling
// from 4, references to the records in order, nulls behind the count as one
// run, the first record with its member description, the rest by id.
TEST(RecordCodec, ListsAreWrittenAsTheGenericList) {
    const Graph g = DecodeOk(RecordCodec::EncodeLevels(DataManager::DefaultLevels()));
    const Node* list = g.root();
    ASSERT_EQ(list->kind, NodeKind::Class);
    EXPECT_EQ(g.classOf(*list).name, "System.Collections.Generic.List`1[[LevelData, " + lib + "]]");
    // The generic list is a system class, written without a library; -1 stands for that.
    EXPECT_EQ(g.classOf(*list).libraryId, -1);
    EXPECT_EQ(g.Member(*list, "_size")->bits, 50u);
    ASSERT_NE(g.Member(*list, "_version"), nullptr);
    const Node* array = g.Find(g.Member(*list, "_items")->objectId);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(g.elementTypeOf(*array).className, "LevelData");
    // Fifty records need a capacity of 64, reached by 4, 8, 16, 32, 64. Slots 0 to 49 hold the
    // records and 50 to 63 are null.
    ASSERT_EQ(g.ValuesOf(*array).size(), 64u);
    EXPECT_EQ(g.ValuesOf(*array)[49].kind, Value::Kind::Object);
    EXPECT_EQ(g.ValuesOf(*array)[50].kind, Value::Kind::Null);
    // One class description shared by all fifty records.
    EXPECT_EQ(g.classes.size(), 2u);

    const std::vector<uint8_t> bows = RecordCodec::EncodeBows(DataManager::DefaultBows());
    // Object 2 is the list's array, so this reads the capacity and not the number of bows.
    EXPECT_EQ(DecodeOk(bows).Find(2)->valueCount, 16u);

    // The pairs sit on both sides of a doubling: 4 still fits in 4 and 5 needs 8, 64 fits and 65
    // needs 128. An empty list has no capacity at all.
    for (auto [count, capacity] : {std::pair{0, 0}, {1, 4}, {4, 4}, {5, 8}, {15, 16}, {50, 64}, {64, 64}, {65, 128}})
        EXPECT_EQ(RecordCodec::ListCapacity(count), capacity) << count;
}

// The mapping asks only for what the records need: other library names and
// ids, namespaces, member order, untyped members and extra members pass.
TEST(RecordCodec, ReadsWhatTheFormatAllows) {
    StreamBytes s;
    s.header(7).library(40, "Other.Game, Version=2.0.0.0");
    // Record type 3 names the members but gives no types, so every value below has to bring its
    // own record with its type.
    s.u8({3}).i32(7).str("Game.Saves.DailyAdGoldData").i32(6);  // ClassWithMembers: no types
    for (const char* n : {"extra", "dailyLimitReached", "goldEarnDayLimit", "goldEarnedFromAd", "rewardedAdGold", "lastDateTime"})
        s.str(n);
    // The library id closes the class description; the six values follow in the order of the names
    // above, not in the order the encoder uses.
    s.i32(40);
    // Fills "extra", which the record does not know. It must still be read in full so that the
    // next value starts at the right byte.
    s.u8({6}).i32(8).str("ignored");  // a string member
    s.u8({8, 1, 1});                  // MemberPrimitiveTyped Boolean true
    // These three go to goldEarnDayLimit, goldEarnedFromAd and rewardedAdGold: 300, 25 and 70.
    s.u8({8, 8}).i32(300);
    s.u8({8, 8}).i32(25);
    s.u8({8, 8}).i32(70);
    // Type 13 is DateTime, stored as the 64-bit form that packs ticks and kind together.
    s.u8({8, 13}).u64(DateTime::FromParts(2030, 1, 2).ToBinary());
    s.u8({11});
    std::string error;
    const auto d = RecordCodec::DecodeDailyAdGold(s.b, error);
    ASSERT_TRUE(d) << error;
    // The stored fixed values are the ones in force.
    EXPECT_EQ(d->GetRewardedAdGold(), 70);
    EXPECT_EQ(d->GetGoldEarnDayLimit(), 300);
    EXPECT_EQ(d->goldEarnedFromAd, 25);
    EXPECT_TRUE(d->dailyLimitReached);
    EXPECT_EQ(d->lastDateTime, DateTime::FromParts(2030, 1, 2));
}

namespace {
// A PowersData record with the given members (name, primitive type), each value 1.
std::vector<uint8_t> PowersStream(const std::vector<std::pair<std::string, int>>& members) {
    StreamBytes s;
    s.header(1).library(2, lib);
    s.u8({5}).i32(1).str("PowersData").i32(int32_t(members.size()));
    for (const auto& m : members) s.str(m.first);
    for (size_t i = 0; i < members.size(); ++i) s.u8({0});
    for (const auto& m : members) s.u8({m.second});
    s.i32(2);
    // An Int64 (type 9) takes eight bytes and the Int32 members four. With the wrong width the
    // stream itself would be broken, and the decoder would refuse it before the check of the
    // member's type is reached.
    for (const auto& m : members) m.second == 9 ? s.u64(1) : s.i32(1);
    s.u8({11});
    return s.b;
}

// The full set of ten members as Int32 (type 8), from which a test makes a wrong file by changing
// or dropping one entry.
std::vector<std::pair<std::string, int>> PowersMembers() {
    std::vector<std::pair<std::string, int>> m;
    for (const char* n : {"ghostPrice", "slowPrice", "shieldPrice", "freezePrice", "centerPrice", "ghostArrowCount",
                          "slowMotionCount", "targetsShieldCount", "freezeAllCount", "centerShootCount"})
        m.emplace_back(n, 8);
    return m;
}

// A bow list whose array holds one null; `size` is the list's _size.
std::vector<uint8_t> BowListWithNull(int32_t size) {
    StreamBytes s;
    s.header(1).library(2, lib);
    // Two category bytes, an object array and a primitive, but one detail byte: the array category
    // has none, so the 8 belongs to _size.
    s.u8({4}).i32(1).str("System.Collections.Generic.List`1").i32(2).str("_items").str("_size").u8({5, 0}).u8({8});
    // _items refers ahead to array 2, while _size stands bare because its type is already
    // declared.
    s.u8({9}).i32(2).i32(size);
    s.u8({16}).i32(2).i32(1).u8({10});  // ArraySingleObject of one null
    s.u8({11});
    return s.b;
}

// These wrappers reduce decoders with different result types to one signature, so a single table
// can hold them as function pointers.
bool AsPowers(const std::vector<uint8_t>& b, std::string& e) { return RecordCodec::DecodePowers(b, e).has_value(); }
bool AsBows(const std::vector<uint8_t>& b, std::string& e) { return RecordCodec::DecodeBows(b, e).has_value(); }
}  // namespace

TEST(RecordCodec, RefusesFilesOfTheWrongShape) {
    auto int64Member = PowersMembers();
    int64Member[0].second = 9;
    auto missingMember = PowersMembers();
    // Drops centerShootCount, the last name in the list.
    missingMember.pop_back();
    std::string fine;
    // The unaltered stream has to decode first; otherwise the refusals below could come from
    // PowersStream and not from the altered member.
    ASSERT_TRUE(RecordCodec::DecodePowers(PowersStream(PowersMembers()), fine)) << fine;

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool (*decode)(const std::vector<uint8_t>&, std::string&);
        const char* error;
    };
    // The array in BowListWithNull has one slot. A count of 1 fits and leads to the null at item
    // 0, while 2 and -1 are refused for the count before any item matters.
    const Case cases[] = {
        {"levels read as powers", RecordCodec::EncodeLevels(DataManager::DefaultLevels()), AsPowers, "PowersData"},
        {"levels read as bows", RecordCodec::EncodeLevels(DataManager::DefaultLevels()), AsBows, "BowSavedData"},
        {"chest read as powers", RecordCodec::EncodeDailyChest(DailyChestData{}), AsPowers, "found class DailyChestData"},
        {"member of another type", PowersStream(int64Member), AsPowers, "ghostPrice is not of type Int32"},
        {"member missing", PowersStream(missingMember), AsPowers, "centerShootCount is missing"},
        {"null item inside the count", BowListWithNull(1), AsBows, "item 0"},
        {"count beyond the array", BowListWithNull(2), AsBows, "does not fit"},
        {"negative count", BowListWithNull(-1), AsBows, "does not fit"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(c.decode(c.bytes, error)) << c.name;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
}

// A run of nulls goes in the one-byte record only while it fits in a byte.
TEST(NrbfWriter, NullRunsOfEveryLengthRoundTrip) {
    // 255 is the longest run the one-byte record can hold and 256 the first that needs the wider
    // one; a count cut to a byte would turn 256 into 0 and 300 into 44.
    for (const int32_t count : {1, 255, 256, 300}) {
        NrbfWriter w;
        w.Header(1);
        w.BinaryArray(1, count, TypeInfo{});
        // One call has to fill the whole array, since the decoder expects exactly the declared
        // number of elements before the message end.
        w.Nulls(count);
        w.MessageEnd();
        const Graph g = DecodeOk(w.bytes());
        ASSERT_NE(g.root(), nullptr) << count;
        const auto values = g.ValuesOf(*g.root());
        ASSERT_EQ(values.size(), size_t(count)) << count;
        for (const Value& v : values) EXPECT_EQ(v.kind, Value::Kind::Null) << count;
    }
}
