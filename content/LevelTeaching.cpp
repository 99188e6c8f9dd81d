/*
 * Reads two cues from a level's entry, the "teachAim" flag and the birds on its targets, and turns
 * them into tip lines under a card and a hand on the canvas. The two public functions don't depend
 * on each other, but both ask TeachesAim, so the aim tip and the hand belong to the same levels.
 */
#include "content/LevelTeaching.h"

#include <string>
#include <vector>

#include "content/UiKit.h"
#include "play/DragHint.h"

using namespace UiKit;

namespace {

bool HasBirds(const nlohmann::json& level) {
    const nlohmann::json arena = level.value("arena", nlohmann::json::object());
    for (const nlohmann::json& t : arena.value("targets", nlohmann::json::array()))
        if (t.is_object() && !t.value("birds", nlohmann::json::array()).empty()) return true;
    return false;
}

bool TeachesAim(const nlohmann::json& level) {
    const auto it = level.find("teachAim");
    // A value that is not a boolean, such as 1, counts as false, because get<bool>() would throw
    // on it.
    return it != level.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

void AddTeachingLines(Transform* card, const nlohmann::json& level) {
    struct Line {
        std::string name, icon, text;
    };
    std::vector<Line> lines;
    if (TeachesAim(level))
        lines.push_back({"AimTip", "menus/hand", "Drag down to aim up, drag back to pull."});
    if (HasBirds(level))
        lines.push_back({"BirdTip", "bird", "Mind the birds: hitting one ends the game."});
    if (lines.empty()) return;
    // A strip under the card, where the eye goes while the countdown runs.
    const float lineHeight = 66.f;
    // The 28 is 14 above and 14 below the lines: two lines give 28 + 132 = 160, with centres at
    // -47 and -113 from the strip's top.
    const float height = 28.f + lineHeight * float(lines.size());
    Image* strip = Panel(card, "TeachingTips",
                         Place{{0.5f, 0.f}, {0.5f, 1.f}, {0.f, -22.f}, {960.f, height}}, Palette::ink, 26.f,
                         Palette::cardEdge, 3.f);
    float y = -14.f - lineHeight * 0.5f;
    for (const Line& line : lines) {
        Icon(strip->transform(), line.name + "Icon", line.icon, Place{{0.f, 1.f}, {0.5f, 0.5f}, {58.f, y}, {52.f, 52.f}});
        Label(strip->transform(), line.name, line.text, TypeScale::caption + 2,
              Place{{0.f, 1.f}, {0.f, 0.5f}, {100.f, y}, {840.f, lineHeight}}, Palette::text, false,
              TextAlign::MiddleLeft);
        y -= lineHeight;
    }
}

void AddDragHint(SceneObject* canvas, const nlohmann::json& level) {
    if (!TeachesAim(level)) return;
    // The fingertip of the picture (62, 10 of 160 px) is the press point.
    const Place start{{0.f, 0.5f}, {62.f / 160.f, 1.f - 10.f / 160.f}, {400.f, 0.f}, {130.f, 130.f}};
    Image* hand = Icon(canvas->transform(), "DragHintHand", "menus/hand", start);
    auto* hint = SceneObject::Create("DragHint")->Add<DragHint>();
    hint->hand = hand->sceneObject()->Find<UiRect>();
    hint->handImage = hand;
    hint->from = start.position;
    // From (400, 0) to (250, -110): back and down, the drag that the aim tip describes.
    hint->to = {start.position.x - 150.f, start.position.y - 110.f};
    // DragHint sits on an object of its own, so it stays active while the hand starts hidden.
    hand->sceneObject()->SetActive(false);
}
