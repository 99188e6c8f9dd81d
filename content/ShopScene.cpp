/*
 * Builds the shop scene out of UiKit shapes and wires it to one ShopController. BuildShop creates
 * the controller first, then the header and the two cards. The card builders store the texts,
 * images and buttons the controller needs in its fields, and clicks call back into its methods.
 * The power rows come from two tables read with the same index: powerKinds gives name and icon,
 * shopPowerRows names the controller members to fill. Several pictures are composed here as SVG
 * text and turned into sprites under a key.
 */
#include "content/ShopScene.h"

#include <algorithm>
#include <memory>
#include <string>

#include "content/Bows.h"
#include "content/Fade.h"
#include "content/UiKit.h"
#include "core/animation/Animator.h"
#include "core/objects/Scene.h"
#include "core/ui/Ui.h"
#include "menus/FadeEffect.h"
#include "powers/PowerKinds.h"
#include "shop/ShopController.h"

using namespace UiKit;

// The shop at the reference 1920x1080: a header (home, title, gold), the bow
// card on the left and the power card on the right. Wider screens keep the
// cards in the middle and the header at the corners.
namespace {

constexpr Color kOutline = Color::Hex(0x0B1420);
// Both go to the controller as yesColor and noColor. The power lines start in kNo because their
// first word is "No".
constexpr Color kYes = Color::Hex(0x6BE38A);
constexpr Color kNo = Color::Hex(0x7D8DA1);
constexpr Color kRow = Color::Hex(0x2A4160);

// The two cards and the gap take 1000 + 40 + 780 = 1820 units, which leaves 50 at each side of the
// 1920 reference width. Both builders centre this block, so changing one card's width moves the
// other card too.
constexpr Vector2 kBowCard{1000.f, 830.f};
constexpr Vector2 kPowerCard{780.f, 830.f};
// Low enough for the title bands to clear the header: the cards' top edge lies at -90 + 415 = 325
// and a band reaches 48 higher, to 373, while the gold panel ends at 540 - 38 - 110 = 392.
constexpr float kCardY = -90.f;
constexpr float kGap = 40.f;

// The bow pictures are drawn at this many canvas units per sprite pixel.
constexpr float kPictureScale = 1.8f;

// A list of the powers fills a fixed stretch of its card: five rows at their
// full pitch, more at a smaller one with smaller rows, so that no power
// pushes into the buttons below the list.
float ListScale(float pitch, float stretch) { return std::min(1.f, stretch / (pitch * float(powerCount))); }

// Whole numbers for SVG text and sprite keys. Adding 0.5 before the cut rounds to the nearest for
// values from zero up, so 54.5 gives "55".
std::string Num(float v) { return std::to_string(int(v + 0.5f)); }

// Deep blue with a warm light on the bow stand and a striped awning on top.
std::shared_ptr<const Sprite> Backdrop() {
    // SVG paints in the order of its text, so the wall comes first, the lamp's glow over it, then
    // the awning and its bar.
    std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1920\" height=\"1080\" viewBox=\"0 0 1920 1080\">"
        "<defs><linearGradient id=\"wall\" x1=\"0%\" y1=\"0%\" x2=\"0%\" y2=\"100%\">"
        "<stop offset=\"0\" stop-color=\"#27507E\"/><stop offset=\"0.6\" stop-color=\"#1B3352\"/>"
        "<stop offset=\"1\" stop-color=\"#111C2B\"/></linearGradient>"
        "<radialGradient id=\"lamp\" cx=\"30%\" cy=\"45%\" r=\"40%\">"
        "<stop offset=\"0\" stop-color=\"#FFC83D\" stop-opacity=\"0.22\"/>"
        "<stop offset=\"1\" stop-color=\"#FFC83D\" stop-opacity=\"0\"/></radialGradient></defs>"
        "<rect width=\"1920\" height=\"1080\" fill=\"url(#wall)\"/>"
        "<rect width=\"1920\" height=\"1080\" fill=\"url(#lamp)\"/>";
    // The awning: twelve stripes, each ending in a scallop.
    const float stripe = 1920.f / 12.f;
    // Each stripe is 1920 / 12 = 160 wide. The arc runs back from right to left with a horizontal
    // radius of 80, exactly half the stripe, so it forms a full half ellipse that hangs 26 below y
    // = 60, down to 86.
    for (int i = 0; i < 12; ++i) {
        const float x = stripe * float(i);
        const char* fill = i % 2 == 0 ? "#D9483B" : "#F4E9D4";
        svg += "<path d=\"M" + Num(x) + " 0 L" + Num(x + stripe) + " 0 L" + Num(x + stripe) + " 60 A" +
               Num(stripe * 0.5f) + " 26 0 0 1 " + Num(x) + " 60 Z\" fill=\"" + fill + "\"/>";
    }
    // Added last so that the bar lies over the tops of all the stripes.
    svg += "<rect width=\"1920\" height=\"10\" fill=\"#8E2A22\"/></svg>";
    return Sprite::FromSvg("shop_backdrop", svg);
}

// A soft round light behind the shown bow.
std::shared_ptr<const Sprite> Spotlight() {
    // The second, flat ellipse is a shadow near the picture's foot, which gives the bow something
    // to stand on.
    return Sprite::FromSvg(
        "shop_spotlight",
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"520\" viewBox=\"0 0 400 520\">"
        "<defs><radialGradient id=\"g\" cx=\"50%\" cy=\"50%\" r=\"50%\">"
        "<stop offset=\"0\" stop-color=\"#FFE9A8\" stop-opacity=\"0.42\"/>"
        "<stop offset=\"0.6\" stop-color=\"#FFC83D\" stop-opacity=\"0.12\"/>"
        "<stop offset=\"1\" stop-color=\"#FFC83D\" stop-opacity=\"0\"/></radialGradient></defs>"
        "<ellipse cx=\"200\" cy=\"260\" rx=\"200\" ry=\"260\" fill=\"url(#g)\"/>"
        "<ellipse cx=\"200\" cy=\"500\" rx=\"150\" ry=\"16\" fill=\"#0B1420\" fill-opacity=\"0.45\"/></svg>");
}

// A chevron pointing left or right, white, for the browse buttons.
std::shared_ptr<const Sprite> Chevron(bool left) {
    // The two paths mirror each other about x = 50, and each direction has a sprite key of its
    // own.
    const std::string d = left ? "M62 18 L30 50 L62 82" : "M38 18 L70 50 L38 82";
    return Sprite::FromSvg(left ? "shop_chevron_left" : "shop_chevron_right",
                           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\" "
                           "viewBox=\"0 0 100 100\"><path d=\"" + d +
                               "\" fill=\"none\" stroke=\"#FFFFFF\" stroke-width=\"14\" stroke-linecap=\"round\" "
                               "stroke-linejoin=\"round\"/></svg>");
}

// A price button: a dark face with a gold rim, so that a white and a red
// price both read clearly; a coin on the left.
std::shared_ptr<const Sprite> PriceFace(Vector2 size) {
    // The gold shape fills the whole size and the dark one lies on it, 4 in from the top and sides
    // but 10 from the bottom, so the rim is thicker below. At 460 by 130 the dark face is 452 by
    // 116. The key carries the size because nothing else varies between these faces.
    const std::string w = Num(size.x), h = Num(size.y), r = Num(size.y * 0.5f);
    return Sprite::FromSvg("shop_price_" + w + "x" + h,
                           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h +
                               "\" viewBox=\"0 0 " + w + " " + h + "\">"
                               "<rect width=\"" + w + "\" height=\"" + h + "\" rx=\"" + r + "\" fill=\"#B8891F\"/>"
                               "<rect x=\"4\" y=\"4\" width=\"" + Num(size.x - 8.f) + "\" height=\"" +
                               Num(size.y - 14.f) + "\" rx=\"" + Num(size.y * 0.5f - 4.f) + "\" fill=\"#17263A\"/>"
                               "</svg>");
}

// Puts a coin and a price label on a PriceFace and returns the button without a click listener;
// the caller adds that.
Button* PriceButton(Transform* parent, const std::string& name, const std::string& label, const Place& place,
                    int fontSize) {
    SceneObject* go = Node(parent, name, place);
    auto* face = go->Add<Image>();
    face->sprite = PriceFace(place.size);
    auto* button = go->Add<Button>();
    button->tintTarget = face;
    // All parts follow the button's height h: the coin is 0.56 h wide and centred at 0.55 h, and
    // the label's box runs from 0.95 h to 0.3 h short of the right edge. At 460 by 130 that is a
    // coin of 72.8 and a box from 123.5 to 421. The lift of 3 matches the dark face, whose middle
    // lies 3 above the button's.
    const float coin = place.size.y * 0.56f;
    Icon(go->transform(), "Coin", "coin", Place{{0.f, 0.5f}, {0.5f, 0.5f}, {place.size.y * 0.55f, 3.f}, {coin, coin}});
    Text* text = Label(go->transform(), "Price", label, fontSize,
                       Place{{0.f, 0.5f}, {0.f, 0.5f}, {place.size.y * 0.95f, 3.f},
                             {place.size.x - place.size.y * 1.25f, place.size.y}},
                       Palette::text, true);
    text->outlineColor = kOutline;
    text->outlineWidth = 3.f;
    return button;
}

// Hands back the text it was given, so a call can wrap Label and still be assigned to a controller
// field.
Text* Outlined(Text* text, float width = 3.f) {
    text->outlineColor = kOutline;
    text->outlineWidth = width;
    return text;
}

// A card with a coloured title band across its top edge.
Transform* Card(Transform* parent, const std::string& name, const std::string& title, Vector2 position, Vector2 size,
                Color accent) {
    // The returned transform is this panel's, so the builders place their content from the card's
    // centre.
    Image* card = Panel(parent, name, Centered(position, size), Palette::card, 40.f, Palette::cardEdge, 4.f);
    card->color = Color(1.f, 1.f, 1.f, 0.96f);
    const Vector2 band{420.f, 96.f};
    // Centred on the card's top edge: 48 of the band's 96 units stand above the card and 48 hang
    // into it, so content has to start at least 48 below the edge.
    Panel(card->transform(), "TitleBand", Place{{0.5f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f}, band}, accent, band.y * 0.5f,
          kOutline, 4.f);
    Outlined(Label(card->transform(), "Title", title, TypeScale::heading,
                   Place{{0.5f, 1.f}, {0.5f, 0.5f}, {0.f, 2.f}, {band.x - 40.f, band.y}}, Palette::text, true));
    return card->transform();
}

// Carries the header's live parts from BuildHeader to BuildShop, which hands them on to the
// controller.
struct Header {
    Button* home = nullptr;
    SceneObject* goldPanel = nullptr;
    Text* goldText = nullptr;
};

// The gold panel swells and shrinks while the gold is too little; every
// pulse starts and ends at rest, so stopping on a whole pulse leaves it calm.
std::shared_ptr<const AnimatorGraph> GoldPulse() {
    // The scale runs from 1 to 1.14 at 0.125 s and back to 1 at 0.25 s. Equal first and last keys
    // let the loop repeat without a jump, and the same curve on both axes keeps the panel's shape.
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Pulse";
    clip->length = 0.25f;
    clip->loop = true;
    for (AnimProperty p : {AnimProperty::ScaleX, AnimProperty::ScaleY})
        clip->curves.push_back({"", p, {{0.f, 1.f, Ease::InOut}, {0.125f, 1.14f, Ease::InOut}, {0.25f, 1.f}}});
    auto graph = std::make_shared<AnimatorGraph>();
    graph->states.push_back({"Pulse", clip, {}});
    return graph;
}

Header BuildHeader(Transform* root) {
    Header header;
    header.home = IconButton(root, "BackHome", "icon_home", Palette::secondary,
                             Place{{0.f, 1.f}, {0.f, 1.f}, {48.f, -28.f}, {130.f, 130.f}});
    Outlined(Label(root, "Title", "SHOP", TypeScale::title, Place{{0.5f, 1.f}, {0.5f, 1.f}, {0.f, -40.f}, {600.f, 110.f}},
                   Palette::text, true),
             5.f);
    const Vector2 pill{330.f, 110.f};
    // The pivot is the centre so that the pulse swells evenly to all sides. The position therefore
    // adds half the panel to the margins of 48 and 38, giving -213 and -93. At the peak the half
    // width grows from 165 to about 188, which still leaves about 25 to the right edge.
    Image* panel = Panel(root, "goldPanel", Place{{1.f, 1.f}, {0.5f, 0.5f}, {-48.f - pill.x * 0.5f, -38.f - pill.y * 0.5f}, pill},
                         Palette::ink, pill.y * 0.5f, Palette::gold, 4.f);
    header.goldPanel = panel->sceneObject();
    Icon(panel->transform(), "Coin", "coin", Place{{0.f, 0.5f}, {0.5f, 0.5f}, {58.f, 0.f}, {80.f, 80.f}});
    header.goldText = Outlined(Label(panel->transform(), "goldText", "0", TypeScale::hud + 6,
                                     Place{{0.f, 0.5f}, {0.f, 0.5f}, {110.f, 2.f}, {pill.x - 130.f, pill.y}},
                                     Palette::gold, true, TextAlign::MiddleLeft));
    auto* pulse = header.goldPanel->Add<Animator>();
    pulse->controller = GoldPulse();
    pulse->SetEnabled(false);  // plays only while the gold flashes
    return header;
}

void BuildBowCard(Transform* root, ShopController* shop) {
    // Left edge of the centred block plus half this card: -910 + 500 = -410, so the card spans
    // -910 to 90.
    const float x = -(kBowCard.x + kGap + kPowerCard.x) * 0.5f + kBowCard.x * 0.5f;
    Transform* card = Card(root, "BowCard", "BOWS", {x, kCardY}, kBowCard, Palette::secondary);
    const float top = kBowCard.y * 0.5f;

    shop->bowNameText = Outlined(Label(card, "bowNameText", "", TypeScale::heading, Centered({0.f, top - 108.f}, {760.f, 70.f}),
                                       Palette::gold, true));
    shop->bowNumberText = Label(card, "bowNumberText", "", TypeScale::caption, Centered({0.f, top - 160.f}, {300.f, 40.f}),
                                Palette::mutedText, true);

    // The stage: the bow upright with its arrow nocked on the string at the rest.
    const Vector2 bowSize{70.f * kPictureScale, 240.f * kPictureScale};
    // One scale for bow and arrow keeps their sizes true to each other: the bow takes 126 by 432
    // units, the arrow 270 by 43.2.
    const Vector2 arrowSize{150.f * kPictureScale, 24.f * kPictureScale};
    const Vector2 bowAt{-265.f, -10.f};
    auto* light = Node(card, "Spotlight", Centered({-185.f, bowAt.y}, {440.f, 480.f}))->Add<Image>();
    light->sprite = Spotlight();
    light->takesPresses = false;
    // The string lies 12 picture pixels in from the bow's left edge and the rest 98 below its top,
    // which gives x = -265 - 63 + 21.6 = -306.4 and y = -10 + 216 - 176.4 = 29.6. A bow picture
    // drawn to another layout would part from its arrow.
    const float stringX = bowAt.x - bowSize.x * 0.5f + 12.f * kPictureScale;
    const float restY = bowAt.y + bowSize.y * 0.5f - 98.f * kPictureScale;
    auto* bow = Node(card, "bowImage", Centered(bowAt, bowSize))->Add<Image>();
    bow->preserveAspect = true;
    bow->takesPresses = false;
    shop->bowImage = bow;
    // The arrow's left end goes 2 picture pixels behind the string, at -310, so that the nock
    // overlaps it. Neither the bow nor the arrow gets a sprite here; the controller receives both
    // images.
    auto* arrow = Node(card, "arrowImage",
                       Centered({stringX - 2.f * kPictureScale + arrowSize.x * 0.5f, restY}, arrowSize))
                      ->Add<Image>();
    arrow->preserveAspect = true;
    arrow->takesPresses = false;
    shop->arrowImage = arrow;

    // What the bow brings: its gold bonus and the powers.
    const float column = 150.f;
    Image* bonus = Panel(card, "BonusRow", Centered({column, 170.f}, {370.f, 76.f}), Palette::ink, 38.f, Palette::gold, 3.f);
    Icon(bonus->transform(), "Coin", "coin", Place{{0.f, 0.5f}, {0.5f, 0.5f}, {42.f, 0.f}, {52.f, 52.f}});
    shop->bonusText = Outlined(Label(bonus->transform(), "bonusText", "Bonus: 0", TypeScale::body, Centered({22.f, 2.f}, {300.f, 70.f}),
                                     Palette::gold, true));
    // From under the bonus row down to the buy button.
    const float scale = ListScale(74.f, 370.f);
    const float pitch = 74.f * scale;
    const float height = 64.f * scale;
    for (size_t i = 0; i < powerCount; ++i) {
        // Entry i of both tables must describe the same power, or a row would show one power's
        // name with another's state.
        const PowerKindRow& power = powerKinds[i];
        const ShopPowerRow& fields = shopPowerRows[i];
        const float y = 117.f - height * 0.5f - pitch * float(i);
        Image* row = Panel(card, std::string("PowerLine") + std::to_string(i + 1), Centered({column, y}, {370.f, height}),
                           kRow, 16.f);
        const float icon = 48.f * scale;
        Icon(row->transform(), "Icon", power.icon, Place{{0.f, 0.5f}, {0.5f, 0.5f}, {34.f, 0.f}, {icon, icon}});
        Label(row->transform(), "Name", power.name, TypeScale::caption,
              Place{{0.f, 0.5f}, {0.f, 0.5f}, {68.f, 0.f}, {230.f, 60.f * scale}}, Palette::text, false,
              TextAlign::MiddleLeft);
        // fields.line is a pointer to a member, so each row's text lands in the controller field
        // its table entry names.
        shop->*fields.line = Label(row->transform(), fields.lineName, "No", TypeScale::caption + 2,
                                   Place{{1.f, 0.5f}, {1.f, 0.5f}, {-16.f, 0.f}, {80.f, 60.f * scale}}, kNo, true,
                                   TextAlign::MiddleRight);
    }
    shop->yesColor = kYes;
    shop->noColor = kNo;

    // Browse at the card's sides, at thumb height.
    const Vector2 browse{120.f, 120.f};
    // The listeners below capture this reference instead of the bare pointer, so a click that
    // finds the controller gone does nothing.
    Ref<ShopController> ref(shop);
    for (bool left : {true, false}) {
        // The centre lies 500 - 20 - 60 = 420 from the card's middle, which keeps a margin of 20
        // to its side. The buttons share the bow's height.
        SceneObject* go = Node(card, left ? "leftButton" : "rightButton",
                               Centered({(kBowCard.x * 0.5f - 20.f - browse.x * 0.5f) * (left ? -1.f : 1.f), bowAt.y}, browse));
        auto* face = go->Add<Image>();
        face->sprite = RoundedRect(browse, browse.y * 0.5f, Palette::secondary, kOutline, 4.f);
        auto* button = go->Add<Button>();
        button->tintTarget = face;
        auto* chevron = Node(go->transform(), "Icon", Centered({0.f, 0.f}, {64.f, 64.f}))->Add<Image>();
        chevron->sprite = Chevron(left);
        chevron->takesPresses = false;
        // The step passed to ChangeBowsView: -1 from the left button, 1 from the right. It is
        // copied into the listener, as the loop's own variable is gone by the time of a click.
        const int side = left ? -1 : 1;
        button->onClick.AddListener([ref, side] {
            if (ShopController* s = ref.get()) s->ChangeBowsView(side);
        });
        (left ? shop->leftButton : shop->rightButton) = button;
    }

    // Buy or equip, under the stage.
    const Place action = Centered({0.f, -top + 100.f}, {460.f, 130.f});
    // Buy and equip fill the very same place, so one covers the other while both are active.
    // Neither is hidden here; the controller gets both.
    Button* buy = PriceButton(card, "buyButton", "Buy: 0", action, TypeScale::button + 4);
    buy->onClick.AddListener(shop, &ShopController::BuyBow);
    shop->buyButton = buy;
    Button* equip = TextButton(card, "equipButton", "Equip", Palette::primary, action);
    equip->onClick.AddListener(shop, &ShopController::SelectBowID);
    shop->equipButton = equip;
}

void BuildPowerCard(Transform* root, ShopController* shop) {
    // Right edge of the block less half this card: 910 - 390 = 520, so the card spans 130 to 910
    // and begins 40 after the bow card.
    const float x = (kBowCard.x + kGap + kPowerCard.x) * 0.5f - kPowerCard.x * 0.5f;
    Transform* card = Card(root, "PowerCard", "POWERS", {x, kCardY}, kPowerCard, Palette::warm);
    const float top = kPowerCard.y * 0.5f;

    // From under the title band down to the video row.
    const float scale = ListScale(122.f, 610.f);
    const float pitch = 122.f * scale;
    const Vector2 rowSize{720.f, 108.f * scale};
    for (size_t i = 0; i < powerCount; ++i) {
        const PowerKindRow& power = powerKinds[i];
        const ShopPowerRow& fields = shopPowerRows[i];
        const float y = top - 51.f - rowSize.y * 0.5f - pitch * float(i);
        Image* row = Panel(card, std::string("PowerRow") + std::to_string(i + 1), Centered({0.f, y}, rowSize), kRow, 24.f);
        Transform* t = row->transform();
        const float icon = 84.f * scale;
        Icon(t, "Icon", power.icon, Place{{0.f, 0.5f}, {0.5f, 0.5f}, {62.f, 0.f}, {icon, icon}});
        // Offsets and icons shrink with the rows, but the font sizes stay fixed.
        Label(t, "Name", power.name, TypeScale::body - 4,
              Place{{0.f, 0.5f}, {0.f, 0.5f}, {118.f, 16.f * scale}, {330.f, 50.f}}, Palette::text, true,
              TextAlign::MiddleLeft);
        Label(t, "Owned", "Owned", TypeScale::caption - 4,
              Place{{0.f, 0.5f}, {0.f, 0.5f}, {118.f, -26.f * scale}, {110.f, 40.f}}, Palette::mutedText, false,
              TextAlign::MiddleLeft);
        shop->*fields.count = Label(t, fields.countName, "0", TypeScale::caption + 2,
                                    Place{{0.f, 0.5f}, {0.f, 0.5f}, {222.f, -26.f * scale}, {120.f, 40.f}},
                                    Palette::gold, true, TextAlign::MiddleLeft);
        Button* buy = PriceButton(t, fields.buyName, "0",
                                  Place{{1.f, 0.5f}, {1.f, 0.5f}, {-10.f, 0.f}, {250.f, 100.f * scale}},
                                  TypeScale::button);
        // Each table entry brings its own purchase method, so no row number has to reach the
        // controller.
        buy->onClick.AddListener(shop, fields.purchase);
        shop->*fields.buy = buy;
    }

    // Gold for a rewarded video, under the powers.
    const float y = -top + 90.f;
    Image* row = Panel(card, "VideoRow", Centered({0.f, y}, {rowSize.x, 140.f}), Palette::ink, 28.f, Palette::gold, 3.f);
    Transform* t = row->transform();
    Icon(t, "Gift", "menus/gift_gold", Place{{0.f, 0.5f}, {0.5f, 0.5f}, {66.f, 0.f}, {100.f, 100.f}});
    Outlined(Label(t, "Offer", "Free gold", TypeScale::body, Place{{0.f, 0.5f}, {0.f, 0.5f}, {130.f, 22.f}, {300.f, 56.f}},
                   Palette::gold, true, TextAlign::MiddleLeft));
    // The daily limit here and the "+60" below are fixed words; nothing in this function ties them
    // to the amounts paid.
    Label(t, "Terms", "Up to 240 gold a day", TypeScale::caption - 4,
          Place{{0.f, 0.5f}, {0.f, 0.5f}, {130.f, -26.f}, {330.f, 40.f}}, Palette::mutedText, false, TextAlign::MiddleLeft);
    Button* watch = TextButton(t, "watchVideoButton", "+60", Palette::primary,
                               Place{{1.f, 0.5f}, {1.f, 0.5f}, {-12.f, 4.f}, {280.f, 116.f}}, "powers/icon_video");
    watch->onClick.AddListener(shop, &ShopController::WatchVieo);
    shop->watchVideoButton = watch;
    // The status covers the offer's words while a video is sought or refused.
    SceneObject* status = Node(t, "videoStatusText", Place{{0.f, 0.5f}, {0.f, 0.5f}, {10.f, 0.f}, {408.f, 116.f}});
    auto* back = status->Add<Image>();
    back->sprite = RoundedRect({408.f, 116.f}, 24.f, Palette::card, Palette::cardEdge, 3.f);
    back->takesPresses = false;
    Text* statusText = status->Add<Text>();
    statusText->fontSize = TypeScale::caption + 2;
    statusText->bold = true;
    statusText->color = Palette::text;
    statusText->takesPresses = false;
    // Background and text sit on one object, so this single switch hides or shows both.
    status->SetActive(false);
    shop->videoStatusText = statusText;
}

void BuildShop() {
    SceneObject* canvas = MakeCanvas("Canvas");
    Transform* root = canvas->transform();
    auto* backdrop = FullScreen(root, "Backdrop")->Add<Image>();
    backdrop->sprite = Backdrop();
    backdrop->takesPresses = false;

    // Comes before the header and cards, because their builders store fields in the controller and
    // bind listeners to it.
    auto* shop = SceneObject::Create("ShopController")->Add<ShopController>();
    shop->bows = LoadBows();
    shop->bowNames = LoadBowNames();

    // Only the header goes into the safe area, since it hugs the screen's corners; the cards hang
    // on the canvas itself, around its middle.
    const Header header = BuildHeader(SafeArea(root)->transform());
    shop->goldPanel = header.goldPanel;
    shop->goldText = header.goldText;
    header.home->onClick.AddListener(shop, &ShopController::BackHome);
    header.home->back = true;
    BuildBowCard(root, shop);
    BuildPowerCard(root, shop);
    // A canvas of its own with draw order 100 puts the fade above the shop's canvas, which has the
    // default 0.
    shop->fade = BuildFade(MakeCanvas("FadeCanvas", 100)->transform());
}

}  // namespace

// Passes the builder itself without calling it, so registering creates no objects.
void RegisterShopScene() { Scenes::Register("ShopLevel", BuildShop); }
