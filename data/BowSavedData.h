#pragma once
// What the player has done with one bow.

class BowSavedData {
public:
    int bowID = 0;            // the bowID of the matching BowData
    bool isSelected = false;  // the equipped bow
    bool isBought = false;    // owned by the player

    BowSavedData() = default;
    /// A record with the three fields set.
    BowSavedData(int bowID_, bool isSelected_, bool isBought_)
        : bowID(bowID_), isSelected(isSelected_), isBought(isBought_) {}
    bool operator==(const BowSavedData&) const = default;
};
