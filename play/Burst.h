#pragma once
// A short spray of small pictures from one point: the sparks of a centre hit,
// the dust of a miss. Each child flies out along its own start velocity under
// a little gravity and fades; the whole removes itself when done. Game time,
// so slow motion slows it with everything else.

#include <vector>

#include "core/Math.h"
#include "core/objects/SceneObject.h"

class Burst final : public Behaviour {
public:
    std::vector<Vector2> velocities;  // editor-set: one per child, world units per second
    float gravity = 6.f;              // editor-set: world units per second squared, downwards
    float seconds = 0.6f;             // editor-set: life of the burst

    void OnTick() override;

private:
    float age = 0.f;
};
