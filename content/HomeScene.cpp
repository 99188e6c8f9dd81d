/*
 * Builds the widget tree of the home screen once, then leaves it to a HomeController: the
 * controller is made first, helpers return the widgets they make, and BuildHomeScene stores them
 * in its fields or connects their buttons to its methods. The chest, its countdown and the Open
 * button are laid over one another's places, and parts that have to wait start inactive. The gift
 * panel is separate: it is registered as a template and the controller receives it by name, so
 * registration has to come before the scene is built. Children added later are drawn on top, so
 * the order of the calls matters throughout.
 */
#include "content/HomeScene.h"

#include <memory>
#include <string>

#include "content/MenuParts.h"
#include "core/animation/Animator.h"
#include "core/objects/Scene.h"
#include "core/platform/BrowserPage.h"
#include "menus/FadeEffect.h"
#include "menus/GoldCounter.h"
#include "menus/HomeController.h"
#include "menus/OpenChest.h"
#include "menus/RowLayout.h"
#include "powers/PowerKinds.h"

using namespace UiKit;

namespace {

// Shared by the closed and the open picture and by the chest in the gift panel, so that the chest
// keeps its size and place when the panel covers the screen. The same goes for kChestY.
constexpr float kChestSize = 480.f;
constexpr float kChestY = 100.f;
// The countdown pill and the Open button share this centre: one takes the place of the other.
constexpr float kCountDownY = -200.f;
constexpr float kRoundButton = 140.f;
constexpr Color kChestGold = Color::Hex(0xF2A93B);
// Collect takes the place of Play, hiding it whole under the dimming.
const Place kPlayPlace{{0.5f, 0.f}, {0.5f, 0.f}, {0.f, 60.f}, {540.f, 150.f}};

// Returns a clip without curves; the caller adds them before putting the clip into a graph state.
std::shared_ptr<AnimationClip> Clip(const std::string& name, float length, bool loop) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    clip->length = length;
    clip->loop = loop;
    return clip;
}

// The chest floats gently while it waits; when opened it shakes harder and
// harder for two seconds, squashes and springs back to rest.
std::shared_ptr<const AnimatorGraph> ChestAnimation() {
    // The first and last keys are equal (0 at 0 s and at 3 s, 12 at the middle), so the loop has
    // no jump where it starts again.
    auto idle = Clip("Idle", 3.f, true);
    idle->curves.push_back({"", AnimProperty::PositionY, {{0.f, 0.f, Ease::InOut}, {1.5f, 12.f, Ease::InOut}, {3.f, 0.f}}});
    // Shake moves the chest sideways too. Holding X at 0 here brings it back to the centre if
    // Shake is left partway.
    idle->curves.push_back({"", AnimProperty::PositionX, {{0.f, 0.f}}});

    auto shake = Clip("Shake", 2.f, false);
    Curve x{"", AnimProperty::PositionX, {}};
    Curve y{"", AnimProperty::PositionY, {}};
    int side = 1;
    // Keys 0.06 s apart on alternating sides: 29 of them, the last at 1.68 s. That is before the
    // closing keys at 1.7 s, so the keys stay in time order; a change of step or end has to keep
    // it so.
    for (float t = 0.f; t < 1.7f; t += 0.06f, side = -side) {
        // Grows in a straight line from 3 at the start to about 16.8 at the last key; at 0.84 s it
        // is about 9.9. Y rises by 35% of it on the right-hand keys and returns to 0 on the
        // left-hand ones, which gives a rocking motion.
        const float amplitude = 3.f + 14.f * t / 1.7f;
        x.keys.push_back({t, float(side) * amplitude, Ease::InOut});
        y.keys.push_back({t, side > 0 ? amplitude * 0.35f : 0.f, Ease::InOut});
    }
    // Sideways movement ends here, while Y goes on with one hop: up to 26 at 1.85 s and back to 0
    // at 2 s, the clip's length.
    x.keys.push_back({1.7f, 0.f});
    y.keys.push_back({1.7f, 0.f, Ease::InOut});
    y.keys.push_back({1.85f, 26.f, Ease::InOut});
    y.keys.push_back({2.f, 0.f});
    shake->curves.push_back(x);
    shake->curves.push_back(y);
    // Width and height change in opposite directions, so the chest seems to keep its volume: 1.1
    // by 0.9 as it squashes at 1.72 s, then 0.94 by 1.08 at 1.85 s, the top of the hop. Both end
    // at 1, leaving no scale behind for Idle, which has no scale curves.
    shake->curves.push_back({"", AnimProperty::ScaleX, {{0.f, 1.f}, {1.6f, 1.f, Ease::InOut}, {1.72f, 1.1f, Ease::InOut},
                                                        {1.85f, 0.94f, Ease::InOut}, {2.f, 1.f}}});
    shake->curves.push_back({"", AnimProperty::ScaleY, {{0.f, 1.f}, {1.6f, 1.f, Ease::InOut}, {1.72f, 0.9f, Ease::InOut},
                                                        {1.85f, 1.08f, Ease::InOut}, {2.f, 1.f}}});

    auto graph = std::make_shared<AnimatorGraph>();
    // One parameter drives both directions: IsShaking true leads from Idle to Shake, false leads
    // back. Its name has to be the same in both transitions and in the parameters below.
    graph->states.push_back({"Idle", idle, {{"Shake", "IsShaking", true, false}}});
    graph->states.push_back({"Shake", shake, {{"Idle", "IsShaking", false, false}}});
    graph->parameters["IsShaking"] = false;
    return graph;
}

// A soft breathing that draws the eye to a button.
std::shared_ptr<const AnimatorGraph> Pulse(float period, float grow) {
    // `grow` is the scale at the halfway point, not an amount added: Pulse(1.1f, 1.07f) reaches
    // 1.07 after 0.55 s and is back at 1 after 1.1 s. Equal curves on both axes keep the button's
    // proportions.
    auto clip = Clip("Pulse", period, true);
    for (AnimProperty p : {AnimProperty::ScaleX, AnimProperty::ScaleY})
        clip->curves.push_back({"", p, {{0.f, 1.f, Ease::InOut}, {period * 0.5f, grow, Ease::InOut}, {period, 1.f}}});
    auto graph = std::make_shared<AnimatorGraph>();
    graph->states.push_back({"Pulse", clip, {}});
    return graph;
}

// A picture that springs into place each time it is shown.
std::shared_ptr<const AnimatorGraph> PopIn() {
    // Starts at a fifth of the size, overshoots to 1.12 at 0.18 s and settles at 1. It does not
    // loop, so the picture then stays at its normal size.
    auto clip = Clip("Pop", 0.3f, false);
    for (AnimProperty p : {AnimProperty::ScaleX, AnimProperty::ScaleY})
        clip->curves.push_back({"", p, {{0.f, 0.2f, Ease::InOut}, {0.18f, 1.12f, Ease::InOut}, {0.3f, 1.f}}});
    auto graph = std::make_shared<AnimatorGraph>();
    graph->states.push_back({"Pop", clip, {}});
    return graph;
}

// A round button with a caption under it.
Button* Captioned(Button* button, const std::string& caption) {
    // Anchored to the button's bottom edge by its own top edge, 6 below it. The caption is a child
    // of the button, so it moves and hides with it, and it may be wider than the button.
    Text* text = Label(button->transform(), "Caption", caption, TypeScale::caption,
                       Place{{0.5f, 0.f}, {0.5f, 1.f}, {0.f, -6.f}, {260.f, 46.f}}, Palette::text, true);
    text->outlineColor = Color::Hex(0x0B1420);
    text->outlineWidth = 3.f;
    return button;
}

Button* CaptionedButton(Transform* parent, const std::string& name, const std::string& icon, const std::string& caption,
                        Color fill, const Place& place) {
    return Captioned(IconButton(parent, name, icon, fill, place), caption);
}

void BuildTitle(Transform* root) {
    const Vector2 topLeft{0.f, 1.f};
    SceneObject* crest = Node(root, "Logo", Place{topLeft, topLeft, {36.f, -20.f}, {400.f, 200.f}});
    Icon(crest->transform(), "Crest", "menus/logo", Centered({0.f, 0.f}, {400.f, 200.f}));
    // Centred under the crest: 236 is the crest's left edge, 36, plus half its width of 400. The
    // crest ends at -220, so the title's box overlaps it by 6.
    Text* title = Label(root, "Title", "ARCHERY", 78, Place{topLeft, {0.5f, 1.f}, {236.f, -214.f}, {440.f, 96.f}},
                        Palette::text, true);
    title->outlineColor = Color::Hex(0x0B1420);
    title->outlineWidth = 5.f;
}

// Carries the chest's parts from BuildChest to BuildHomeScene, which copies the pointers into the
// controller. It owns nothing.
struct Chest {
    SceneObject* chestStruct = nullptr;
    Image* closed = nullptr;
    Image* opened = nullptr;
};

// The halo is made first, to lie behind, and as a sibling of chestStruct rather than a child, so
// it stays still while the chest shakes.
Chest BuildChest(Transform* root) {
    // A warm halo behind the chest makes it the centre of the screen.
    SceneObject* halo = Node(root, "ChestHalo", Centered({0.f, kChestY + 10.f}, {760.f, 640.f}));
    auto* haloImage = halo->Add<Image>();
    haloImage->sprite = Sprite::FromSvg(
        "chest_halo",
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"760\" height=\"640\" viewBox=\"0 0 760 640\">"
        "<defs><radialGradient id=\"h\" cx=\"50%\" cy=\"50%\" r=\"50%\">"
        "<stop offset=\"0\" stop-color=\"#FFD36B\" stop-opacity=\"0.55\"/>"
        "<stop offset=\"0.45\" stop-color=\"#FFB03B\" stop-opacity=\"0.18\"/>"
        "<stop offset=\"1\" stop-color=\"#FFB03B\" stop-opacity=\"0\"/></radialGradient></defs>"
        "<ellipse cx=\"380\" cy=\"320\" rx=\"380\" ry=\"320\" fill=\"url(#h)\"/>"
        "<ellipse cx=\"380\" cy=\"520\" rx=\"240\" ry=\"34\" fill=\"#0B1420\" fill-opacity=\"0.35\"/></svg>");
    haloImage->takesPresses = false;

    Chest chest;
    chest.chestStruct = Node(root, "chestStruct", Centered({0.f, kChestY}, {kChestSize, kChestSize}));
    // The animation goes on the parent of both pictures, so whichever of them is showing moves the
    // same way.
    Flourish(chest.chestStruct, ChestAnimation());
    const Place whole = Centered({0.f, 0.f}, {kChestSize, kChestSize});
    chest.closed = Icon(chest.chestStruct->transform(), "closedIcon", "menus/chest_closed", whole);
    chest.opened = Icon(chest.chestStruct->transform(), "openedIcon", "menus/chest_open", whole);
    // Both pictures fill the same square; with the open one hidden, the chest starts closed.
    chest.opened->sceneObject()->SetActive(false);
    return chest;
}

// The countdown: a dark pill with its caption, the digits in gold.
Text* BuildCountDown(Transform* root) {
    const Vector2 size{460.f, 112.f};
    SceneObject* go = Node(root, "chestCountDownText", Centered({0.f, kCountDownY}, size));
    auto* pill = go->Add<Image>();
    // A corner radius of half the height, 56, makes the ends of the pill full half circles.
    pill->sprite = RoundedRect(size, size.y * 0.5f, Color::Hex(0x14202E, 0.88f), Palette::cardEdge, 3.f);
    pill->takesPresses = false;
    Icon(go->transform(), "Clock", "icon_clock", Place{{0.f, 0.5f}, {0.5f, 0.5f}, {54.f, 0.f}, {60.f, 60.f}},
         Palette::gold);
    // The digits sit on the pill's own object, with the clock and caption as its children. Hiding
    // the object of the returned Text therefore hides the whole countdown.
    auto* digits = go->Add<Text>();
    digits->fontSize = TypeScale::heading;
    digits->bold = true;
    digits->color = Palette::gold;
    digits->takesPresses = false;
    Label(go->transform(), "Caption", "Next chest in", TypeScale::caption,
          Place{{0.5f, 1.f}, {0.5f, 0.f}, {0.f, 8.f}, {420.f, 44.f}}, Palette::mutedText, true)
        ->outlineColor = Color::Hex(0x0B1420);
    return digits;
}

Button* BuildOpenButton(Transform* root) {
    Button* open = TextButton(root, "chestOpenButton", "OPEN", kChestGold, Centered({0.f, kCountDownY}, {400.f, 124.f}));
    Flourish(open->sceneObject(), Pulse(1.1f, 1.07f));
    Label(open->transform(), "Caption", "Your daily chest is ready!", TypeScale::caption,
          Place{{0.5f, 1.f}, {0.5f, 0.f}, {0.f, 8.f}, {600.f, 44.f}}, Palette::gold, true)
        ->outlineColor = Color::Hex(0x0B1420);
    // Starts hidden, since the countdown pill is visible at the same spot.
    open->sceneObject()->SetActive(false);
    return open;
}

// --- the gift panel ---------------------------------------------------------

SceneObject* GiftTile(Transform* row, const std::string& name, const std::string& picture, const std::string& amount,
                      const std::string& caption) {
    // The tile is centred at zero because the row's RowLayout places it; the offsets below are
    // measured from the tile's centre.
    const Vector2 size{184.f, 236.f};
    Image* tile = Panel(row, name, Centered({0.f, 0.f}, size), Color::Hex(0x14202E), 30.f, Palette::gold, 4.f);
    Transform* t = tile->transform();
    Icon(t, "Picture", picture, Centered({0.f, 36.f}, {132.f, 132.f}));
    Label(t, "Amount", amount, TypeScale::heading - 10, Centered({0.f, -56.f}, {176.f, 56.f}), Palette::gold, true)
        ->outlineColor = Color::Hex(0x0B1420);
    Label(t, "Caption", caption, TypeScale::caption - 6, Centered({0.f, -96.f}, {180.f, 34.f}), Palette::mutedText);
    tile->sceneObject()->Add<Animator>()->controller = PopIn();
    tile->sceneObject()->SetActive(false);  // the reveal shows the gifts won
    return tile->sceneObject();
}

// The gifts come out of the open chest: everything else is dimmed, the chest
// shines where it stands, the pictures line up under it.
SceneObject* BuildGiftPanel() {
    // The panel's OpenChest sits on the root and is added before the children, so that the tiles
    // and the Collect button can be linked to it as they are made. The dimming comes first among
    // the children and so lies under the rest.
    SceneObject* root = SceneObject::Create("OpenChestPanel");
    root->Add<UiRect>()->Stretch();
    auto* chest = root->Add<OpenChest>();
    Image* dim = Dim(root->transform());
    dim->color = Color::Hex(0x08101A, 0.72f);  // holds every press, as UiKit's dimming does

    SceneObject* rays = Node(root->transform(), "Glow", Centered({0.f, kChestY + 10.f}, {900.f, 700.f}));
    auto* glow = rays->Add<Image>();
    glow->sprite = Sprite::FromSvg(
        "gift_glow",
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"900\" height=\"700\" viewBox=\"0 0 900 700\">"
        "<defs><radialGradient id=\"g\" cx=\"50%\" cy=\"50%\" r=\"50%\">"
        "<stop offset=\"0\" stop-color=\"#FFE08A\" stop-opacity=\"0.6\"/>"
        "<stop offset=\"0.5\" stop-color=\"#FFB03B\" stop-opacity=\"0.2\"/>"
        "<stop offset=\"1\" stop-color=\"#FFB03B\" stop-opacity=\"0\"/></radialGradient></defs>"
        "<ellipse cx=\"450\" cy=\"350\" rx=\"450\" ry=\"350\" fill=\"url(#g)\"/></svg>");
    glow->takesPresses = false;
    Icon(root->transform(), "OpenChest", "menus/chest_open", Centered({0.f, kChestY}, {kChestSize, kChestSize}));
    // Under the gold counter of the home screen, above the chest's rays.
    Text* title = Label(root->transform(), "Title", "Your daily gifts!", TypeScale::heading + 6,
                        Place{{0.5f, 1.f}, {0.5f, 1.f}, {0.f, -132.f}, {1100.f, 84.f}}, Palette::gold, true);
    title->outlineColor = Color::Hex(0x0B1420);
    title->outlineWidth = 5.f;

    // At 184 a tile with gaps of 22, six tiles take 1214 of the 1300 width; a seventh would need
    // 1420. The row's top reaches above the chest's lower edge, and being made later it is drawn
    // over it.
    SceneObject* row = Node(root->transform(), "Gifts", Centered({0.f, -172.f}, {1300.f, 236.f}));
    row->Add<RowLayout>()->spacing = 22.f;
    Transform* r = row->transform();
    chest->goldPanel = GiftTile(r, "goldPanel", "menus/gift_gold", "+100", "Gold");
    for (const ChestPowerGift& gift : chestPowerGifts) {
        const PowerKindRow& power = PowerKindOf(gift.kind);
        // gift.panel is a pointer to a member of OpenChest, so each table row names the field that
        // receives its tile. A new row needs such a field of its own. The "+1" is text written
        // here, not read from the table.
        chest->*gift.panel = GiftTile(r, gift.panelName, power.icon, "+1", power.giftName);
    }

    Button* collect = TextButton(root->transform(), "collectChestButton", "Collect", Palette::primary,
                                 kPlayPlace, "icon_next");
    collect->onClick.AddListener(chest, &OpenChest::Collect);
    Flourish(collect->sceneObject(), Pulse(1.1f, 1.05f));
    chest->collectChestButton = collect->sceneObject();
    return root;
}

// Quitting asks first: a stray press, or Back pressed once too often, would
// otherwise close the game. Back on this card means "stay".
SceneObject* BuildQuitPanel(Transform* root, HomeController* home) {
    Modal ask = MakeModal(root, "QuitPanel", {820.f, 520.f}, "Quit?", Palette::danger);
    Label(ask.card, "Message", "Leave the game now?", TypeScale::body, Centered({0.f, 90.f}, {700.f, 60.f}),
          Palette::mutedText);
    // With centres at -185 and 185 and a width of 330, the buttons stand 40 apart.
    const Vector2 size{330.f, 108.f};
    Button* stay = TextButton(ask.card, "Stay", "Stay", Palette::primary, Centered({-185.f, -90.f}, size), "icon_play");
    HideOnClick(stay, ask.root);
    // Together with the flag on exitButton this makes Back open the card and a second Back close
    // it, so repeated presses do not leave the game.
    stay->back = true;
    Button* quit = TextButton(ask.card, "Quit", "Quit", Palette::danger, Centered({185.f, -90.f}, size));
    quit->onClick.AddListener(home, &HomeController::Exit);
    return ask.root;
}

}  // namespace

// The name has to match the one BuildHomeScene looks up.
void RegisterGiftPanel() { Templates::Register("OpenChestPanel", BuildGiftPanel); }

void BuildHomeScene() {
    SceneObject* canvas = MenuParts::MenuCanvas("homeCanvas");
    Transform* root = canvas->transform();
    // Lives on an object of its own, outside the canvas, so hiding a panel does not switch it off.
    // It comes before the widgets because their listeners need its pointer.
    auto* home = SceneObject::Create("HomeController")->Add<HomeController>();
    home->homeCanvas = canvas;

    SceneObject* panel = FullScreen(root, "homePanel");
    panel->Add<SafeAreaRect>();  // its buttons sit at the screen's edges
    home->homePanel = panel;
    Transform* p = panel->transform();
    BuildTitle(p);
    Chest chest = BuildChest(p);
    home->chestStruct = chest.chestStruct;
    home->closedIcon = chest.closed;
    home->openedIcon = chest.opened;
    home->chestCountDownText = BuildCountDown(p);
    home->chestOpenButton = BuildOpenButton(p);
    home->chestOpenButton->onClick.AddListener(home, &HomeController::OpenChest);

    Button* play = TextButton(p, "playButton", "PLAY", Palette::primary, kPlayPlace, "icon_play");
    play->onClick.AddListener(home, &HomeController::Play);
    Flourish(play->sceneObject(), Pulse(1.6f, 1.03f));

    const Vector2 bottomLeft{0.f, 0.f}, topRight{1.f, 1.f};
    // The height of 100 leaves room for the caption, which reaches 52 below the button and so ends
    // 48 above the panel's bottom edge.
    Button* shop = CaptionedButton(p, "shopButton", "menus/icon_shop", "Shop", Palette::warm,
                                   Place{bottomLeft, bottomLeft, {70.f, 100.f}, {kRoundButton, kRoundButton}});
    shop->onClick.AddListener(home, &HomeController::Shop);
    // The round buttons of the top right. A page cannot close itself: in a
    // browser there is no Quit, Settings takes its corner and the full-screen
    // button (where the page can go full screen) stands beside it, its longer
    // caption clear of the edge and of Settings'.
    const Vector2 round{kRoundButton - 20.f, kRoundButton - 20.f};
    const bool page = BrowserPage::present();
    // `x` places the button's right edge, as the pivot is its top right corner. Without a page,
    // Quit spans -160 to -40 and Settings -320 to -200, 40 apart; in a page, the full-screen
    // button at -240 leaves 80 beside Settings.
    auto place = [&](float x) { return Place{topRight, topRight, {x, -40.f}, round}; };
    // Stays null in a browser, and the quit card is then not built at all.
    Button* exit = nullptr;
    if (!page) {
        exit = CaptionedButton(p, "exitButton", "menus/icon_quit", "Quit", Palette::danger, place(-40.f));
        exit->back = true;  // Back on the home screen asks before quitting
    } else if (Button* full = FullscreenButton(p, place(-240.f))) {
        Captioned(full, "Full screen");
    }
    Button* settings = CaptionedButton(p, "settingsButton", "icon_settings", "Settings", Palette::neutral,
                                       place(page ? -40.f : -200.f));
    settings->onClick.AddListener(home, &HomeController::Settings);

    // The player's gold, top centre: the chest's gold shows up here.
    Image* pill = Panel(p, "GoldPill", Place{{0.5f, 1.f}, {0.5f, 1.f}, {0.f, -36.f}, {300.f, 92.f}}, Palette::ink, 46.f,
                        Palette::gold, 3.f);
    // White leaves the panel's ink and gold as they are; the pill just becomes slightly
    // see-through.
    pill->color = Color(1.f, 1.f, 1.f, 0.92f);
    Icon(pill->transform(), "Coin", "coin", Place{{0.f, 0.5f}, {0.5f, 0.5f}, {50.f, 0.f}, {64.f, 64.f}});
    auto* gold = pill->sceneObject()->Add<GoldCounter>();
    gold->goldText = Label(pill->transform(), "goldText", "0", TypeScale::hud, Place{{0.f, 0.5f}, {0.f, 0.5f},
                           {92.f, 0.f}, {190.f, 92.f}}, Palette::gold, true);

    // Over the home panel: where the gift panel opens.
    SceneObject* gifts = FullScreen(root, "chestPanel");
    // Made after homePanel, so what opens inside it covers the home screen's buttons.
    home->chestPanel = gifts;
    home->chestCenter = FullScreen(gifts->transform(), "chestCenter");

    // exitButton merely shows the card; HomeController::Exit is called from the card's own Quit
    // button.
    if (exit) ShowOnClick(exit, BuildQuitPanel(root, home));

    home->fade = MenuParts::SceneFade();
    home->settingsPanel = Templates::Get("SettingsPanel");
    home->openChestPanel = Templates::Get("OpenChestPanel");
}
