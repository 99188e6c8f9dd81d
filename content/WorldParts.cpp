#include "content/WorldParts.h"

namespace WorldParts {

std::shared_ptr<const Sprite> SpriteOf(const std::string& file, float width, Vector2 pivot) {
    // Read once for its own size, then again at the pixels per unit that make it `width` wide.
    auto base = Sprite::Load(file);
    auto sprite = std::make_shared<Sprite>(*Sprite::Load(file, base->pixelSize().x / width));
    sprite->pivot = pivot;
    return sprite;
}

SpriteRenderer* AddSprite(SceneObject* go, std::shared_ptr<const Sprite> sprite, int order) {
    auto* r = go->Add<SpriteRenderer>();
    r->sprite = std::move(sprite);
    r->drawOrder = order;
    return r;
}

SceneObject* Child(SceneObject* parent, const std::string& name, Vector3 localPosition) {
    SceneObject* go = SceneObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    go->transform()->SetLocalPosition(localPosition);
    return go;
}

}  // namespace WorldParts
