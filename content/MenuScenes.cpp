#include "content/MenuScenes.h"

#include <memory>
#include <string>

#include "content/Fade.h"
#include "content/Persistent.h"
#include "content/SceneLink.h"
#include "content/UiKit.h"
#include "core/animation/Animator.h"
#include "core/objects/Scene.h"
#include "core/ui/Ui.h"
#include "menus/FadeEffect.h"
#include "menus/SplashController.h"

using namespace UiKit;

namespace {

const char* const kGameTitle = "ARCHERY";

// A deep evening sky with a warm glow behind the emblem, shared by all menus.
std::shared_ptr<const Sprite> Backdrop() {
    const std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1920\" height=\"1080\" viewBox=\"0 0 1920 1080\">"
        "<defs><linearGradient id=\"sky\" x1=\"0%\" y1=\"0%\" x2=\"0%\" y2=\"100%\">"
        "<stop offset=\"0\" stop-color=\"#2D6FB0\"/><stop offset=\"0.55\" stop-color=\"#1F3F66\"/>"
        "<stop offset=\"1\" stop-color=\"#14202E\"/></linearGradient>"
        "<radialGradient id=\"glow\" cx=\"50%\" cy=\"38%\" r=\"45%\">"
        "<stop offset=\"0\" stop-color=\"#FFC83D\" stop-opacity=\"0.26\"/>"
        "<stop offset=\"0.5\" stop-color=\"#FFC83D\" stop-opacity=\"0.08\"/>"
        "<stop offset=\"1\" stop-color=\"#FFC83D\" stop-opacity=\"0\"/></radialGradient></defs>"
        "<rect width=\"1920\" height=\"1080\" fill=\"url(#sky)\"/>"
        "<rect width=\"1920\" height=\"1080\" fill=\"url(#glow)\"/>"
        "<path d=\"M0 930 C320 880 560 960 900 915 C1240 870 1560 950 1920 900 L1920 1080 L0 1080 Z\" "
        "fill=\"#10202F\" fill-opacity=\"0.7\"/></svg>";
    return Sprite::FromSvg("menu_backdrop", svg);
}

SceneObject* MenuCanvas() {
    SceneObject* canvas = MakeCanvas("Canvas");
    SceneObject* back = FullScreen(canvas->transform(), "Backdrop");
    auto* image = back->Add<Image>();
    image->sprite = Backdrop();
    image->takesPresses = false;
    return canvas;
}

Text* Title(Transform* parent, const Place& place, int fontSize) {
    Text* title = Label(parent, "Title", kGameTitle, fontSize, place, Palette::text, true);
    title->outlineColor = Color::Hex(0x0B1420);
    title->outlineWidth = 5.f;
    return title;
}

FadeEffect* SceneFade() { return BuildFade(MakeCanvas("FadeCanvas", 100)->transform()); }

// A button that fades into `scene`; the fade runs on the button's own link.
void LinkTo(Button* button, FadeEffect* fade, const std::string& scene) {
    auto* link = button->sceneObject()->Add<SceneLink>();
    link->fadeEffect = fade;
    link->sceneName = scene;
    button->onClick.AddListener(link, &SceneLink::Go);
}

// Three dots that light up in turn while the splash waits.
void LoadingDots(Transform* parent) {
    SceneObject* row = Node(parent, "LoadingDots", Place{{0.5f, 0.f}, {0.5f, 0.f}, {0.f, 60.f}, {180.f, 40.f}});
    const auto dot = RoundedRect({28.f, 28.f}, 14.f, Palette::gold);
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Wait";
    clip->length = 1.2f;
    clip->loop = true;
    for (int i = 0; i < 3; ++i) {
        const std::string name = "Dot" + std::to_string(i + 1);
        SceneObject* d = Node(row->transform(), name, Place{{0.f, 0.5f}, {0.5f, 0.5f}, {30.f + 60.f * float(i), 0.f},
                                                          {28.f, 28.f}});
        auto* image = d->Add<Image>();
        image->sprite = dot;
        image->takesPresses = false;
        const float peak = 0.2f + 0.25f * float(i);
        clip->curves.push_back({name, AnimProperty::ColorA,
                                {{0.f, 0.25f}, {peak, 1.f, Ease::InOut}, {peak + 0.35f, 0.25f}, {1.2f, 0.25f}}});
    }
    auto controller = std::make_shared<AnimatorGraph>();
    controller->states.push_back({"Wait", clip, {}});
    row->Add<Animator>()->controller = controller;
}

void BuildSplash() {
    BuildAudioManager();
    BuildAdsManager();

    SceneObject* canvas = MenuCanvas();
    Transform* root = canvas->transform();
    Icon(root, "Emblem", "emblem", Centered({0.f, 150.f}, {320.f, 320.f}));
    Title(root, Centered({0.f, -90.f}, {1200.f, 170.f}), 150);
    Label(root, "Tagline", "Aim. Pull. Hit the centre.", TypeScale::heading, Centered({0.f, -195.f}, {1200.f, 70.f}),
          Palette::mutedText);
    LoadingDots(root);

    FadeEffect* fade = SceneFade();
    auto* splash = SceneObject::Create("SplashController")->Add<SplashController>();
    splash->fadeEffect = fade;
    splash->nextLevelName = "HomeLevel";
}

void BuildHome() {
    SceneObject* canvas = MenuCanvas();
    Transform* root = canvas->transform();
    Icon(root, "Emblem", "emblem", Centered({0.f, 250.f}, {230.f, 230.f}));
    Title(root, Centered({0.f, 60.f}, {1200.f, 140.f}), 120);
    Button* play = TextButton(root, "PlayButton", "PLAY", Palette::primary, Centered({0.f, -130.f}, {480.f, 136.f}),
                              "icon_play");
    Label(root, "Hint", "Three stars wait in every level", TypeScale::caption,
          Place{{0.5f, 0.f}, {0.5f, 0.f}, {0.f, 70.f}, {1200.f, 50.f}}, Palette::mutedText);

    LinkTo(play, SceneFade(), "SelectLevel");
}

void BuildSelect() {
    SceneObject* canvas = MenuCanvas();
    Transform* root = canvas->transform();
    FadeEffect* fade = SceneFade();

    Label(root, "Heading", "SELECT LEVEL", TypeScale::title, Place{{0.5f, 1.f}, {0.5f, 1.f}, {0.f, -60.f}, {1200.f, 110.f}},
          Palette::text, true)
        ->outlineColor = Color::Hex(0x0B1420);
    Button* home = IconButton(root, "HomeButton", "icon_home", Palette::secondary,
                              Place{{0.f, 1.f}, {0.f, 1.f}, {48.f, -48.f}, {120.f, 120.f}});
    LinkTo(home, fade, "HomeLevel");

    Modal stage = MakeModal(root, "Stage", {820.f, 520.f}, "STAGE 1", Palette::secondary);
    stage.root->SetActive(true);
    // The stage card sits on the backdrop; no dimming needed here.
    stage.root->transform()->FindChild("Dim")->sceneObject()->SetActive(false);
    Label(stage.card, "Level", "Level 1", TypeScale::title, Centered({0.f, 80.f}, {700.f, 100.f}), Palette::gold, true);
    Label(stage.card, "Hint", "Your first targets are waiting", TypeScale::body, Centered({0.f, -10.f}, {740.f, 60.f}),
          Palette::mutedText);
    Button* play = TextButton(stage.card, "PlayButton", "PLAY", Palette::primary, Centered({0.f, -150.f}, {420.f, 124.f}),
                              "icon_play");
    LinkTo(play, fade, "Level01");
}

}  // namespace

void RegisterMenuScenes() {
    Scenes::Register("Splash", BuildSplash);
    Scenes::Register("HomeLevel", BuildHome);
    Scenes::Register("SelectLevel", BuildSelect);
}
