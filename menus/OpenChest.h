#pragma once
// The gift panel of an opened daily chest: draws the gifts once, reveals one
// picture per gift in a fixed order, and at the collect button's press
// credits them, hides the pictures one by one, sets the next chest one day
// ahead and removes itself.

#include <functional>

#include "core/objects/SceneObject.h"
#include "core/objects/Wiring.h"
#include "core/time/Routine.h"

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
    REQUIRED_FIELDS(goldPanel, ghostPanel, slowPanel, shieldPanel, freezePanel, centerPanel, collectChestButton)

    /// The collect button's action.
    void Collect();

    /// The gifts of one chest: gold and slow motion always, ghost, shield and
    /// freeze 1 in 3 each, centre shot 1 in 4, drawn in that order.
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
