#pragma once
// A ghost arrow is seen as one: a bright trail follows it through the air.

#include <vector>

#include "core/Math.h"
#include "core/objects/SceneObject.h"
#include "core/objects/Wiring.h"
#include "core/render/Render.h"

class GhostTrail final : public Behaviour {
public:
    Ref<LineRenderer> trail;  // editor-set: a child line, empty until the arrow turns ghost
    int length = 14;          // editor-set: the positions of the last frames it keeps
    REQUIRED_FIELDS(trail)

    void OnLateTick() override;

private:
    std::vector<Vector3> points;
};
