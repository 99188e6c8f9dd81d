#include "content/LevelPanels.h"

#include <string>

#include "content/LevelTeaching.h"
#include "content/UiKit.h"
#include "core/animation/Animator.h"
#include "core/objects/Scene.h"
#include "ads/WatchVideo.h"
#include "content/PowerPanel.h"
#include "play/FinishStats.h"
#include "play/GameController.h"
#include "play/PauseOnBackground.h"
#include "play/ShowMeHow.h"

using namespace UiKit;

namespace {

constexpr float kMargin = 28.f;
constexpr float kPillHeight = 88.f;

struct Hud {
    Text* gold = nullptr;
    Text* center = nullptr;
    Text* time = nullptr;
    Text* level = nullptr;
    Text* arrows = nullptr;
    SceneObject* timePanel = nullptr;
    Button* pause = nullptr;
    Button* settings = nullptr;
};

// A HUD counter: a dark pill with an icon on the left and a number.
Text* Counter(Transform* canvas, const std::string& name, const std::string& field, const std::string& icon,
              const Place& place) {
    Image* pill = Panel(canvas, name, place, Palette::ink, place.size.y * 0.5f, Palette::cardEdge, 3.f);
    pill->color = Color(1.f, 1.f, 1.f, 0.92f);
    const float iconSize = place.size.y * 0.62f;
    Icon(pill->transform(), "Icon", icon,
         Place{{0.f, 0.5f}, {0.5f, 0.5f}, {place.size.y * 0.56f, 0.f}, {iconSize, iconSize}});
    const float textLeft = place.size.y * 0.98f;
    return Label(pill->transform(), field, "0", TypeScale::hud,
                 Place{{0.f, 0.5f}, {0.f, 0.5f}, {textLeft, 0.f}, {place.size.x - textLeft - 20.f, place.size.y}},
                 Palette::text, true, TextAlign::MiddleCenter);
}

// The time pill pulses in size and glows red while the last ten seconds run.
std::shared_ptr<const AnimatorGraph> WarningPulse() {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Pulse";
    clip->length = 0.5f;
    clip->loop = true;
    const Color calm = Palette::ink;
    const Color alarm = Palette::danger;
    auto curve = [&](AnimProperty p, float from, float to) {
        clip->curves.push_back({"", p, {{0.f, from, Ease::InOut}, {0.25f, to, Ease::InOut}, {0.5f, from}}});
    };
    curve(AnimProperty::ScaleX, 1.f, 1.14f);
    curve(AnimProperty::ScaleY, 1.f, 1.14f);
    // Each pulse starts and ends at rest, so the pill is back to its calm look
    // when the warning is switched off on a whole second.
    curve(AnimProperty::ColorR, calm.r, alarm.r);
    curve(AnimProperty::ColorG, calm.g, alarm.g);
    curve(AnimProperty::ColorB, calm.b, alarm.b);
    auto controller = std::make_shared<AnimatorGraph>();
    controller->states.push_back({"Pulse", clip, {}});
    return controller;
}

Hud BuildHud(Transform* canvas) {
    Hud hud;
    const Vector2 topLeft{0.f, 1.f}, topRight{1.f, 1.f};
    hud.level = Label(
        Panel(canvas, "LevelPill", Place{topLeft, topLeft, {kMargin, -kMargin}, {190.f, kPillHeight}}, Palette::ink,
              kPillHeight * 0.5f, Palette::cardEdge, 3.f)
            ->transform(),
        "lvlNrText", "Lvl:1", TypeScale::hud, Centered({0.f, 0.f}, {170.f, kPillHeight}), Palette::text, true);
    hud.gold = Counter(canvas, "GoldPill", "goldText", "coin", Place{topLeft, topLeft, {kMargin + 210.f, -kMargin}, {230.f, kPillHeight}});

    // Seconds left, in the middle: the number the player watches most.
    Image* timePill = Panel(canvas, "timePanel", Place{{0.5f, 1.f}, {0.5f, 1.f}, {0.f, -kMargin + 6.f}, {250.f, 100.f}},
                            Color::white(), 50.f);
    timePill->color = Palette::ink;
    hud.timePanel = timePill->sceneObject();
    Icon(timePill->transform(), "Icon", "icon_clock", Place{{0.f, 0.5f}, {0.5f, 0.5f}, {56.f, 0.f}, {62.f, 62.f}});
    hud.time = Label(timePill->transform(), "timeText", "0", TypeScale::hud + 10,
                     Place{{0.f, 0.5f}, {0.f, 0.5f}, {100.f, 0.f}, {130.f, 100.f}}, Palette::text, true);
    auto* warning = hud.timePanel->Add<Animator>();
    warning->controller = WarningPulse();
    warning->SetEnabled(false);

    const float button = 96.f;
    hud.pause = IconButton(canvas, "pauseButton", "icon_pause", Palette::secondary,
                           Place{topRight, topRight, {-kMargin, -kMargin + 4.f}, {button, button}});
    // Hidden until play begins (the game controller shows it then): resuming
    // from a pause taken during the countdown would start play under the start panel.
    hud.pause->sceneObject()->SetActive(false);
    hud.pause->back = true;  // Back pauses a game in play
    hud.settings = IconButton(canvas, "Settings", "icon_settings", Palette::neutral,
                              Place{topRight, topRight, {-kMargin - button - 18.f, -kMargin + 4.f}, {button, button}});
    const float rightEdge = kMargin + 2.f * button + 18.f + 28.f;
    hud.arrows = Counter(canvas, "ArrowsPill", "arrowText", "icon_quiver",
                         Place{topRight, topRight, {-rightEdge, -kMargin}, {200.f, kPillHeight}});
    hud.center = Counter(canvas, "CenterPill", "centerText", "icon_target",
                         Place{topRight, topRight, {-rightEdge - 220.f, -kMargin}, {200.f, kPillHeight}});
    return hud;
}

// "Show me how" is longer than the other buttons' words: a size smaller keeps it on one line.
void OneLine(Button* button, int smaller) {
    if (Text* label = button->FindInChildren<Text>(true)) label->fontSize = TypeScale::button - smaller;
}

// A goal line of the start panel: an icon and a sentence around "VALUE".
Text* GoalLine(Transform* card, const std::string& name, const std::string& icon, const std::string& text, float y) {
    Icon(card, name + "Icon", icon, Place{{0.5f, 0.5f}, {0.5f, 0.5f}, {-265.f, y}, {64.f, 64.f}}, Palette::gold);
    return Label(card, name, text, TypeScale::body, Place{{0.5f, 0.5f}, {0.f, 0.5f}, {-205.f, y}, {620.f, 70.f}},
                 Palette::text, false, TextAlign::MiddleLeft);
}

// The start panel's text lines above the countdown: the level's goals, each
// around "VALUE". Lines that teach the level's rules belong here too.
void StartPanelLines(Transform* card, GameController* game, const nlohmann::json& level) {
    game->centerToHitText = GoalLine(card, "centerToHitText", "icon_target", "Hit the bullseye VALUE times", 180.f);
    game->timeLimitText = GoalLine(card, "timeLimitText", "icon_clock", "Within VALUE seconds", 95.f);
    game->arrowLimitText = GoalLine(card, "arrowLimitText", "icon_quiver", "With VALUE arrows", 10.f);
    AddTeachingLines(card, level);
}

void BuildStartPanel(Transform* canvas, GameController* game, const nlohmann::json& level, ShowMeHow* hint) {
    const int levelNumber = level.at("number").get<int>();
    Modal start = MakeModal(canvas, "startPanel", {960.f, 660.f}, "Level " + std::to_string(levelNumber),
                            Palette::secondary);
    StartPanelLines(start.card, game, level);
    Label(start.card, "Ready", "Get ready", TypeScale::caption, Centered({0.f, -70.f}, {400.f, 44.f}),
          Palette::mutedText);
    Image* ring = Panel(start.card, "CountDownRing", Centered({0.f, -195.f}, {176.f, 176.f}), Palette::gold, 88.f,
                        Color::Hex(0xB07A10), 6.f);
    Text* digit = Label(ring->transform(), "countDownText", "3", TypeScale::display - 70, Centered({0.f, 4.f}, {176.f, 176.f}),
                        Palette::ink, true);
    game->countDownText = digit;
    if (hint) {
        // Offered after the third lost try in a row (the hint decides); beside the countdown.
        Button* offer = TextButton(start.card, "showMeHowOffer", "Show me how", Palette::primary,
                                   Centered({285.f, -195.f}, {370.f, 100.f}));
        OneLine(offer, 12);
        offer->onClick.AddListener(hint, &ShowMeHow::Show);
        offer->sceneObject()->SetActive(false);
        hint->startOffer = offer->sceneObject();
    }
    start.root->SetActive(true);
    game->startPanel = start.root;
}

void BuildPausePanel(Transform* canvas, GameController* game, Button* pauseButton, ShowMeHow* hint) {
    // With a hint the card grows downwards by a row for it, under Resume,
    // which stays where it always is.
    const float extra = hint ? 130.f : 0.f;
    Modal pause = MakeModal(canvas, "PausePanel", {720.f, 580.f + extra}, "Paused", Palette::secondary);
    if (UiRect* card = pause.card->sceneObject()->Find<UiRect>()) card->anchoredPosition.y -= extra * 0.5f;
    const Vector2 size{460.f, 108.f};
    const float top = 100.f + extra * 0.5f;  // in the card, which moved down by as much
    Button* resume = TextButton(pause.card, "ResumeGame", "Resume", Palette::primary, Centered({0.f, top}, size),
                                "icon_play");
    resume->onClick.AddListener(game, &GameController::ResumeGame);
    HideOnClick(resume, pause.root);
    resume->back = true;
    if (hint) {
        Button* show = TextButton(pause.card, "showMeHowButton", "Show me how", Palette::primary,
                                  Centered({0.f, top - 130.f}, size), "menus/hand");
        OneLine(show, 6);
        show->onClick.AddListener(game, &GameController::ResumeGame);
        show->onClick.AddListener(hint, &ShowMeHow::Show);
        HideOnClick(show, pause.root);
    }
    Button* restart = TextButton(pause.card, "Restart", "Restart", Palette::warm,
                                 Centered({0.f, top - 130.f - extra}, size), "icon_restart");
    restart->onClick.AddListener(game, &GameController::RestartGame);
    Button* home = TextButton(pause.card, "GoHome", "Levels", Palette::secondary,
                              Centered({0.f, top - 260.f - extra}, size), "icon_levels");
    home->onClick.AddListener(game, &GameController::GoHome);
    FullscreenButton(pause.card, Place{{0.f, 1.f}, {0.5f, 0.5f}, {34.f, -34.f}, {112.f, 112.f}});
    // The panel opens only when the game did pause: a game that is no longer
    // in play stays as it is.
    Ref<GameController> controller(game);
    Ref<SceneObject> panel(pause.root);
    pauseButton->onClick.AddListener([controller, panel] {
        GameController* g = controller.get();
        if (!g) return;
        g->PauseGame();
        if (SceneObject* p = panel.get(); p && g->state() == GameController::GState::PAUSED) p->SetActive(true);
    });
}

void BuildGameOverPanel(Transform* canvas, GameController* game) {
    Modal over = MakeModal(canvas, "gameOverPanel", {760.f, 550.f}, "Game over", Palette::danger);
    // Why the game was lost, written at every game over.
    game->gameOverCauseText = Label(over.card, "gameOverCauseText", "The targets win this round.", TypeScale::body,
                                    Centered({0.f, 120.f}, {680.f, 60.f}), Palette::mutedText);
    const Vector2 size{460.f, 108.f};
    Button* retry = TextButton(over.card, "Restart", "Try again", Palette::warm, Centered({0.f, -5.f}, size),
                               "icon_restart");
    retry->onClick.AddListener(game, &GameController::RestartGame);
    Button* home = TextButton(over.card, "GoHome", "Levels", Palette::secondary, Centered({0.f, -140.f}, size),
                              "icon_levels");
    home->onClick.AddListener(game, &GameController::GoHome);
    home->back = true;
    game->gameOverPanel = over.root;
}

void BuildWatchVideoPanel(Transform* canvas, GameController* game) {
    Modal offer = MakeModal(canvas, "watchVideoPanel", {1000.f, 640.f}, "Second chance", Palette::warm);
    auto* watch = offer.root->Add<WatchVideo>();
    // Why the game stopped, then what a video gives.
    Text* cause = Label(offer.card, "Cause", "", TypeScale::heading, Centered({0.f, 170.f}, {780.f, 70.f}),
                        Palette::text, true);
    Label(offer.card, "Message", "Watch a short video to keep going", TypeScale::body,
          Centered({0.f, 100.f}, {780.f, 60.f}), Palette::mutedText);
    // Its label is set by the cause; this one stays when the arrows ran out
    // with ten seconds or fewer left.
    Button* button = TextButton(offer.card, "watchVideoButton", "+10 arrows", Palette::primary,
                                Centered({0.f, -40.f}, {560.f, 124.f}), "icon_play");
    button->onClick.AddListener(watch, &WatchVideo::ShowVideo);
    // One line even for "congrats you have a second chance".
    Text* status = Label(offer.card, "videoStatusText", "", TypeScale::body, Centered({0.f, -40.f}, {960.f, 124.f}),
                         Palette::gold, true);
    status->sceneObject()->SetActive(false);
    // Seconds left to accept, in a ring below the button.
    Image* ring = Panel(offer.card, "CountDownRing", Centered({0.f, -210.f}, {110.f, 110.f}), Palette::ink, 55.f,
                        Palette::gold, 5.f);
    Text* seconds = Label(ring->transform(), "videoCountDownText", "5", TypeScale::heading,
                          Centered({0.f, 2.f}, {110.f, 110.f}), Palette::gold, true);
    Button* close = IconButton(offer.card, "closeButton", "icon_close", Palette::neutral,
                               Place{{1.f, 1.f}, {0.5f, 0.5f}, {-34.f, -34.f}, {104.f, 104.f}});
    close->onClick.AddListener(watch, &WatchVideo::ClosePanel);
    // The game-over panel lies beneath this one: declining uncovers it.
    HideOnClick(close, offer.root);
    close->back = true;
    watch->closeButton = close;
    watch->watchVideoButton = button;
    watch->videoStatusText = status;
    watch->videoCountDownText = seconds;
    watch->countDownRing = ring->sceneObject();
    watch->causeText = cause;
    game->watchVideoPanel = offer.root;
}

void BuildFinishedPanel(Transform* canvas, GameController* game) {
    Modal done = MakeModal(canvas, "gameFinishedPanel", {980.f, 720.f}, "Level complete!", Palette::primary);
    auto* stats = done.root->Add<FinishStats>();
    stats->stars = StarRow(done.card, "stars", Centered({0.f, 150.f}, {560.f, 200.f}));

    Label(done.card, "GoldCaption", "Gold", TypeScale::caption, Centered({-190.f, 5.f}, {300.f, 44.f}),
          Palette::mutedText);
    Icon(done.card, "Coin", "coin", Centered({-280.f, -65.f}, {76.f, 76.f}));
    stats->goldText = Label(done.card, "goldText", "0", TypeScale::title, Place{{0.5f, 0.5f}, {0.f, 0.5f},
                            {-230.f, -65.f}, {260.f, 100.f}}, Palette::gold, true, TextAlign::MiddleLeft);
    Label(done.card, "BonusCaption", "Bonus", TypeScale::caption, Centered({190.f, 5.f}, {300.f, 44.f}),
          Palette::mutedText);
    stats->goldBonusText = Label(done.card, "goldBonusText", "+0", TypeScale::title, Centered({190.f, -65.f}, {300.f, 100.f}),
                                 Palette::primary, true);

    const float y = -250.f;
    Button* home = IconButton(done.card, "GoHome", "icon_levels", Palette::secondary, Centered({-340.f, y}, {104.f, 104.f}));
    home->onClick.AddListener(game, &GameController::GoHome);
    home->back = true;
    Button* restart = IconButton(done.card, "Restart", "icon_restart", Palette::warm,
                                 Centered({-210.f, y}, {104.f, 104.f}));
    restart->onClick.AddListener(game, &GameController::RestartGame);
    Button* next = TextButton(done.card, "NextLevel", "Next level", Palette::primary, Centered({120.f, y}, {440.f, 112.f}),
                              "icon_next");
    next->onClick.AddListener(game, &GameController::NextLevel);
    game->gameFinishedPanel = done.root;
}

}  // namespace

void BuildLevelPanels(SceneObject* canvas, GameController* game, const nlohmann::json& level, ShowMeHow* hint) {
    Transform* root = canvas->transform();
    Hud hud = BuildHud(SafeArea(root)->transform());
    game->gameCanvas = canvas;
    game->goldText = hud.gold;
    game->centerText = hud.center;
    game->timeText = hud.time;
    game->lvlNrText = hud.level;
    game->arrowText = hud.arrows;
    game->timePanel = hud.timePanel;
    game->pauseButton = hud.pause->sceneObject();
    game->settingsPanel = Templates::Get("SettingsPanel");
    hud.settings->onClick.AddListener(game, &GameController::Settings);

    // Under every panel, so that each panel holds the buttons too.
    BuildPowerPanel(root);
    BuildStartPanel(root, game, level, hint);
    BuildPausePanel(root, game, hud.pause, hint);
    canvas->Add<PauseOnBackground>()->pauseButton = hud.pause;
    BuildGameOverPanel(root, game);
    BuildWatchVideoPanel(root, game);
    BuildFinishedPanel(root, game);
}
