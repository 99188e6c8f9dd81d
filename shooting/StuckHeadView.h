#pragma once
// Shows a head stuck in a target with its tip buried in the board. A fast arrow can
// travel up to one physics step past the board's face before its hit is
// reported, so its true tip may stand out behind the board; the score uses
// the true tip, the picture shows the arrow in the board.

#include "core/objects/SceneObject.h"
#include "core/objects/Wiring.h"

class StuckHeadView final : public Behaviour {
public:
    Ref<Transform> picture;  // editor-set: the child that carries the head's sprite
    REQUIRED_FIELDS(picture)

    void OnLateTick() override;
};
