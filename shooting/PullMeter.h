#pragma once
// The pull you can read: while the player drags, an arc beside the bow fills
// up to the pull limit, the string goes taut and warm as it is drawn, and
// reaching the limit gives a small tick of sound and a flash of the arc. No
// trajectory: that is an aid the player may choose elsewhere.

#include "core/Math.h"
#include "core/objects/SceneObject.h"
#include "core/objects/Wiring.h"
#include "core/render/Render.h"

class BowController;

class PullMeter final : public Behaviour {
public:
    Ref<BowController> bow;       // editor-set
    Ref<LineRenderer> track;      // editor-set: the arc's empty groove
    Ref<LineRenderer> fill;       // editor-set: the arc filled as far as the pull
    Ref<LineRenderer> string;     // editor-set: the bow's string
    REQUIRED_FIELDS(bow, track, fill, string)
    float radius = 1.45f;         // editor-set: world units around the string's rest point
    float fromDegrees = 218.f;    // editor-set: where the arc starts (empty end)
    float toDegrees = 142.f;      // editor-set: where it ends (full pull)
    Color fillColor = Color::Hex(0xFFC83D);
    Color fullColor = Color::white();
    Color restString = Color::Hex(0xF4EBDD);  // editor-set: the string at rest
    Color tautString = Color::Hex(0xFF9A4A);  // editor-set: the string at full pull
    float restWidth = 0.025f;                 // editor-set
    float tautWidth = 0.04f;                  // editor-set
    float flashSeconds = 0.18f;

    /// The share of the pull limit drawn now, 0 to 1 (0 when not dragging).
    float Share() const;
    void OnLateTick() override;

private:
    void DrawArc(LineRenderer& line, Vector3 centre, float share) const;
    bool full = false;     // at the limit since the last tick
    float flashLeft = 0.f;
};
