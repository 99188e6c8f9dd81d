#include "content/PowerPanel.h"

#include <cmath>
#include <string>
#include <vector>

#include "content/UiKit.h"
#include "powers/PowerButtonLook.h"
#include "powers/PowerController.h"
#include "powers/PowerKinds.h"

using namespace UiKit;

namespace {

// Thumb-sized on a phone: 150 canvas units are about 9 mm on a 2340x1080
// screen of 6.5 inches.
constexpr float kButton = 150.f;
constexpr float kGap = 34.f;
constexpr float kMargin = 30.f;
constexpr int kRingDots = 20;

struct BuiltButton {
    Button* button = nullptr;
    Text* count = nullptr;
};

// The ring of dots around a locked button, clockwise from the top.
std::vector<Ref<Image>> RingDots(Transform* parent) {
    std::vector<Ref<Image>> dots;
    const float radius = kButton * 0.5f + 14.f;
    for (int i = 0; i < kRingDots; ++i) {
        const float a = float(i) / float(kRingDots) * 6.2831853f;
        const Vector2 at{radius * std::sin(a), radius * std::cos(a)};
        Image* dot = Panel(parent, "Dot" + std::to_string(i + 1), Centered(at, {14.f, 14.f}), Palette::gold, 7.f);
        dots.emplace_back(dot);
    }
    return dots;
}

BuiltButton PowerButton(Transform* row, PowerController* powers, const PowerKindRow& look) {
    BuiltButton out;
    out.button = IconButton(row, look.buttonName, look.icon, look.face,
                            Place{{1.f, 0.f}, {0.5f, 0.5f}, {0.f, 0.f}, {kButton, kButton}});
    Transform* face = out.button->transform();
    // A larger glyph than the house icon buttons: the icon is the button's name.
    if (Transform* icon = face->FindChild("Icon")) icon->sceneObject()->Find<UiRect>()->sizeDelta = {96.f, 96.f};

    // Ghost on the arrow: a gold ring round the button until it is shot.
    SceneObject* ring = Node(face, "Active", Centered({0.f, 0.f}, {kButton + 16.f, kButton + 16.f}));
    auto* ringImage = ring->Add<Image>();
    ringImage->sprite = RoundedRect({kButton + 16.f, kButton + 16.f}, kButton * 0.5f + 8.f, Color::clear(),
                                    Palette::gold, 7.f);
    ringImage->takesPresses = false;
    ring->SetActive(false);

    // Locked: a dark shade with the seconds left, and a ring that empties;
    // under the badge, so the count stays readable.
    SceneObject* shade = Node(face, "Lock", Centered({0.f, 0.f}, {kButton, kButton}));
    Panel(shade->transform(), "Shade", Centered({0.f, 4.f}, {kButton, kButton}), Color::Hex(0x08101A, 0.66f),
          kButton * 0.5f);
    Icon(shade->transform(), "LockIcon", "powers/icon_lock", Centered({0.f, 34.f}, {44.f, 44.f}));
    Text* seconds = Label(shade->transform(), "Seconds", "8", TypeScale::heading, Centered({0.f, -16.f}, {120.f, 70.f}),
                          Palette::text, true);
    // The count, as a badge on the upper right.
    Image* badge = Panel(face, "Badge", Centered({kButton * 0.36f, kButton * 0.36f}, {62.f, 62.f}), Palette::gold,
                         31.f, Color::Hex(0x8A5A00), 4.f);
    out.count = Label(badge->transform(), look.countName, "0", 34, Centered({0.f, 1.f}, {62.f, 62.f}), Palette::ink, true);

    // Spent: a "+ video" mark over the lower edge offers the refill.
    Image* mark = Panel(face, "VideoMark", Centered({0.f, -kButton * 0.47f}, {104.f, 46.f}), Palette::ink, 23.f,
                        Palette::gold, 3.f);
    Label(mark->transform(), "Plus", "+", 34, Place{{0.f, 0.5f}, {0.5f, 0.5f}, {24.f, 2.f}, {30.f, 46.f}},
          Palette::gold, true);
    Icon(mark->transform(), "Video", "powers/icon_video", Place{{0.f, 0.5f}, {0.5f, 0.5f}, {66.f, 0.f}, {40.f, 40.f}});
    mark->sceneObject()->SetActive(false);

    auto* lookBehaviour = out.button->sceneObject()->Add<PowerButtonLook>();
    lookBehaviour->activeMark = ring;
    lookBehaviour->powers = powers;
    lookBehaviour->power = look.kind;
    lookBehaviour->lockShade = shade;
    lookBehaviour->lockSeconds = seconds;
    lookBehaviour->ringDots = RingDots(shade->transform());
    lookBehaviour->videoMark = mark->sceneObject();
    shade->SetActive(false);

    // The panel only activates the buttons of the powers the bow offers.
    out.button->sceneObject()->SetActive(false);
    return out;
}

}  // namespace

PowerController* BuildPowerPanel(Transform* canvas) {
    SceneObject* panel = FullScreen(canvas, "PowerPanel");
    panel->Add<SafeAreaRect>();  // the buttons sit in a corner
    auto* powers = panel->Add<PowerController>();

    SceneObject* row = Node(panel->transform(), "PowerRow",
                            Place{{1.f, 0.f}, {1.f, 0.f}, {-kMargin - kButton * 0.5f, kMargin + kButton * 0.5f}, {0.f, 0.f}});
    std::vector<Button*> buttons;
    for (const PowerKindRow& look : powerKinds) {
        const BuiltButton built = PowerButton(row->transform(), powers, look);
        powers->*look.button = built.button;
        powers->*look.count = built.count;
        built.button->onClick.AddListener(powers, look.use);
        buttons.push_back(built.button);
    }

    auto* layout = row->Add<PowerRow>();
    layout->spacing = kButton + kGap;
    // Right to left: the first power sits at the right end.
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) layout->slots.emplace_back((*it)->Find<UiRect>());

    // The refill's status line, above the row.
    Text* status = Label(panel->transform(), "videoStatusText", "", TypeScale::body,
                         Place{{1.f, 0.f}, {1.f, 0.f}, {-kMargin, kMargin + kButton + 40.f}, {900.f, 56.f}},
                         Palette::text, true, TextAlign::MiddleRight);
    status->outlineColor = Palette::ink;
    status->outlineWidth = 3.f;
    status->sceneObject()->SetActive(false);
    powers->videoStatusText = status;
    return powers;
}
