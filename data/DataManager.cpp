#include "data/DataManager.h"

#include <optional>
#include <span>

#include "core/platform/Application.h"
#include "core/platform/Log.h"
#include "core/platform/Files.h"
#include "core/platform/Preferences.h"
#include "data/RecordCodec.h"

namespace {
// The files hold a few kilobytes; anything far larger is not ours.
constexpr size_t maxFileBytes = size_t(1) << 20;

// How one data file is made, read and written.
template <class T>
struct DataFile {
    const std::string& path;
    const char* createdLine;  // logged when the file is created
    T (*firstRun)();
    std::vector<uint8_t> (*encode)(const T&);
    std::optional<T> (*decode)(std::span<const uint8_t>, std::string&);
};

std::string NameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The store indexes the lists by number, so a list of another length is damaged.
template <class T, int count, std::optional<std::vector<T>> (*decode)(std::span<const uint8_t>, std::string&)>
std::optional<std::vector<T>> DecodeFullList(std::span<const uint8_t> bytes, std::string& error) {
    auto list = decode(bytes, error);
    if (list && list->size() != size_t(count)) {
        error = "the list holds " + std::to_string(list->size()) + " records instead of " + std::to_string(count);
        return std::nullopt;
    }
    return list;
}

const DataFile<std::vector<LevelData>> levelsFile{
    DataManager::levelsDataPath, "Levels Data Initialized", DataManager::DefaultLevels, RecordCodec::EncodeLevels,
    DecodeFullList<LevelData, DataManager::levelCount, RecordCodec::DecodeLevels>};
const DataFile<std::vector<BowSavedData>> bowsFile{
    DataManager::bowsDataPath, "Bows Data Initialized", DataManager::DefaultBows, RecordCodec::EncodeBows,
    DecodeFullList<BowSavedData, DataManager::bowCount, RecordCodec::DecodeBows>};
const DataFile<PowersData> powersFile{DataManager::powersDataPath, "Powers Data Initialized",
                                      DataManager::DefaultPowers, RecordCodec::EncodePowers,
                                      RecordCodec::DecodePowers};
const DataFile<DailyAdGoldData> adGoldFile{DataManager::dailyAdGoldDataPath, "Date Time Initialized",
                                           DataManager::DefaultDailyAdGold, RecordCodec::EncodeDailyAdGold,
                                           RecordCodec::DecodeDailyAdGold};
const DataFile<DailyChestData> chestFile{DataManager::dailyChestDataPath, "Date Time Initialized",
                                         DataManager::DefaultDailyChest, RecordCodec::EncodeDailyChest,
                                         RecordCodec::DecodeDailyChest};

template <class T>
std::optional<T> Load(const DataFile<T>& file, std::string& error) {
    const auto bytes = Files::ReadAtMost(file.path, maxFileBytes, &error);
    if (!bytes) return std::nullopt;
    return file.decode(*bytes, error);
}

// Keeps a damaged file's bytes for inspection instead of writing over them.
bool SetAside(const std::string& path, const std::string& why) {
    const std::string aside = path + ".damaged";
    if (!Files::Rename(path, aside)) {
        Log::Error(NameOf(path) + " is damaged (" + why + ") and cannot be moved aside; left as it is");
        return false;
    }
    Log::Warning(NameOf(path) + " is damaged (" + why + "); moved aside as " + NameOf(aside));
    return true;
}

template <class T>
bool Store(const DataFile<T>& file, const T& value) {
    std::string error;
    if (Files::WriteAtomic(file.path, file.encode(value), &error)) return true;
    Log::Error(NameOf(file.path) + " not saved: " + error);
    return false;
}

// The file's records; first-run values (logged) when it cannot be read.
// `unreadable` tells a read-modify-write to set the file aside before writing.
template <class T>
T Read(const DataFile<T>& file, bool* unreadable = nullptr) {
    std::string error;
    if (auto value = Load(file, error)) return std::move(*value);
    Log::Warning(NameOf(file.path) + " cannot be read (" + error + "); using first-run values");
    if (unreadable) *unreadable = true;
    return file.firstRun();
}

template <class T>
bool WriteBack(const DataFile<T>& file, const T& value, bool unreadable) {
    if (unreadable && Files::Exists(file.path) && !SetAside(file.path, "unreadable")) return false;
    return Store(file, value);
}

// A whole-record save replaces the content, but a damaged file is kept first.
template <class T>
void Save(const DataFile<T>& file, const T& value) {
    std::string error;
    if (Files::Exists(file.path) && !Load(file, error) && !SetAside(file.path, error)) return;
    Store(file, value);
}

template <class T>
void Initialize(const DataFile<T>& file) {
    if (Files::Exists(file.path)) {
        std::string error;
        if (Load(file, error)) return;
        if (!SetAside(file.path, error)) return;
    }
    if (Store(file, file.firstRun())) Log::Info(file.createdLine);
}
}  // namespace

DataManager& DataManager::GetInstance() {
    const std::string& folder = Application::dataFolder();
    if (!instance || folder != appPath) {
        DerivePaths(folder);
        instance.reset(new DataManager());
    }
    return *instance;
}

void DataManager::ResetForTests() {
    instance.reset();
    appPath.clear();
    Preferences::Reload();
}

void DataManager::DerivePaths(const std::string& folder) {
    appPath = folder;
    levelsDataPath = appPath + "/LevelsData.dat";
    bowsDataPath = appPath + "/BowsData.dat";
    powersDataPath = appPath + "/PowersData.dat";
    dailyAdGoldDataPath = appPath + "/DailyAdGoldData.dat";
    dailyChestDataPath = appPath + "/DailyChestData.dat";
}

DataManager::DataManager() { InitializeFiles(); }

void DataManager::InitializeFiles() {
    Initialize(levelsFile);
    Initialize(bowsFile);
    Initialize(powersFile);
    Initialize(adGoldFile);
    Initialize(chestFile);
}

std::vector<LevelData> DataManager::DefaultLevels() {
    std::vector<LevelData> levels;
    for (int n = 1; n <= levelCount; ++n) levels.emplace_back(n, 0, n == 1);
    return levels;
}

std::vector<BowSavedData> DataManager::DefaultBows() {
    std::vector<BowSavedData> bows;
    for (int n = 1; n <= bowCount; ++n) bows.emplace_back(n, n == 1, n == 1);
    return bows;
}

PowersData DataManager::DefaultPowers() { return PowersData(10, 10, 10, 10, 10); }
DailyAdGoldData DataManager::DefaultDailyAdGold() { return DailyAdGoldData(DateTime::Now()); }
DailyChestData DataManager::DefaultDailyChest() { return DailyChestData(DateTime::Now().AddDays(1)); }

bool DataManager::SetLevelUnlockProgress(int currentLevelUnlocked, int nextLevelUnlocked, int currentLevelStars) {
    if (currentLevelUnlocked < 1 || currentLevelUnlocked > levelCount || nextLevelUnlocked > levelCount) return false;
    bool unreadable = false;
    std::vector<LevelData> levels = Read(levelsFile, &unreadable);
    LevelData& current = levels[size_t(currentLevelUnlocked - 1)];
    if (current.levelStars < currentLevelStars) current.levelStars = currentLevelStars;
    if (nextLevelUnlocked > 0) levels[size_t(nextLevelUnlocked - 1)].levelUnlocked = true;
    return WriteBack(levelsFile, levels, unreadable);
}

std::vector<LevelData> DataManager::GetLevelDataList() { return Read(levelsFile); }

void DataManager::SetBowSelectedID(int bowSelectedID) {
    bool unreadable = false;
    std::vector<BowSavedData> bows = Read(bowsFile, &unreadable);
    for (BowSavedData& bow : bows) bow.isSelected = bow.bowID == bowSelectedID;
    WriteBack(bowsFile, bows, unreadable);
}

void DataManager::SetBoughtBow(int bowSelectedID) {
    bool unreadable = false;
    std::vector<BowSavedData> bows = Read(bowsFile, &unreadable);
    for (BowSavedData& bow : bows) {
        const bool chosen = bow.bowID == bowSelectedID;
        bow.isSelected = chosen;
        if (chosen) bow.isBought = true;
    }
    WriteBack(bowsFile, bows, unreadable);
}

std::vector<BowSavedData> DataManager::GetAllBows() { return Read(bowsFile); }

int DataManager::GetBowSelectedID() {
    for (const BowSavedData& bow : Read(bowsFile))
        if (bow.isSelected) return bow.bowID;
    return 0;
}

void DataManager::SavePowersData(const PowersData& powersData) { Save(powersFile, powersData); }
PowersData DataManager::GetPowersData() { return Read(powersFile); }

void DataManager::SetLastDateTime(const DailyAdGoldData& dailyAdGoldData) { Save(adGoldFile, dailyAdGoldData); }
DailyAdGoldData DataManager::GetLastDateTime() { return Read(adGoldFile); }

void DataManager::SetLastChestOpened(const DailyChestData& dailyChestData) { Save(chestFile, dailyChestData); }
DailyChestData DataManager::GetLastChestOpened() { return Read(chestFile); }

void DataManager::ChangeMusicState(bool isChecked) { Preferences::SetInt(musicStateTag, isChecked ? 1 : 0); }
bool DataManager::GetMusicState() { return Preferences::GetInt(musicStateTag, 1) == 1; }
void DataManager::ChangeEffectState(bool isChecked) { Preferences::SetInt(effectStateTag, isChecked ? 1 : 0); }
bool DataManager::GetEffectState() { return Preferences::GetInt(effectStateTag, 1) == 1; }
void DataManager::SetGoldStorage(int goldStorage) { Preferences::SetInt(goldStorageTag, goldStorage); }
int DataManager::GetGoldStorage() { return Preferences::GetInt(goldStorageTag, 0); }
void DataManager::SetVideoAdCount(int count) { Preferences::SetInt(videAdTag, count); }
int DataManager::GetVideoAdCount() { return Preferences::GetInt(videAdTag, 0); }
