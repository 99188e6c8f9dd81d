#include "content/LevelHints.h"

#include <algorithm>
#include <string>

#include "content/AuthoredJson.h"
#include "content/WorldParts.h"
#include "core/platform/Assets.h"
#include "core/platform/Log.h"
#include "core/render/Render.h"
#include "play/ShowMeHow.h"

using namespace WorldParts;

namespace {

using nlohmann::json;

// The hint of that scene, or null.
json HintOf(const std::string& scene) {
    std::string error;
    const auto text = Assets::Read("hints.json", &error);
    if (!text) {
        Log::Warning(error);
        return nullptr;
    }
    const auto parsed = AuthoredJson::Parse(*text, &error);
    const json doc = parsed ? *parsed : json();
    if (!doc.is_object() || !doc.value("hints", json()).is_array()) {
        Log::Error(Assets::Path("hints.json") + ": not a list of hints" + (error.empty() ? "" : " (" + error + ")"));
        return nullptr;
    }
    for (const json& h : doc["hints"])
        if (h.is_object() && h.value("scene", "") == scene) return h;
    return nullptr;
}

bool ReadPoint(const json& h, const char* key, Vector2* out) {
    const json p = h.value(key, json());
    if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) return false;
    *out = {p[0].get<float>(), p[1].get<float>()};
    return true;
}

// A dashed outline round a board (0.3 x 1.5 units at scale 1) with a tick at its centre.
std::shared_ptr<const Sprite> BoardMark() {
    return Sprite::FromSvg(
        "hint_board_mark",
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"172\" viewBox=\"0 0 64 172\">"
        "<rect x=\"4\" y=\"4\" width=\"56\" height=\"164\" rx=\"14\" fill=\"none\" stroke=\"#FFE14D\""
        " stroke-width=\"5\" stroke-dasharray=\"14 9\"/>"
        "<path d=\"M14 86 H50\" stroke=\"#FFE14D\" stroke-width=\"5\" stroke-linecap=\"round\"/></svg>");
}

}  // namespace

ShowMeHow* BuildShowMeHow(const json& level) {
    // The solver played the layout of a 16:9 screen, which a wider one keeps;
    // a narrower one squeezes the boards together, and there its shot would
    // miss: no hint is offered that cannot be kept.
    if (float(Screen::width()) * 9.f < float(Screen::height()) * 16.f - 0.5f) return nullptr;
    const json h = HintOf(level.value("scene", ""));
    if (h.is_null()) return nullptr;
    Vector2 press, pull, boardAt;
    if (!ReadPoint(h, "press", &press) || !ReadPoint(h, "pull", &pull) || !ReadPoint(h, "boardAt", &boardAt) ||
        !h.value("releaseAt", json()).is_number() || !h.value("pressAt", json()).is_number()) {
        Log::Error(Assets::Path("hints.json") + ": the hint of " + level.value("scene", "") + " is incomplete");
        return nullptr;
    }
    SceneObject* root = SceneObject::Create("ShowMeHow");
    auto* hint = root->Add<ShowMeHow>();
    hint->press = press;
    hint->pull = pull;
    hint->pressAt = h["pressAt"].get<float>();
    hint->releaseAt = h["releaseAt"].get<float>();
    hint->levelNumber = level.value("number", 0);
    hint->boardIndex = h.value("board", 0);

    // The flight, faint, under the hand.
    SceneObject* line = Child(root, "ShowMeHowArc", {0.f, 0.f, 0.f});
    auto* arc = line->Add<LineRenderer>();
    for (const json& p : h.value("arc", json::array()))
        if (p.is_array() && p.size() == 2 && p[0].is_number() && p[1].is_number())
            arc->points.push_back({p[0].get<float>(), p[1].get<float>(), 0.f});
    arc->width = 0.05f;
    arc->color = Color(1.f, 1.f, 1.f, 0.4f);
    arc->drawOrder = kEffect;
    hint->arc = arc;

    SceneObject* mark = Child(root, "ShowMeHowBoard", {boardAt.x, boardAt.y, 0.f});
    hint->boardMark = AddSprite(mark, BoardMark(), kEffect);
    // The fingertip of the picture (62, 10 of 160 px) is the pointer.
    SceneObject* hand = Child(root, "ShowMeHowHand", {press.x, press.y, 0.f});
    hint->hand = AddSprite(hand, SpriteOf("menus/hand.svg", 1.1f, {62.f / 160.f, 1.f - 10.f / 160.f}), kEffect);
    return hint;
}

void LinkShowMeHowBoard(ShowMeHow* hint, const std::vector<Ref<SceneObject>>& boards) {
    if (!hint) return;
    const size_t index = size_t(std::max(0, hint->boardIndex));
    if (index < boards.size()) {
        hint->board = boards[index];
        // The mark is the board's size, whatever the level's scale for it.
        if (SceneObject* b = boards[index].get(); b && hint->boardMark)
            hint->boardMark->transform()->SetLocalScale(b->transform()->worldScale());
    }
}
