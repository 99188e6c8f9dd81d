#pragma once
// The saved records in their [MS-NRBF] files, and the strict mapping back:
// the graph the general decoder gives must hold the expected classes with
// every needed member under its name and primitive type; anything else the
// format allows (other library names and ids, member order, extra members,
// class-with-id records) is accepted. No engine dependencies beyond the
// records and DateTime, so the fuzzer builds it alone.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "data/BowSavedData.h"
#include "data/DailyAdGoldData.h"
#include "data/DailyChestData.h"
#include "data/LevelData.h"
#include "data/PowersData.h"
#include "data/NrbfGraph.h"

class RecordCodec {
public:
    /// The library name written into every file.
    static constexpr const char* libraryName = "Archery, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

    /// Whole files: a list as the .NET generic list writes itself, a single record as one class record.
    static std::vector<uint8_t> EncodeLevels(const std::vector<LevelData>& levels);
    static std::vector<uint8_t> EncodeBows(const std::vector<BowSavedData>& bows);
    static std::vector<uint8_t> EncodePowers(const PowersData& powers);
    static std::vector<uint8_t> EncodeDailyAdGold(const DailyAdGoldData& record);
    static std::vector<uint8_t> EncodeDailyChest(const DailyChestData& record);

    /// Decodes a whole file; nullopt with `error` saying what is wrong.
    static std::optional<std::vector<LevelData>> DecodeLevels(std::span<const uint8_t> bytes, std::string& error);
    static std::optional<std::vector<BowSavedData>> DecodeBows(std::span<const uint8_t> bytes, std::string& error);
    static std::optional<PowersData> DecodePowers(std::span<const uint8_t> bytes, std::string& error);
    static std::optional<DailyAdGoldData> DecodeDailyAdGold(std::span<const uint8_t> bytes, std::string& error);
    static std::optional<DailyChestData> DecodeDailyChest(std::span<const uint8_t> bytes, std::string& error);

    /// The array length the .NET generic list has after `count` additions (0, 4, 8, 16, ...).
    static int32_t ListCapacity(int32_t count);
};
