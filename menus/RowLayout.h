#pragma once
// Lines up the active children of a UI object in a centred row, so that a
// panel whose pictures come and go (the chest's gifts) never shows gaps.

#include "core/objects/SceneObject.h"

class RowLayout final : public Behaviour {
public:
    float spacing = 20.f;  // canvas units between two children

    /// Places the active children now (also done after every frame tick).
    void Arrange();

    void OnLateTick() override { Arrange(); }
};
