#pragma once
// The one place through which the game reads and writes its persistent
// state: five data files in the data folder and four preference keys.
// Nothing is cached: every read goes to the file or key, every change
// rewrites the whole file (atomically, see Files::WriteAtomic).
//
// A damaged data file is never overwritten silently: at construction it is
// moved aside as "<name>.damaged" (".damaged.2" ... when that exists) and
// recreated with its first-run content; if one is damaged during a run, reads
// give first-run defaults, and the next write first moves the damaged file
// aside. A file that exists but cannot be read (permissions, I/O errors) is
// not damaged: it is left as it is and nothing is written to it in that run.
// Each of these is logged.

#include <memory>
#include <string>
#include <vector>

#include "data/BowSavedData.h"
#include "data/DailyAdGoldData.h"
#include "data/DailyChestData.h"
#include "data/LevelData.h"
#include "data/PowersData.h"

class DataManager {
public:
    static inline std::unique_ptr<DataManager> instance;
    // Set by GetInstance from Application::dataFolder(); read-only for callers.
    static inline std::string appPath;
    static inline std::string levelsDataPath;
    static inline std::string bowsDataPath;
    static inline std::string powersDataPath;
    static inline std::string dailyAdGoldDataPath;
    static inline std::string dailyChestDataPath;

    static constexpr int levelCount = 50;
    static constexpr int bowCount = 15;
    /// How many of each power a first run owns.
    static constexpr int firstRunPowerCount = 10;

    static inline const std::string musicStateTag = "MUSIC_STATR_TAG";
    static inline const std::string effectStateTag = "EFFECT_STATE_TAG";
    static inline const std::string goldStorageTag = "GOLD_STORAGE_TAG";
    static inline const std::string videAdTag = "VIDEO_AD_TAG";

    /// The single instance; made on the first call, and made again when the
    /// data folder (Application::dataFolder) has changed since.
    static DataManager& GetInstance();
    /// Drops the instance so that the next GetInstance constructs anew, as a new start would.
    static void ResetForTests();

    /// Records a finished level's stars and unlocks the next one (<= 0: none);
    /// false, with nothing written, for a level number outside the list or a failed write.
    bool SetLevelUnlockProgress(int currentLevelUnlocked, int nextLevelUnlocked, int currentLevelStars);
    /// Records a won level whole or not at all: its stars and unlock in the
    /// level list and `goldEarned` added (saturating) to the stored gold. A
    /// crash between the two writes is finished by the next start. False when
    /// not everything was written (then the next start finishes it, or nothing
    /// was written); a level number outside the list stores only the gold.
    bool StoreLevelResult(int currentLevelUnlocked, int nextLevelUnlocked, int currentLevelStars, int goldEarned);
    /// The level list, read from its file.
    std::vector<LevelData> GetLevelDataList();

    /// Equips the bow with this id and unequips every other one.
    void SetBowSelectedID(int bowSelectedID);
    /// Marks the bow with this id bought and equips it; false, with nothing
    /// changed, when no record has the id or the list could not be written.
    bool SetBoughtBow(int bowSelectedID);
    /// The bow list, read from its file.
    std::vector<BowSavedData> GetAllBows();
    /// The id of the first equipped bow in list order; 0 when none is.
    int GetBowSelectedID();
    /// Makes sure an owned bow is equipped: a list whose equipped bow is not
    /// bought (or that equips none) gets its first owned bow among `offered`
    /// equipped, and bow 1 when none is owned. Owned bows stay owned.
    void EquipAnOwnedBow(const std::vector<int>& offered);

    /// Stores the record as the powers file's whole content; false when it could not be written.
    bool SavePowersData(const PowersData& powersData);
    /// The powers record, read from its file.
    PowersData GetPowersData();

    /// Stores the gold-video record; false when it could not be written.
    bool SetLastDateTime(const DailyAdGoldData& dailyAdGoldData);
    /// The gold-video record, read from its file.
    DailyAdGoldData GetLastDateTime();

    /// Stores the daily-chest record; false when it could not be written.
    bool SetLastChestOpened(const DailyChestData& dailyChestData);
    /// The daily-chest record, read from its file.
    DailyChestData GetLastChestOpened();

    /// Stores music on (1) or off (0).
    void ChangeMusicState(bool isChecked);
    /// True when the stored value (default 1) is 1; a preference, read
    /// without the data files.
    static bool GetMusicState();
    /// Stores sound effects on (1) or off (0).
    void ChangeEffectState(bool isChecked);
    /// True when the stored value (default 1) is 1; a preference, read
    /// without the data files.
    static bool GetEffectState();
    /// Stores the gold amount unchanged.
    void SetGoldStorage(int goldStorage);
    /// The stored gold, default 0.
    int GetGoldStorage();
    /// Stores the interstitial counter unchanged.
    void SetVideoAdCount(int count);
    /// The stored interstitial counter, default 0.
    int GetVideoAdCount();

    /// First-run contents, as written for a missing file.
    static std::vector<LevelData> DefaultLevels();
    static std::vector<BowSavedData> DefaultBows();
    static PowersData DefaultPowers();
    static DailyAdGoldData DefaultDailyAdGold();
    static DailyChestData DefaultDailyChest();

private:
    DataManager();
    static void DerivePaths(const std::string& folder);
    void InitializeFiles();
    void FinishPendingResult();
};
