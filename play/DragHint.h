#pragma once
// A light hint for a first-time player: a hand that shows the drag (press
// near the bow, pull back and down) over and over while the level is in play,
// hides while the player drags, and goes for good once the first arrow flies.
// With the aim on the right it shows the same gesture mirrored, on the right.

#include "core/objects/SceneObject.h"
#include "core/objects/Wiring.h"
#include "core/Math.h"
#include "core/ui/Ui.h"

class DragHint final : public Behaviour {
public:
    Ref<UiRect> hand;        // editor-set: the hand picture, fingertip at its pivot
    Ref<Image> handImage;    // editor-set: the same, for its fade
    Vector2 from{};          // editor-set: where the press starts (anchored position)
    Vector2 to{};            // editor-set: where the drag ends
    float period = 1.6f;     // editor-set: seconds of one gesture
    REQUIRED_FIELDS(hand, handImage)

    void OnTick() override;

private:
    float clock = 0.f;
    int arrowsAtStart = -1;  // the budget when play began; a lower count means a shot
    float anchorX = -1.f;    // the hand's horizontal anchor as built (for the left half)
};
