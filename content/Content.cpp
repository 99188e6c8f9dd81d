#include "content/Content.h"

#include "content/ArenaTemplates.h"
#include "content/LevelScene.h"
#include "content/MenuScenes.h"
#include "core/GameObject.h"
#include "core/Scene.h"
#include "core/UI.h"

void RegisterContent() {
    RegisterMenuScenes();
    RegisterArenaTemplates();
    // The settings panel's contents come with the settings screen; the level's
    // settings button copies this template already.
    Templates::Register("SettingsPanel", [] {
        GameObject* panel = GameObject::Create("SettingsPanel");
        panel->AddComponent<RectTransform>()->Stretch();
        return panel;
    });
    RegisterLevelScenes();
}
