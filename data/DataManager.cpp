#include "data/DataManager.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <span>

#include "core/Math.h"
#include "core/platform/Application.h"
#include "core/platform/Log.h"
#include "core/platform/Files.h"
#include "core/platform/Preferences.h"
#include "data/RecordCodec.h"
#include "data/SavedPowers.h"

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

// Files that exist but cannot be read in this run: left as they are, never
// written over, until the next start tries them again.
std::set<std::string> blockedPaths;

// Read failures the caller must tell apart: damage is set aside, an
// unreadable file is left alone.
enum class LoadFault { None, Damaged, Unreadable };

template <class T>
std::optional<T> Load(const DataFile<T>& file, std::string& error, LoadFault* fault = nullptr) {
    Files::ReadResult read = Files::Read(file.path, maxFileBytes);
    if (!read.ok()) {
        error = read.error;
        // A file gone during a run reads as damaged too: first-run values, and the next write recreates it.
        if (fault) *fault = read.status == Files::ReadStatus::Unreadable ? LoadFault::Unreadable : LoadFault::Damaged;
        return std::nullopt;
    }
    auto value = file.decode(read.bytes, error);
    if (!value && fault) *fault = LoadFault::Damaged;
    return value;
}

void Block(const std::string& path, const std::string& why) {
    if (!blockedPaths.insert(path).second) return;
    Log::Error(NameOf(path) + " cannot be read (" + why + "); left as it is, and nothing is saved to it this run");
}

// Keeps a damaged file's bytes for inspection instead of writing over them.
bool SetAside(const std::string& path, const std::string& why) {
    std::string error;
    const auto aside = Files::SetAside(path, &error);
    if (!aside) {
        Log::Error(NameOf(path) + " is damaged (" + why + ") and cannot be moved aside (" + error +
                   "); left as it is");
        blockedPaths.insert(path);
        return false;
    }
    Log::Warning(NameOf(path) + " is damaged (" + why + "); moved aside as " + NameOf(*aside));
    return true;
}

template <class T>
bool Store(const DataFile<T>& file, const T& value) {
    if (blockedPaths.count(file.path)) return false;
    std::string error;
    if (Files::WriteAtomic(file.path, file.encode(value), &error)) return true;
    // An unusable folder was announced once at start; each write need not repeat it.
    if (Application::dataFolderProblem().empty()) Log::Error(NameOf(file.path) + " not saved: " + error);
    return false;
}

// The file's records; first-run values (logged) when it cannot be read.
// `damaged` tells a read-modify-write to set the file aside before writing.
template <class T>
T Read(const DataFile<T>& file, bool* damaged = nullptr) {
    std::string error;
    LoadFault fault = LoadFault::None;
    if (auto value = Load(file, error, &fault)) return std::move(*value);
    if (fault == LoadFault::Unreadable) {
        Block(file.path, error);
    } else {
        if (damaged) *damaged = true;
        // In a folder announced unusable at start, a missing file is no news.
        if (Application::dataFolderProblem().empty() || Files::Exists(file.path))
            Log::Warning(NameOf(file.path) + " cannot be read (" + error + "); using first-run values");
    }
    return file.firstRun();
}

template <class T>
bool WriteBack(const DataFile<T>& file, const T& value, bool damaged) {
    if (damaged && Files::Exists(file.path) && !SetAside(file.path, "unreadable")) return false;
    return Store(file, value);
}

// A whole-record save replaces the content, but a damaged file is kept first.
template <class T>
bool Save(const DataFile<T>& file, const T& value) {
    if (blockedPaths.count(file.path)) return false;
    if (Files::Exists(file.path)) {
        std::string error;
        LoadFault fault = LoadFault::None;
        if (!Load(file, error, &fault)) {
            if (fault == LoadFault::Unreadable) {
                Block(file.path, error);
                return false;
            }
            if (!SetAside(file.path, error)) return false;
        }
    }
    return Store(file, value);
}

template <class T>
void Initialize(const DataFile<T>& file) {
    if (Files::Exists(file.path)) {
        std::string error;
        LoadFault fault = LoadFault::None;
        if (Load(file, error, &fault)) return;
        if (fault == LoadFault::Unreadable) {
            Block(file.path, error);
            return;
        }
        if (!SetAside(file.path, error)) return;
    }
    if (Store(file, file.firstRun())) Log::Info(file.createdLine);
}

// A won level changes two stores, the level list and the gold key. Its result
// is first written whole to this journal; a start that finds it finishes the
// job, so a crash between the two writes loses neither. Both steps are
// idempotent, and the gold is set only from the value it had before.
constexpr const char* journalName = "LevelResult.journal";
std::string JournalPath() { return DataManager::appPath + "/" + journalName; }

struct LevelResult {
    int level = 0, next = 0, stars = 0;
    int goldBefore = 0, goldAfter = 0;
};

std::vector<uint8_t> EncodeResult(const LevelResult& r) {
    const std::string text = nlohmann::json{{"level", r.level},
                                            {"next", r.next},
                                            {"stars", r.stars},
                                            {"goldBefore", r.goldBefore},
                                            {"goldAfter", r.goldAfter}}
                                 .dump() +
                             "\n";
    return {text.begin(), text.end()};
}

std::optional<LevelResult> DecodeResult(const std::vector<uint8_t>& bytes, std::string& error) {
    // The journal is the same shape as the preferences: a flat map of ints.
    const auto values = Preferences::Parse(bytes, &error);
    if (!values) return std::nullopt;
    LevelResult r;
    for (auto [key, field] : {std::pair{"level", &r.level}, {"next", &r.next}, {"stars", &r.stars},
                              {"goldBefore", &r.goldBefore}, {"goldAfter", &r.goldAfter}}) {
        const auto it = values->find(key);
        if (it == values->end()) {
            error = std::string("no \"") + key + "\"";
            return std::nullopt;
        }
        *field = it->second;
    }
    return r;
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

DataManager::DataManager() {
    blockedPaths.clear();
    // One message for a folder that takes no writes, rather than one per write.
    if (const std::string& problem = Application::CheckDataFolder(); !problem.empty())
        Log::Error("data folder " + appPath + " cannot be used (" + problem + "); progress is not saved this run");
    // Temporaries of interrupted writes; one that is a folder would block its file's saves.
    Files::RemoveStaleTemporaries(appPath, {"LevelsData.dat", "BowsData.dat", "PowersData.dat",
                                            "DailyAdGoldData.dat", "DailyChestData.dat", Preferences::fileName,
                                            journalName, ".write-probe"});
    InitializeFiles();
    FinishPendingResult();
}

bool DataManager::StoreLevelResult(int currentLevelUnlocked, int nextLevelUnlocked, int currentLevelStars,
                                   int goldEarned) {
    const int goldBefore = GetGoldStorage();
    const int goldAfter = math::AddSaturated(goldBefore, goldEarned);
    if (currentLevelUnlocked < 1 || currentLevelUnlocked > levelCount || nextLevelUnlocked > levelCount) {
        SetGoldStorage(goldAfter);  // no level to record, only the gold
        return false;
    }
    if (blockedPaths.count(levelsDataPath) || !Preferences::canSave()) {
        Log::Error("the level's result is not saved: its files could not be read at start");
        return false;
    }
    // An earlier result still pending must not be replaced by this one.
    if (Files::Exists(JournalPath())) FinishPendingResult();
    if (Files::Exists(JournalPath())) {
        Log::Error("the level's result is not saved: an earlier one could not be finished");
        return false;
    }
    const LevelResult r{currentLevelUnlocked, nextLevelUnlocked, currentLevelStars, goldBefore, goldAfter};
    std::string error;
    if (!Files::WriteAtomic(JournalPath(), EncodeResult(r), &error)) {
        if (Application::dataFolderProblem().empty()) Log::Error("the level's result is not saved: " + error);
        return false;
    }
    // A failure from here on leaves the journal, and the next start finishes the job.
    if (!SetLevelUnlockProgress(r.level, r.next, r.stars)) return false;
    SetGoldStorage(r.goldAfter);
    if (GetGoldStorage() != r.goldAfter) return false;
    Files::Remove(JournalPath());
    return true;
}

void DataManager::FinishPendingResult() {
    const std::string path = JournalPath();
    Files::ReadResult read = Files::Read(path, 4096);
    if (read.status == Files::ReadStatus::Missing) return;
    if (read.status == Files::ReadStatus::Unreadable) {
        Log::Error(std::string(journalName) + " cannot be read (" + read.error + "); left as it is");
        return;
    }
    std::string error = read.error;
    const auto r = read.ok() ? DecodeResult(read.bytes, error) : std::nullopt;
    if (!r) {
        // Written atomically, so never half a result: something else; kept for a look.
        SetAside(path, error);
        return;
    }
    if (!Preferences::canSave() || !SetLevelUnlockProgress(r->level, r->next, r->stars)) return;
    const int gold = GetGoldStorage();
    if (gold == r->goldBefore && gold != r->goldAfter) {
        SetGoldStorage(r->goldAfter);
        if (GetGoldStorage() != r->goldAfter) return;
    } else if (gold != r->goldAfter) {
        Log::Warning(std::string(journalName) + ": the gold changed after level " + std::to_string(r->level) +
                     " was won; kept as it is");
    }
    if (Files::Remove(path)) Log::Info("finished saving the result of level " + std::to_string(r->level));
}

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

PowersData DataManager::DefaultPowers() {
    PowersData powers;
    for (const SavedPower& p : savedPowers) powers.*p.count = firstRunPowerCount;
    return powers;
}
DailyAdGoldData DataManager::DefaultDailyAdGold() { return DailyAdGoldData(DateTime::Now()); }
DailyChestData DataManager::DefaultDailyChest() {
    return DailyChestData(DateTime::Now().AddDays(DailyChestData::waitDays));
}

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
