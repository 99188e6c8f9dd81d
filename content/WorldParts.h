#pragma once
// Small builders shared by the arena and bow templates: sized sprites,
// sprite renderers, child objects, and the draw orders of the world.

#include <memory>
#include <string>

#include "core/Math.h"
#include "core/objects/SceneObject.h"
#include "core/render/Render.h"

namespace WorldParts {

/// Draw orders of the world: a stuck arrow's head hides behind the target
/// board at order 0; the road and shields are drawn over targets and arrows.
enum Order { kBackground = -10, kPost = -2, kTarget = 0, kBird = 1, kBow = 2, kArrow = 3,
             kString = 4, kRoad = 6, kShield = 7, kEffect = 8 };

/// A sprite from assets/sprites/ drawn `width` units wide, with its pivot at
/// `pivot` (0..1 of its size). A missing file gives the visible placeholder.
std::shared_ptr<const Sprite> SpriteOf(const std::string& file, float width, Vector2 pivot = {0.5f, 0.5f});
/// Adds a sprite renderer with that picture and order.
SpriteRenderer* AddSprite(SceneObject* go, std::shared_ptr<const Sprite> sprite, int order);
/// A new child of `parent` at a local position.
SceneObject* Child(SceneObject* parent, const std::string& name, Vector3 localPosition);

}  // namespace WorldParts
