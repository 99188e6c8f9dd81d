#pragma once
// A round or puffy thing in the sky (sun, moon, cloud). The background is
// stretched to the view, so these stand apart from it and keep their own
// shape: placed by a share of the half view, optionally drifting sideways and
// coming round again from the other edge.

#include <utility>
#include <vector>

#include "core/objects/SceneObject.h"
#include "arena/ViewMeasure.h"
#include "core/Math.h"

class SkyPiece final : public Behaviour {
public:
    Vector2 viewAnchor{};    // editor-set: centre as a share of the half view, -1..1
    float driftSpeed = 0.f;  // editor-set: world units per second of game time, + is right
    float halfWidth = 0.5f;  // editor-set: half the drawn width, to wrap fully off screen

    void OnFirstTick() override;
    void OnTick() override;

private:
    bool MeasureView(Vector2& anchor);
    void Fit();
    /// One drift step from x in the view measured last: moved, and round
    /// again past an edge.
    float Drifted(float x, float step) const;
    ScreenShape fitted;
    Vector2 placedAnchor{};  // the anchor's world position last fitted
    float viewLeft = 0.f;
    float viewRight = 0.f;
    // The drift steps taken so far, run by run (step, count): a re-fit takes
    // them again from the new anchor, so that the piece is where a level
    // started at that size has it to the last bit, not moved by a difference.
    std::vector<std::pair<float, int>> steps;
};
