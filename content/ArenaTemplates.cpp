#include "content/ArenaTemplates.h"

#include <string>

#include "core/GameObject.h"
#include "core/Physics2D.h"
#include "core/Render.h"
#include "core/Scene.h"

namespace {

GameObject* Box(const std::string& name, const std::string& tag, Vector2 size) {
    GameObject* go = GameObject::Create(name);
    go->tag = tag;
    auto* box = go->AddComponent<BoxCollider2D>();
    box->size = size;
    box->isTrigger = true;
    return go;
}

}  // namespace

void RegisterArenaTemplates() {
    Templates::Register("Bow1", [] { return Box("Bow1", "bow", {0.3f, 2.f}); });
    Templates::Register("Arrow1", [] { return Box("Arrow1", "arrow", {1.2f, 0.1f}); });
    Templates::Register("Background1", [] { return GameObject::Create("Background1"); });
    Templates::Register("Road1", [] { return Box("Road1", "road", {20.f, 1.f}); });
    Templates::Register("Target", [] { return Box("Target", "target", {0.3f, 1.5f}); });
    Templates::Register("Bird", [] { return Box("Bird", "enemy", {0.5f, 0.4f}); });
    Templates::Register("BirdKillEffect", [] { return GameObject::Create("BirdKillEffect"); });
    Templates::Register("Blocker", [] { return Box("Blocker", "blocker", {0.4f, 2.f}); });
    Templates::Register("Shield", [] { return Box("Shield", "shield", {0.3f, 1.f}); });
    Templates::Register("TargetShield", [] { return Box("TargetShield", "target_shield", {0.3f, 1.8f}); });
}
