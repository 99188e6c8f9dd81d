/*
 * Runs each area's own register function in turn and keeps no state; a new area needs its call
 * added to the list.
 */
#include "content/Content.h"

#include "content/ArenaTemplates.h"
#include "content/BowTemplates.h"
#include "content/Feedback.h"
#include "content/LevelScene.h"
#include "content/MenuScenes.h"
#include "content/ShopScene.h"
#include "core/objects/SceneObject.h"
#include "core/objects/Scene.h"
#include "core/ui/Ui.h"

void RegisterContent() {
    RegisterMenuScenes();
    RegisterArenaTemplates();
    RegisterFeedbackTemplates();
    RegisterBowTemplates();
    RegisterLevelScenes();
    RegisterShopScene();
}
