#pragma once
// The gold paid out by the shop's rewarded video. The two fixed values are
// stored with the record; a record read back carries the stored ones.

#include "core/platform/DateTime.h"

class DailyAdGoldData {
public:
    /// Days from a paid video until a reached daily limit is lifted.
    static constexpr int limitDays = 1;

    DateTime lastDateTime;           // from when a reached daily limit is lifted
    int goldEarnedFromAd = 0;        // paid since the limit was last reached
    bool dailyLimitReached = false;  // while set, the shop offers no video

    DailyAdGoldData() = default;
    /// A record from the given moment, with the fixed values and nothing paid yet.
    explicit DailyAdGoldData(DateTime lastDateTime_) : lastDateTime(lastDateTime_) {}

    /// Gold paid for one completed video.
    int GetRewardedAdGold() const { return rewardedAdGold; }
    /// The limit on goldEarnedFromAd.
    int GetGoldEarnDayLimit() const { return goldEarnDayLimit; }

    bool operator==(const DailyAdGoldData&) const = default;

private:
    friend class RecordCodec;  // reads the stored fixed values back
    int rewardedAdGold = 60;
    int goldEarnDayLimit = 240;
};
