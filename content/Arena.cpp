#include "content/Arena.h"

#include "core/Scene.h"

ArenaObjects BuildArena(const nlohmann::json& level) {
    ArenaObjects out;
    GameObject* bowPosition = GameObject::Create("BowPosition");
    const auto& arena = level.value("arena", nlohmann::json::object());
    const auto bow = arena.value("bow", nlohmann::json::array({-6.5, -1.5}));
    bowPosition->transform()->SetPosition({bow[0].get<float>(), bow[1].get<float>(), 0.f});
    out.bowPosition = bowPosition;
    for (const auto& t : arena.value("targets", nlohmann::json::array())) {
        GameObject* parent = GameObject::Create("TargetParent");
        parent->transform()->SetPosition({t.value("x", 5.f), t.value("y", 0.f), 0.f});
        GameObject* target = Instantiate(*Templates::Get("Target"), parent->transform());
        target->name = "Target";
    }
    return out;
}
