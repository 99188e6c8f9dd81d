/*
 * Registers the menu scenes by name and builds the splash screen. The splash makes the audio and
 * ad managers first, then the canvas with emblem, title, tagline and loading dots, and last the
 * fade and the controller that receives it. The controller's next scene is given by name, so that
 * text must match one registered in RegisterMenuScenes.
 */
#include "content/MenuScenes.h"

#include <memory>
#include <string>

#include "content/HomeScene.h"
#include "content/MenuParts.h"
#include "content/Persistent.h"
#include "content/SelectScene.h"
#include "content/SettingsPanel.h"
#include "content/UiKit.h"
#include "core/animation/Animator.h"
#include "core/objects/Scene.h"
#include "core/ui/Ui.h"
#include "menus/FadeEffect.h"
#include "menus/SplashController.h"

using namespace UiKit;

namespace {

const char* const kGameTitle = "ARCHERY";

Text* Title(Transform* parent, const Place& place, int fontSize) {
    Text* title = Label(parent, "Title", kGameTitle, fontSize, place, Palette::text, true);
    title->outlineColor = Color::Hex(0x0B1420);
    title->outlineWidth = 5.f;
    return title;
}

// Three dots that light up in turn while the splash waits.
void LoadingDots(Transform* parent) {
    SceneObject* row = Node(parent, "LoadingDots", Place{{0.5f, 0.f}, {0.5f, 0.f}, {0.f, 60.f}, {180.f, 40.f}});
    // One sprite serves the three dots; a radius of half the side makes it a circle.
    const auto dot = RoundedRect({28.f, 28.f}, 14.f, Palette::gold);
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Wait";
    clip->length = 1.2f;
    clip->loop = true;
    for (int i = 0; i < 3; ++i) {
        const std::string name = "Dot" + std::to_string(i + 1);
        // The centres fall at 30, 90 and 150, which is symmetrical in the row's width of 180.
        SceneObject* d = Node(row->transform(), name, Place{{0.f, 0.5f}, {0.5f, 0.5f}, {30.f + 60.f * float(i), 0.f},
                                                          {28.f, 28.f}});
        auto* image = d->Add<Image>();
        image->sprite = dot;
        image->takesPresses = false;
        // The dots peak at 0.2, 0.45 and 0.7 s and are dim again 0.35 s later, the last at 1.05 s.
        // That has to stay below the clip's 1.2 s. Each curve starts and ends at 0.25, so the loop
        // shows no jump.
        const float peak = 0.2f + 0.25f * float(i);
        // The curve finds its dot by the child's name under the row that carries the Animator, so
        // both must use the same `name`.
        clip->curves.push_back({name, AnimProperty::ColorA,
                                {{0.f, 0.25f}, {peak, 1.f, Ease::InOut}, {peak + 0.35f, 0.25f}, {1.2f, 0.25f}}});
    }
    auto controller = std::make_shared<AnimatorGraph>();
    controller->states.push_back({"Wait", clip, {}});
    row->Add<Animator>()->controller = controller;
}

void BuildSplash() {
    // Made outright, without the instance check of EnsurePersistentObjects, because the splash is
    // the game's first scene.
    BuildAudioManager();
    BuildAdsManager();

    SceneObject* canvas = MenuParts::MenuCanvas();
    Transform* root = canvas->transform();
    Icon(root, "Emblem", "emblem", Centered({0.f, 150.f}, {320.f, 320.f}));
    Title(root, Centered({0.f, -90.f}, {1200.f, 170.f}), 150);
    Label(root, "Tagline", "Aim. Pull. Hit the centre.", TypeScale::heading, Centered({0.f, -195.f}, {1200.f, 70.f}),
          Palette::mutedText);
    LoadingDots(root);

    FadeEffect* fade = MenuParts::SceneFade();
    auto* splash = SceneObject::Create("SplashController")->Add<SplashController>();
    splash->fadeEffect = fade;
    splash->nextLevelName = "HomeLevel";
}

}  // namespace

void RegisterMenuScenes() {
    Scenes::Register("Splash", BuildSplash);
    Scenes::Register("HomeLevel", BuildHomeScene);
    Scenes::Register("SelectLevel", BuildSelectScene);
    RegisterSettingsPanel();
    RegisterGiftPanel();
}
