// libFuzzer target: the stream decoder, the record mapping and the JSON dump
// over arbitrary bytes. Besides the sanitizers it checks two promises: a
// refusal always says why, and whatever the mapping accepts is written back
// and read again unchanged.

#include <cstdlib>
#include <span>
#include <string>

#include "data/NrbfDecoder.h"
#include "data/NrbfJson.h"
#include "data/RecordCodec.h"

namespace {
template <class T, class Decode, class Encode>
void RoundTrip(std::span<const uint8_t> bytes, Decode decode, Encode encode) {
    std::string error;
    const auto first = decode(bytes, error);
    if (!first) {
        if (error.empty()) std::abort();
        return;
    }
    const std::vector<uint8_t> again = encode(*first);
    const auto second = decode(again, error);
    if (!second || !(*second == *first)) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    nrbf::Graph graph;
    std::string error;
    if (nrbf::NrbfDecoder::Decode(bytes, graph, error)) {
        if (!graph.root() || graph.endOffset > size) std::abort();
        const std::string text =
            nrbf::NrbfJson::RootToJson(graph).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        if (text.empty()) std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    RoundTrip<std::vector<LevelData>>(bytes, RecordCodec::DecodeLevels, RecordCodec::EncodeLevels);
    RoundTrip<std::vector<BowSavedData>>(bytes, RecordCodec::DecodeBows, RecordCodec::EncodeBows);
    RoundTrip<PowersData>(bytes, RecordCodec::DecodePowers, RecordCodec::EncodePowers);
    RoundTrip<DailyAdGoldData>(bytes, RecordCodec::DecodeDailyAdGold, RecordCodec::EncodeDailyAdGold);
    RoundTrip<DailyChestData>(bytes, RecordCodec::DecodeDailyChest, RecordCodec::EncodeDailyChest);
    return 0;
}
