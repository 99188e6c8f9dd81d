#pragma once
// The timer of the home screen's daily chest.

#include "core/platform/DateTime.h"

class DailyChestData {
public:
    /// Days from a chest's opening (or the first run) until the next may be opened.
    static constexpr int waitDays = 1;

    DateTime lastDateTime;  // from when the next chest may be opened

    DailyChestData() = default;
    /// A record with the given moment.
    explicit DailyChestData(DateTime lastDateTime_) : lastDateTime(lastDateTime_) {}
    bool operator==(const DailyChestData&) const = default;
};
