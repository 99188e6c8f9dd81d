#pragma once
// The gift panel of an opened daily chest: draws the gifts once, reveals one
// picture per gift in a fixed order, and at the collect button's press
// credits them, hides the pictures one by one, sets the next chest one day
// ahead and removes itself.

#include <array>
#include <functional>

#include "core/objects/SceneObject.h"
#include "core/time/Routine.h"
#include "data/SavedPowers.h"

class OpenChest final : public Behaviour {
public:
    class ChestGift {
    public:
        bool goldGift = false;
        bool ghostGift = false;
        bool slowGift = false;
        bool shieldGift = false;
        bool freezeGift = false;
        bool centerGift = false;
        bool operator==(const ChestGift&) const = default;
    };
    /// Random integers in [min, max), as Random::Range gives them.
    using RandomRange = std::function<int(int minInclusive, int maxExclusive)>;

    Ref<SceneObject> goldPanel;           // editor-set
    Ref<SceneObject> ghostPanel;          // editor-set
    Ref<SceneObject> slowPanel;           // editor-set
    Ref<SceneObject> shieldPanel;         // editor-set
    Ref<SceneObject> freezePanel;         // editor-set
    Ref<SceneObject> centerPanel;         // editor-set
    Ref<SceneObject> collectChestButton;  // editor-set
    /// The fields a scene must set left empty: the gold and collect panels,
    /// and each power's gift panel as chestPowerGifts names it.
    std::vector<std::string> UnsetFields() const override;

    /// The collect button's action.
    void Collect();

    /// The gifts of one chest: gold always, then each power by its chance in
    /// chestPowerGifts, drawn in the powers' order (slow motion always, ghost,
    /// shield and freeze 1 in 3 each, centre shot 1 in 4).
    static ChestGift DrawChestGift(const RandomRange& range);
    /// The gifts of this chest (all false until the panel has started).
    const ChestGift& gifts() const { return chestGift; }

    void OnFirstTick() override;

private:
    void CollectChestGift();
    Routine GenerateChestCollection();
    Routine CollectAndCloseOpenChest();

    ChestGift chestGift;
    bool drawn = false;  // a press that beats the draw is ignored
};

/// The chest's own fields for each power gift and the gift's chance, in the
/// order of data/SavedPowers.h; the gold gift stands apart, before them.
class ChestPowerGift {
public:
    PowerKind kind;
    bool OpenChest::ChestGift::*gift;
    const char* panelName;  // the gift's picture, and its scene object's name
    Ref<SceneObject> OpenChest::*panel;
    int chances;  // given 1 in this many chests; 0: in every chest
};

inline constexpr std::array<ChestPowerGift, powerCount> chestPowerGifts{{
    {PowerKind::GHOST, &OpenChest::ChestGift::ghostGift, "ghostPanel", &OpenChest::ghostPanel, 3},
    {PowerKind::SLOWMOTION, &OpenChest::ChestGift::slowGift, "slowPanel", &OpenChest::slowPanel, 0},
    {PowerKind::TARGETSSHIELD, &OpenChest::ChestGift::shieldGift, "shieldPanel", &OpenChest::shieldPanel, 3},
    {PowerKind::FREEZEALL, &OpenChest::ChestGift::freezeGift, "freezePanel", &OpenChest::freezePanel, 3},
    {PowerKind::CENTER, &OpenChest::ChestGift::centerGift, "centerPanel", &OpenChest::centerPanel, 4},
}};
static_assert(InKindOrder(chestPowerGifts));
