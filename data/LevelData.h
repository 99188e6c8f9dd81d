#pragma once
// The saved progress of one level.

class LevelData {
public:
    int levelNumber = 0;         // counted from 1; position in the level list plus 1
    int levelStars = 0;          // best rating, 0 to 3
    bool levelUnlocked = false;  // may be chosen on the level-select screen

    LevelData() = default;
    /// A record with the three fields set.
    LevelData(int levelNumber_, int levelStars_, bool levelUnlocked_)
        : levelNumber(levelNumber_), levelStars(levelStars_), levelUnlocked(levelUnlocked_) {}
    bool operator==(const LevelData&) const = default;
};
