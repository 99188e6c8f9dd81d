/*
 * Turns the saved records into whole NRBF streams and back. A schema for each record class lists
 * its members; the encoders pack a record into a Raw array in that order and write it as a single
 * class record or as a generic list with its array. The decoders let the general decoder build a
 * graph, match its classes and members by name, refill the same Raw layout and build the typed
 * records from it. Both directions rest on one rule: an index into Raw means the same member when
 * writing as when reading.
 */
#include "data/RecordCodec.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <string_view>

#include "data/NrbfDecoder.h"
#include "data/NrbfWriter.h"
#include "data/SavedPowers.h"

using nrbf::BinaryType;
using nrbf::Graph;
using nrbf::MemberInfo;
using nrbf::Node;
using nrbf::NodeKind;
using nrbf::NrbfWriter;
using nrbf::PrimitiveType;
using nrbf::TypeInfo;
using nrbf::Value;

namespace {
constexpr int32_t libraryId = 2;
// Decoding compares only this prefix, because the type argument that follows it in brackets
// carries a library name that may differ between files.
constexpr std::string_view listPrefix = "System.Collections.Generic.List`1";

struct Field {
    const char* name;
    PrimitiveType type;
};

// One record class: its name in the stream and its members, in order.
struct Schema {
    const char* className;
    std::vector<Field> fields;
};

// The most members a record has: the powers record has a price and a count
// per power, the gold video's five.
constexpr size_t maxFields = std::max<size_t>(2 * powerCount, 5);
using Raw = std::array<uint64_t, maxFields>;  // member values as stored, in schema order

// The row order is also the index order: EncodeLevels and DecodeLevels use positions 0, 1 and 2
// directly, so moving a row means changing both.
const Schema levelSchema{"LevelData",
                         {{"levelNumber", PrimitiveType::Int32},
                          {"levelStars", PrimitiveType::Int32},
                          {"levelUnlocked", PrimitiveType::Boolean}}};
const Schema bowSchema{"BowSavedData",
                       {{"bowID", PrimitiveType::Int32},
                        {"isSelected", PrimitiveType::Boolean},
                        {"isBought", PrimitiveType::Boolean}}};
// The prices of all powers, then their counts, each in the powers' order.
Schema PowersSchema() {
    Schema schema{"PowersData", {}};
    // Two passes keep all prices before all counts: price i is at raw[i] and its count at
    // raw[powerCount + i], so with five powers the count for row 2 is at 7.
    for (const SavedPower& p : savedPowers) schema.fields.push_back({p.priceName, PrimitiveType::Int32});
    for (const SavedPower& p : savedPowers) schema.fields.push_back({p.countName, PrimitiveType::Int32});
    return schema;
}
const Schema powersSchema = PowersSchema();
const Schema adGoldSchema{"DailyAdGoldData",
                          {{"lastDateTime", PrimitiveType::DateTime},
                           {"rewardedAdGold", PrimitiveType::Int32},
                           {"goldEarnedFromAd", PrimitiveType::Int32},
                           {"goldEarnDayLimit", PrimitiveType::Int32},
                           {"dailyLimitReached", PrimitiveType::Boolean}}};
const Schema chestSchema{"DailyChestData", {{"lastDateTime", PrimitiveType::DateTime}}};

// A primitive member needs no class name or library, hence the empty string and the 0 in its type.
std::vector<MemberInfo> MembersOf(const Schema& schema) {
    std::vector<MemberInfo> members;
    for (const Field& f : schema.fields) members.push_back({f.name, {BinaryType::Primitive, f.type, {}, 0}});
    return members;
}

// Values go out bare, without names or tags, so they must directly follow the class record whose
// member order they share. A schema using a further primitive type needs its own case here, or it
// would be written as an Int32.
void WriteValues(NrbfWriter& w, const Schema& schema, const Raw& raw) {
    for (size_t i = 0; i < schema.fields.size(); ++i) {
        switch (schema.fields[i].type) {
            case PrimitiveType::Boolean: w.Boolean(raw[i] != 0); break;
            case PrimitiveType::DateTime: w.DateTime(raw[i]); break;
            default: w.Int32(int32_t(uint32_t(raw[i]))); break;
        }
    }
}

std::vector<uint8_t> EncodeSingle(const Schema& schema, const Raw& raw) {
    NrbfWriter w;
    // The header names object 1 as the root, so the class record below must carry that id.
    w.Header(1);
    w.Library(libraryId, RecordCodec::libraryName);
    w.ClassWithMembersAndTypes(1, schema.className, MembersOf(schema), libraryId);
    WriteValues(w, schema, raw);
    w.MessageEnd();
    return w.take();
}

// Object ids as .NET hands them out: the list 1, its array 2, the records from 3.
std::vector<uint8_t> EncodeList(const Schema& schema, const std::vector<Raw>& records) {
    const int32_t count = int32_t(records.size());
    // The array is written at its full capacity, not just its used length: 5 records give 8 slots,
    // 5 references and 3 nulls.
    const int32_t capacity = RecordCodec::ListCapacity(count);
    const std::string library = RecordCodec::libraryName;
    const std::string name = schema.className;
    NrbfWriter w;
    w.Header(1);
    w.Library(libraryId, library);
    w.SystemClassWithMembersAndTypes(1, std::string(listPrefix) + "[[" + name + ", " + library + "]]",
                                     {{"_items", {BinaryType::Class, PrimitiveType::Null, name + "[]", libraryId}},
                                      {"_size", {BinaryType::Primitive, PrimitiveType::Int32, {}, 0}},
                                      {"_version", {BinaryType::Primitive, PrimitiveType::Int32, {}, 0}}});
    // The list's three member values start here, in the order declared above. The array with id 2
    // is only written afterwards, so this is a forward reference.
    w.MemberReference(2);
    w.Int32(count);
    w.Int32(count);  // a list filled by `count` additions has seen `count` changes
    w.BinaryArray(2, capacity, {BinaryType::Class, PrimitiveType::Null, name, libraryId});
    // The array holds references only; the records follow it with the same ids, 3 for the first, 4
    // for the second and so on.
    for (int32_t i = 0; i < count; ++i) w.MemberReference(3 + i);
    w.Nulls(capacity - count);
    const std::vector<MemberInfo> members = MembersOf(schema);
    for (int32_t i = 0; i < count; ++i) {
        // Only the first record spells out the class and its members. Later ones point back to id
        // 3 and add just their values, so the first must be written before them.
        if (i == 0)
            w.ClassWithMembersAndTypes(3, name, members, libraryId);
        else
            w.ClassWithId(3 + i, 3);
        WriteValues(w, schema, records[size_t(i)]);
    }
    w.MessageEnd();
    return w.take();
}

// A class name matches with or without a namespace in front.
bool NameMatches(std::string_view name, std::string_view wanted) {
    if (name == wanted) return true;
    // The size test comes first so that the index of the preceding character cannot wrap below
    // zero. For "Game.LevelData" that index is 14 - 9 - 1 = 4, the dot; "MyLevelData" has no dot
    // there and is refused.
    return name.size() > wanted.size() && name.ends_with(wanted) && name[name.size() - wanted.size() - 1] == '.';
}

// Where each field of the schema stands among a class's members; a class
// shared by many records is looked up once.
struct FieldPlaces {
    // The starting value stands for no class looked up yet, which sends the first record through
    // the search.
    uint32_t classIndex = UINT32_MAX;
    std::array<uint32_t, maxFields> member{};
};

bool Place(const Graph& g, const Node& node, const Schema& schema, FieldPlaces& places, std::string& error) {
    // Neighbouring records of one class reuse the places found before; a record of another class
    // triggers a new search.
    if (places.classIndex == node.info) return true;
    const nrbf::ClassInfo& info = g.classOf(node);
    if (!NameMatches(info.name, schema.className)) {
        error = "expected a " + std::string(schema.className) + " record, found class " + info.name;
        return false;
    }
    for (size_t i = 0; i < schema.fields.size(); ++i) {
        const Field& f = schema.fields[i];
        // Members are sought by name, so their order in the file is free and extra ones are passed
        // over.
        size_t m = 0;
        while (m < info.members.size() && info.members[m].name != f.name) ++m;
        if (m == info.members.size()) {
            error = std::string(schema.className) + "." + f.name + " is missing, type " +
                    std::string(nrbf::PrimitiveName(f.type));
            return false;
        }
        places.member[i] = uint32_t(m);
    }
    // Set last, so that a class counts as looked up only once all its fields have been placed.
    places.classIndex = node.info;
    return true;
}

bool ReadFields(const Graph& g, const Node* node, const Schema& schema, FieldPlaces& places, Raw& raw,
                std::string& error) {
    // DecodeList passes null for an item that is not an object reference, such as a null slot, and
    // it is refused here.
    if (!node || node->kind != NodeKind::Class) {
        error = std::string("expected a ") + schema.className + " record";
        return false;
    }
    if (!Place(g, *node, schema, places, error)) return false;
    const std::span<const Value> values = g.ValuesOf(*node);
    for (size_t i = 0; i < schema.fields.size(); ++i) {
        const Field& f = schema.fields[i];
        const Value& v = values[places.member[i]];
        // The stored type must match exactly: an integer of another width is refused even if its
        // value would fit.
        if (!v.isPrimitive(f.type)) {
            error = std::string(schema.className) + "." + f.name + " is not of type " +
                    std::string(nrbf::PrimitiveName(f.type));
            return false;
        }
        // The 64 stored bits have room for more ticks than the calendar has, so the range is
        // checked before the value reaches a record.
        if (f.type == PrimitiveType::DateTime && DateTime::FromBinary(v.bits).ticks > DateTime::MaxTicks) {
            error = std::string(schema.className) + "." + f.name + " is past the last representable date";
            return false;
        }
        raw[i] = v.bits;
    }
    return true;
}

bool DecodeGraph(std::span<const uint8_t> bytes, Graph& g, std::string& error) {
    return nrbf::NrbfDecoder::Decode(bytes, g, error);
}

std::optional<Raw> DecodeSingle(std::span<const uint8_t> bytes, const Schema& schema, std::string& error) {
    Graph g;
    Raw raw{};
    FieldPlaces places;
    // Raw holds plain copies of the bits, so the result does not depend on the graph, which ends
    // with this function.
    if (!DecodeGraph(bytes, g, error) || !ReadFields(g, g.root(), schema, places, raw, error)) return std::nullopt;
    return raw;
}

// Calls `each` with every record of the list, in order, and the list's size;
// false with `error` set.
template <class Each>
bool DecodeList(std::span<const uint8_t> bytes, const Schema& schema, std::string& error, Each&& each) {
    Graph g;
    if (!DecodeGraph(bytes, g, error)) return false;
    const Node* list = g.root();
    if (list->kind != NodeKind::Class || !g.classOf(*list).name.starts_with(listPrefix)) {
        error = std::string("expected a list of ") + schema.className;
        return false;
    }
    const Value* items = g.Member(*list, "_items");
    const Value* size = g.Member(*list, "_size");
    if (!items || !size || !size->isPrimitive(PrimitiveType::Int32)) {
        error = "the list lacks _items or an Int32 _size";
        return false;
    }
    const int32_t count = int32_t(uint32_t(size->bits));
    const Node* array = items->kind == Value::Kind::Object ? g.Find(items->objectId) : nullptr;
    // A missing array counts as length 0, so a list of size 0 still passes while any larger size
    // is refused below.
    const size_t length = array && array->kind == NodeKind::Array ? array->valueCount : 0;
    // The size may be smaller than the array, since spare capacity is normal: 50 records in 64
    // slots leave 14 that are never read. Stored bits 0xFFFFFFFF become -1 and are refused.
    if (count < 0 || size_t(count) > length) {
        error = "list size " + std::to_string(count) + " does not fit its array of " + std::to_string(length);
        return false;
    }
    FieldPlaces places;
    Raw raw{};
    for (int32_t i = 0; i < count; ++i) {
        const Value& item = g.ValuesOf(*array)[size_t(i)];
        const Node* node = item.kind == Value::Kind::Object ? g.Find(item.objectId) : nullptr;
        if (!ReadFields(g, node, schema, places, raw, error)) {
            error = "item " + std::to_string(i) + ": " + error;
            return false;
        }
        // The buffer is reused for the next record, so the callback must copy what it needs. It
        // may already have run for earlier items when a later one fails; the callers then drop
        // their partial result.
        each(raw, size_t(count));
    }
    return true;
}

int32_t I(uint64_t raw) { return int32_t(uint32_t(raw)); }
uint64_t R(int32_t v) { return uint32_t(v); }
}  // namespace

int32_t RecordCodec::ListCapacity(int32_t count) {
    if (count <= 0) return 0;
    // Doubling from 4 gives 16 for 15 records and 64 for 50.
    int32_t capacity = 4;
    while (capacity < count) capacity *= 2;
    return capacity;
}

std::vector<uint8_t> RecordCodec::EncodeLevels(const std::vector<LevelData>& levels) {
    std::vector<Raw> raw;
    raw.reserve(levels.size());
    for (const LevelData& l : levels) raw.push_back({R(l.levelNumber), R(l.levelStars), l.levelUnlocked});
    return EncodeList(levelSchema, raw);
}

std::vector<uint8_t> RecordCodec::EncodeBows(const std::vector<BowSavedData>& bows) {
    std::vector<Raw> raw;
    raw.reserve(bows.size());
    for (const BowSavedData& b : bows) raw.push_back({R(b.bowID), b.isSelected, b.isBought});
    return EncodeList(bowSchema, raw);
}

std::vector<uint8_t> RecordCodec::EncodePowers(const PowersData& p) {
    Raw raw{};
    for (size_t i = 0; i < powerCount; ++i) {
        // The member pointers in the table select the field, so a new row there is carried here
        // without a change.
        raw[i] = R(p.*savedPowers[i].price);
        raw[powerCount + i] = R(p.*savedPowers[i].count);
    }
    return EncodeSingle(powersSchema, raw);
}

std::vector<uint8_t> RecordCodec::EncodeDailyAdGold(const DailyAdGoldData& d) {
    return EncodeSingle(adGoldSchema, {d.lastDateTime.ToBinary(), R(d.rewardedAdGold), R(d.goldEarnedFromAd),
                                       R(d.goldEarnDayLimit), d.dailyLimitReached});
}

std::vector<uint8_t> RecordCodec::EncodeDailyChest(const DailyChestData& d) {
    return EncodeSingle(chestSchema, {d.lastDateTime.ToBinary()});
}

std::optional<std::vector<LevelData>> RecordCodec::DecodeLevels(std::span<const uint8_t> bytes, std::string& error) {
    std::vector<LevelData> levels;
    if (!DecodeList(bytes, levelSchema, error, [&](const Raw& r, size_t n) {
            // The count is the same on each call, so only the first one allocates. An empty list
            // never gets here and yields an empty vector, not nullopt.
            levels.reserve(n);
            levels.emplace_back(I(r[0]), I(r[1]), r[2] != 0);
        }))
        return std::nullopt;
    return levels;
}

std::optional<std::vector<BowSavedData>> RecordCodec::DecodeBows(std::span<const uint8_t> bytes, std::string& error) {
    std::vector<BowSavedData> bows;
    if (!DecodeList(bytes, bowSchema, error, [&](const Raw& r, size_t n) {
            bows.reserve(n);
            bows.emplace_back(I(r[0]), r[1] != 0, r[2] != 0);
        }))
        return std::nullopt;
    return bows;
}

std::optional<PowersData> RecordCodec::DecodePowers(std::span<const uint8_t> bytes, std::string& error) {
    const auto r = DecodeSingle(bytes, powersSchema, error);
    if (!r) return std::nullopt;
    PowersData p;
    for (size_t i = 0; i < powerCount; ++i) {
        p.*savedPowers[i].price = I((*r)[i]);
        p.*savedPowers[i].count = I((*r)[powerCount + i]);
    }
    return p;
}

std::optional<DailyAdGoldData> RecordCodec::DecodeDailyAdGold(std::span<const uint8_t> bytes, std::string& error) {
    const auto r = DecodeSingle(bytes, adGoldSchema, error);
    if (!r) return std::nullopt;
    // The positions follow adGoldSchema: the date at 0, the three integers at 1 to 3 and the flag
    // at 4.
    DailyAdGoldData d(DateTime::FromBinary((*r)[0]));
    d.rewardedAdGold = I((*r)[1]);
    d.goldEarnedFromAd = I((*r)[2]);
    d.goldEarnDayLimit = I((*r)[3]);
    d.dailyLimitReached = (*r)[4] != 0;
    return d;
}

std::optional<DailyChestData> RecordCodec::DecodeDailyChest(std::span<const uint8_t> bytes, std::string& error) {
    const auto r = DecodeSingle(bytes, chestSchema, error);
    if (!r) return std::nullopt;
    return DailyChestData(DateTime::FromBinary((*r)[0]));
}
