#pragma once
// The aim guide: while the player pulls, a short dotted arc shows where the
// arrow's head will be over the first 0.3 s of its flight. Shown only with
// the "Aim guide" option on; it reads the bow and changes nothing.

#include <vector>

#include "core/Math.h"
#include "core/objects/SceneObject.h"
#include "core/objects/Wiring.h"
#include "core/render/Render.h"

class BowController;

class AimGuide final : public Behaviour {
public:
    std::vector<Ref<SpriteRenderer>> dots;  // editor-set: along the arc, nearest first
    REQUIRED_FIELDS(dots)

    /// Seconds of flight the arc covers.
    static constexpr float guideSeconds = 0.3f;

    /// Where the head of the arrow on `bow` would be after each physics step
    /// of the first `seconds` of the shot that a release now would give;
    /// empty when a release now would shoot nothing.
    static std::vector<Vector2> HeadPath(const BowController& bow, float seconds = guideSeconds);

    void OnLateTick() override;
};
