#pragma once
// The game's side of the five powers, one row each in the order of
// data/SavedPowers.h: how a power looks on every screen, which panel fields
// show it, which action its button calls and how long that locks the button.
// The power panel, its builder, the shop's and the chest's builders loop
// over these rows.
//
// A new power is a row here and in data/SavedPowers.h, its members in the
// records (PowersData, BowPower) and its named fields beside the shop's and
// the chest's rows (shop/ShopController.h, menus/OpenChest.h), its action
// and routine in PowerController, and its icon. Every table is checked
// against the kinds' order when it compiles, so a missing row fails the build.

#include <array>
#include <cassert>

#include "core/Math.h"
#include "data/SavedPowers.h"
#include "powers/PowerController.h"

class PowerKindRow {
public:
    PowerKind kind;
    const char* icon;      // sprite under assets/sprites
    const char* name;      // as the shop lists it
    const char* giftName;  // as the chest's gift tile says it (shorter)
    Color face;            // the panel button's colour
    const char* buttonName;  // the panel's button field, and its scene object's name
    Ref<Button> PowerController::*button;
    const char* countName;   // the panel's count text field, and its scene object's name
    Ref<Text> PowerController::*count;
    void (PowerController::*use)();  // the button's action
    float lockSeconds;               // how long a use locks the button, in game time
};

inline constexpr std::array<PowerKindRow, powerCount> powerKinds{{
    {PowerKind::GHOST, "powers/icon_ghost", "Ghost arrow", "Ghost arrow", Color::Hex(0x7B5CD6), "ghostArrowButton",
     &PowerController::ghostArrowButton, "ghostArrowCount", &PowerController::ghostArrowCount,
     &PowerController::ShootGhostArrow, 0.f},
    {PowerKind::SLOWMOTION, "powers/icon_slowmotion", "Slow motion", "Slow motion", Color::Hex(0x2FA39A),
     "slowMotionButton", &PowerController::slowMotionButton, "slowMotionCount", &PowerController::slowMotionCount,
     &PowerController::StartSlowMotion, PowerController::effectSeconds},
    {PowerKind::TARGETSSHIELD, "powers/icon_shield", "Targets shield", "Shield", Color::Hex(0x3A7FD9),
     "targetsShieldButton", &PowerController::targetsShieldButton, "targetsShieldCount",
     &PowerController::targetsShieldCount, &PowerController::ActivateTargetsShield, PowerController::effectSeconds},
    {PowerKind::FREEZEALL, "powers/icon_freeze", "Freeze all", "Freeze", Color::Hex(0x4DB6E8), "freezeAllButton",
     &PowerController::freezeAllButton, "freezeAllCount", &PowerController::freezeAllCount,
     &PowerController::FreezAll, PowerController::effectSeconds},
    {PowerKind::CENTER, "powers/icon_centershot", "Centre shot", "Centre shot", Color::Hex(0xE0523F),
     "centerShootButton", &PowerController::centerShootButton, "centerShootCount",
     &PowerController::centerShootCount, &PowerController::CenterAutoShoot, 2.f},
}};
static_assert(InKindOrder(powerKinds));

/// The row of a kind.
constexpr const PowerKindRow& PowerKindOf(PowerKind kind) {
    assert(size_t(kind) < powerCount && "a power kind outside the table");
    return powerKinds[size_t(kind)];
}
