#pragma once
// Shows a target board in the ring palette the player chose: the usual one or
// the high-contrast one. Follows the option as it changes; scores nothing.

#include <memory>

#include "core/objects/SceneObject.h"
#include "core/render/Render.h"

class RingPalette final : public Behaviour {
public:
    Ref<SpriteRenderer> board;                        // editor-set
    std::shared_ptr<const Sprite> usualRings;         // editor-set
    std::shared_ptr<const Sprite> highContrastRings;  // editor-set

    void OnLateTick() override;
};
