#pragma once
// Prices and owned counts of the five consumable powers. The prices are
// stored with the record, so the stored ones are those in force.

class PowersData {
public:
    int ghostPrice = 400;
    int slowPrice = 200;
    int shieldPrice = 600;
    int freezePrice = 800;
    int centerPrice = 1000;
    int ghostArrowCount = 0;
    int slowMotionCount = 0;
    int targetsShieldCount = 0;
    int freezeAllCount = 0;
    int centerShootCount = 0;

    PowersData() = default;
    /// A record with the initial prices and the five counts set.
    PowersData(int ghostArrowCount_, int slowMotionCount_, int targetsShieldCount_, int freezeAllCount_,
               int centerShootCount_)
        : ghostArrowCount(ghostArrowCount_),
          slowMotionCount(slowMotionCount_),
          targetsShieldCount(targetsShieldCount_),
          freezeAllCount(freezeAllCount_),
          centerShootCount(centerShootCount_) {}
    bool operator==(const PowersData&) const = default;
};
