/*
 * Builds the level-select screen and hands its parts to a SelectController: pictures for zero to
 * three stars, stages, level buttons, level names, marker, arrows and fade. The tile pictures are
 * put together as SVG text from shared art and then made into sprites. Buttons start locked,
 * without a number and not interactable, so opening them is left to the controller. Stages and
 * levels are appended in number order, which puts number n at index n - 1.
 */
#include "content/SelectScene.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "content/MenuParts.h"
#include "core/animation/Animator.h"
#include "core/objects/Scene.h"
#include "data/DataManager.h"
#include "menus/FadeEffect.h"
#include "menus/SelectController.h"

using namespace UiKit;
using MenuParts::Placed;
using MenuParts::SvgBody;

namespace {

// LevelButton knows two rows only, so this must not exceed twice kColumns.
constexpr int kLevelsPerStage = 10;
// The columns are centred with an integer half, which is exact for an odd count only.
constexpr int kColumns = 5;
// The level picture: the wooden tile (160 x 160) with a row of stars under it.
constexpr float kPictureWidth = 160.f, kPictureHeight = 210.f;
// 160 x 1.25 = 200 and 210 x 1.25 = 262.5. LevelButton uses the same 1.25 to place the number, so
// the two change together.
constexpr Vector2 kButtonSize{200.f, 262.5f};  // the picture at 1.25
// Centre to centre, this leaves 70 between neighbouring buttons and 37.5 between the rows.
constexpr Vector2 kCell{270.f, 300.f};
constexpr float kGridY = -70.f;

// Indexed by stage - 1. More names than stages would not compile, but fewer would leave null
// pointers for the labels.
const char* const kWorldNames[SelectController::stageCount] = {"Green Meadow", "Autumn Woods", "Red Desert",
                                                               "Snowy Peaks", "Starry Night"};

// Sizes are written as whole numbers, so a height of 286.5 becomes 286. The drawing inside has to
// leave room for that.
std::string Svg(float w, float h, const std::string& body) {
    char head[200];
    std::snprintf(head, sizeof head,
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" viewBox=\"0 0 %.0f %.0f\">",
                  double(w), double(h), double(w), double(h));
    return head + body + "</svg>";
}

// Three stars under the tile, the middle one lower and larger; `earned` of them gold.
std::string StarRow(int earned) {
    // Gold and empty stars can stand in the same picture, so each kind gets its own id prefix;
    // otherwise an empty star could pick up a gold gradient. Repeating a star of one kind is
    // harmless, as the repeated ids have the same definitions.
    const std::string gold = SvgBody("menus/star_badge.svg", "gold_");
    const std::string empty = SvgBody("menus/star_badge.svg", "empty_",
                                      {{"#FFE27A", "#A7B2C3"}, {"#FFC83D", "#8592A8"}, {"#F29A17", "#6A778E"},
                                       {"opacity=\"0.8\"", "opacity=\"0.15\""}});
    struct Slot {
        float cx, cy, size;
    };
    // The centres lie evenly about x = 80, the middle of the tile. The large star reaches down to
    // 178 + 31 = 209, just inside the picture's height of 210.
    const Slot slots[3] = {{32.f, 172.f, 54.f}, {80.f, 178.f, 62.f}, {128.f, 172.f, 54.f}};
    std::string row;
    for (int i = 0; i < 3; ++i) {
        const Slot& s = slots[i];
        // Placed wants the upper left corner, so half the size is taken off the centre: the first
        // star goes to (5, 145). Gold fills from the left, and with `earned` at 2 the first two
        // slots are gold.
        row += Placed(i < earned ? gold : empty, s.cx - s.size * 0.5f, s.cy - s.size * 0.5f, s.size, 64.f);
    }
    return row;
}

std::shared_ptr<const Sprite> UnlockedPicture(int stars) {
    const std::string body = SvgBody("menus/level_button.svg", "tile_") + StarRow(stars);
    // The star count is part of the sprite's name, so the four pictures have different names.
    return Sprite::FromSvg("level_button_stars" + std::to_string(stars), Svg(kPictureWidth, kPictureHeight, body));
}

// A slate tile with the padlock on its face.
std::shared_ptr<const Sprite> LockedPicture() {
    // Maps the tile's browns to greys. A key that does not match the file's text exactly leaves
    // that colour as it was. None of the greys is itself a key, so the order of the swaps does not
    // matter.
    const std::map<std::string, std::string> slate{
        {"#B8723A", "#6C7B91"}, {"#7A4522", "#434F66"}, {"#E9B071", "#9AA7BA"}, {"#C98647", "#76849B"},
        {"#5A3018", "#283142"}, {"#B77538", "#66738A"}, {"#FFE27A", "#C3CCD9"}, {"#8A4E26", "#454F62"}};
    // The padlock's box of 88 at (36, 30) is centred on (80, 74), the same point of the face where
    // an unlocked level has its number.
    const std::string body =
        SvgBody("menus/level_button.svg", "slate_", slate) + Placed(SvgBody("menus/lock.svg", "lock_"), 36.f, 30.f, 88.f, 128.f);
    return Sprite::FromSvg("level_button_locked", Svg(kPictureWidth, kPictureHeight, body));
}

// A glowing frame that breathes around the level to play next.
SceneObject* CurrentLevelMarker(Transform* parent) {
    const Vector2 size{kButtonSize.x + 40.f, kButtonSize.y + 24.f};
    SceneObject* marker = Node(parent, "currentLevelMarker", Centered({0.f, 0.f}, size));
    auto* frame = marker->Add<Image>();
    // The outline is inset by 6 and its stroke of 8 reaches 4 further out, which leaves 2 clear at
    // the edge. For the height of 286.5 the rectangle is 274 high and its stroke ends at 284,
    // inside the 286 that Svg writes.
    const std::string w1 = std::to_string(int(size.x) - 12), h1 = std::to_string(int(size.y) - 12);
    frame->sprite = Sprite::FromSvg(
        "current_level_frame",
        Svg(size.x, size.y,
            "<rect x=\"6\" y=\"6\" width=\"" + w1 + "\" height=\"" + h1 +
                "\" rx=\"42\" fill=\"none\" stroke=\"#FFE27A\" stroke-width=\"8\"/>"));
    frame->takesPresses = false;
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Breathe";
    clip->length = 1.2f;
    // Scale and opacity share their key times, so the frame is faintest when it is largest. First
    // and last values are equal, so a repeat has no jump. The empty path addresses the marker
    // itself, not a child.
    for (AnimProperty p : {AnimProperty::ScaleX, AnimProperty::ScaleY})
        clip->curves.push_back({"", p, {{0.f, 1.f, Ease::InOut}, {0.6f, 1.07f, Ease::InOut}, {1.2f, 1.f}}});
    clip->curves.push_back({"", AnimProperty::ColorA, {{0.f, 1.f, Ease::InOut}, {0.6f, 0.55f, Ease::InOut}, {1.2f, 1.f}}});
    auto graph = std::make_shared<AnimatorGraph>();
    graph->states.push_back({"Breathe", clip, {}});
    marker->Add<Animator>()->controller = graph;
    marker->SetActive(false);
    return marker;
}

Button* LevelButton(Transform* stage, int number, SelectController* select,
                    const std::shared_ptr<const Sprite>& locked) {
    // `number` counts from 1 across the stages. Level 17 gives 6, which is column 1 of the second
    // row: x = (1 - 2) * 270 = -270 and y = -70 - 150 = -220.
    const int inStage = (number - 1) % kLevelsPerStage;
    const float x = (float(inStage % kColumns) - float(kColumns / 2)) * kCell.x;
    const float y = kGridY + (inStage < kColumns ? 0.5f : -0.5f) * kCell.y;
    SceneObject* go = Node(stage, "levelButton" + std::to_string(number), Centered({x, y}, kButtonSize));
    auto* picture = go->Add<Image>();
    picture->sprite = locked;
    auto* button = go->Add<Button>();
    button->tintTarget = picture;
    button->interactable = false;
    button->disabledColor = Color::white();  // the locked picture says it all
    // The number on the tile's face, centred about (80, 74) of the picture.
    const float faceY = kButtonSize.y * 0.5f - 74.f * 1.25f;  // from the button's centre, up
    Text* text = Label(go->transform(), "Number", "", 70, Centered({0.f, faceY}, {150.f, 110.f}), Palette::text, true);
    text->outlineColor = Color::Hex(0x5A3018);
    text->outlineWidth = 5.f;
    // The listener keeps a Ref and tests it at the press, so a press after the controller is gone
    // does nothing.
    const Ref<SelectController> target(select);
    button->onClick.AddListener([target, number] {
        if (SelectController* s = target.get()) s->SelectAndPlay(number);
    });
    return button;
}

// `stage` counts from 1. The world picture, its shade and the name are made from back to front.
// PrepareOpeningWorld looks the picture up by the name "World", so the two must agree.
SceneObject* Stage(Transform* root, int stage) {
    SceneObject* go = FullScreen(root, "stage" + std::to_string(stage));
    SceneObject* world = FullScreen(go->transform(), "World");
    auto* picture = world->Add<Image>();
    picture->sprite = LoadIcon("worlds/background" + std::to_string(stage));
    picture->takesPresses = false;
    // Darkened so that the tiles and their stars stand out from any world.
    Image* shade = Dim(go->transform());
    shade->color = Color::Hex(0x0B1420, 0.45f);
    Label(go->transform(), "WorldName", kWorldNames[stage - 1], TypeScale::body,
          Place{{0.5f, 1.f}, {0.5f, 1.f}, {0.f, -150.f}, {900.f, 56.f}}, Palette::gold, true)
        ->outlineColor = Color::Hex(0x0B1420);
    return go;
}

// The world of the stage the screen opens at (the last unlocked level's, as
// SelectController picks it) covers the screen: rasterised while the loading
// bar runs, it is ready for the first frame.
void PrepareOpeningWorld(const SelectController& select) {
    // Stays 0 when no level is unlocked. Otherwise the last unlocked entry in list order wins, not
    // the highest number.
    int last = 0;
    for (const LevelData& level : DataManager::GetInstance().GetLevelDataList())
        if (level.levelUnlocked) last = level.levelNumber;
    const int stage = SelectController::StageOf(last);
    // This is only preparation, so a stage out of range or a missing object, image or sprite below
    // just skips it.
    if (stage < 1 || stage > int(select.stages.size())) return;
    const SceneObject* shown = select.stages[size_t(stage - 1)].get();
    const Transform* world = shown ? shown->transform()->FindChild("World") : nullptr;
    const Image* picture = world ? world->sceneObject()->Find<Image>() : nullptr;
    if (picture && picture->sprite)
        picture->sprite->PrepareToDraw({float(Screen::width()), float(Screen::height())});
}

}  // namespace

void BuildSelectScene() {
    SceneObject* canvas = MenuParts::MenuCanvas("Canvas");
    Transform* root = canvas->transform();
    // Made before the stages because the level buttons take a reference to it.
    auto* select = SceneObject::Create("SelectController")->Add<SelectController>();
    select->unlockedSprite = UnlockedPicture(0);
    select->unlockedSpriteS1 = UnlockedPicture(1);
    select->unlockedSpriteS2 = UnlockedPicture(2);
    select->unlockedSpriteS3 = UnlockedPicture(3);
    // One locked sprite is shared by the level buttons.
    const std::shared_ptr<const Sprite> locked = LockedPicture();

    for (int s = 1; s <= SelectController::stageCount; ++s) {
        SceneObject* stage = Stage(root, s);
        select->stages.emplace_back(stage);
        for (int i = 1; i <= kLevelsPerStage; ++i) {
            // Stage 3, button 4 is level 24.
            const int number = (s - 1) * kLevelsPerStage + i;
            select->levels.emplace_back(LevelButton(stage->transform(), number, select, locked));
        }
    }
    // The names follow the game's level count, not the number of buttons. Two digits are the
    // minimum, as in "Level07".
    for (int n = 1; n <= DataManager::levelCount; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "Level%02d", n);
        select->levelNames.emplace_back(name);
    }
    select->currentLevelMarker = CurrentLevelMarker(root);
    // Has to come after the loop above, since it reads the finished `stages`.
    PrepareOpeningWorld(*select);

    const Vector2 top{0.5f, 1.f}, topLeft{0.f, 1.f};
    // The banner and the home button hang from the top edge, so they go into the safe area. The
    // arrows further down are placed from the root's centre, like the level grid.
    Transform* safe = SafeArea(root)->transform();
    Image* banner = Panel(safe, "StageBanner", Place{top, top, {0.f, -28.f}, {440.f, 112.f}}, Palette::ink, 56.f,
                          Palette::gold, 4.f);
    Text* stageText = Label(banner->transform(), "stageText", "Stage 1", TypeScale::title - 6,
                            Centered({0.f, 2.f}, {420.f, 110.f}), Palette::text, true);
    select->stageText = stageText;

    Button* home = IconButton(safe, "GoHome", "icon_home", Palette::secondary,
                              Place{topLeft, topLeft, {40.f, -28.f}, {130.f, 130.f}});
    home->onClick.AddListener(select, &SelectController::GoHome);
    home->back = true;

    // The outer column's centre is at 540 and its edge at 640. The arrow's centre at 790 leaves 75
    // between that edge and its own.
    const float arrowX = 2.f * kCell.x + kButtonSize.x * 0.5f + 150.f;
    Button* prev = IconButton(root, "prevButton", "menus/icon_arrow_left", Palette::secondary,
                              Centered({-arrowX, kGridY}, {150.f, 150.f}));
    // ChangeStage needs a direction, so the arrows use lambdas, with the same test of the
    // reference as the level buttons.
    prev->onClick.AddListener([target = Ref<SelectController>(select)] {
        if (SelectController* s = target.get()) s->ChangeStage(-1);
    });
    Button* next = IconButton(root, "nextButton", "menus/icon_arrow_right", Palette::secondary,
                              Centered({arrowX, kGridY}, {150.f, 150.f}));
    next->onClick.AddListener([target = Ref<SelectController>(select)] {
        if (SelectController* s = target.get()) s->ChangeStage(1);
    });
    select->prevButton = prev;
    select->nextButton = next;
    select->fade = MenuParts::SceneFade();
}
