#pragma once
// The five consumable powers as the saved and authored records know them:
// one row each, in the order of the powers file, the shop and the panel.
// The codec, the first-run record and the bow list's reader loop over these
// rows; the game's own facts (icons, buttons, routines) are keyed by the
// same kind in powers/PowerKinds.h.

#include <array>
#include <cassert>
#include <cstddef>

#include "data/BowPower.h"
#include "data/PowersData.h"

/// A power, by its place in every table; the values are those of the saved
/// record's order and of the power panel's video request.
enum class PowerKind { GHOST = 0, SLOWMOTION = 1, TARGETSSHIELD = 2, FREEZEALL = 3, CENTER = 4 };

class SavedPower {
public:
    PowerKind kind;
    const char* priceName;    // the price's member name in the powers file
    int PowersData::*price;
    const char* countName;    // the owned count's member name in the powers file
    int PowersData::*count;
    const char* offeredName;  // the flag's key in the authored bow list
    bool BowPower::*offered;  // a bow whose flag is set offers the power in play
};

inline constexpr std::array<SavedPower, 5> savedPowers{{
    {PowerKind::GHOST, "ghostPrice", &PowersData::ghostPrice, "ghostArrowCount", &PowersData::ghostArrowCount,
     "ghostArrow", &BowPower::ghostArrow},
    {PowerKind::SLOWMOTION, "slowPrice", &PowersData::slowPrice, "slowMotionCount", &PowersData::slowMotionCount,
     "slowMotion", &BowPower::slowMotion},
    {PowerKind::TARGETSSHIELD, "shieldPrice", &PowersData::shieldPrice, "targetsShieldCount",
     &PowersData::targetsShieldCount, "targetsShield", &BowPower::targetsShield},
    {PowerKind::FREEZEALL, "freezePrice", &PowersData::freezePrice, "freezeAllCount", &PowersData::freezeAllCount,
     "freezeAll", &BowPower::freezeAll},
    {PowerKind::CENTER, "centerPrice", &PowersData::centerPrice, "centerShootCount", &PowersData::centerShootCount,
     "centerShoot", &BowPower::centerShoot},
}};

/// The number of powers; every table keyed by PowerKind has this many rows.
inline constexpr size_t powerCount = savedPowers.size();

/// Whether row i of a table keyed by PowerKind is the row of kind i, so that
/// a table indexed by kind cannot drift from this one.
template <class Rows>
constexpr bool InKindOrder(const Rows& rows) {
    if (rows.size() != powerCount) return false;
    for (size_t i = 0; i < rows.size(); ++i)
        if (size_t(rows[i].kind) != i) return false;
    return true;
}
static_assert(InKindOrder(savedPowers));

/// The row of a kind.
constexpr const SavedPower& SavedPowerOf(PowerKind kind) {
    assert(size_t(kind) < powerCount && "a power kind outside the table");
    return savedPowers[size_t(kind)];
}
