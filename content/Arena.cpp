#include "content/Arena.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "arena/AnimalController.h"
#include "arena/ArenaPlace.h"
#include "arena/ColliderCleaner.h"
#include "arena/TargetController.h"
#include "core/animation/Animator.h"
#include "core/Engine.h"
#include "core/render/Render.h"
#include "content/Feedback.h"
#include "core/objects/Scene.h"

// Layout of "arena" in assets/levels.json (units of the world, y up):
//   "bow":      { "x": -6.8, "y": -1 }
//   "targets":  [ { "x": 6, "y": 0, "move": { "dy": 1, "period": 8 },
//                   "birds": [ { "x": 0, "y": 0.99 } ] } ]
//   "blockers": [ { "x": 1, "y": 2, "move": { ... } } ]
//   "shields":  [ { "x": 4.5, "y": 0, "move": { ... } } ]
//   "zPosition": 0
//   "scale":    0.7 (targets: a smaller board, rings and birds shrink with it)
// "move" makes the object's parent swing between y + dy and y - dy and back
// over "period" seconds, starting at y + dy (a negative dy starts low). With
// "dx" it swings sideways as well. "shape" changes the way it moves:
//   "swing"  (default) eases in and out at the turns;
//   "linear" the same speed all along, sharp turns: harder to lead;
//   "pause"  rests at both ends for a quarter period each, then darts;
//   "orbit"  round a loop: y follows dy·cos, x follows dx·sin.
// "phase" (0..1) starts the cycle that far in, so that boards side by side
// do not move in step.
namespace {

using nlohmann::json;

float Num(const json& j, const char* key, float fallback) {
    const auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<float>() : fallback;
}

// One cycle of a motion shape at u in [0, 1): the offset in units of the
// swing (+1 at the start of a plain swing).
float ShapeAt(const std::string& shape, float u, bool sideways) {
    constexpr float kTau = 6.2831853f;
    if (shape == "orbit") return sideways ? std::sin(kTau * u) : std::cos(kTau * u);
    if (shape == "linear") return u < 0.5f ? 1.f - 4.f * u : -3.f + 4.f * u;
    if (shape == "pause") {
        if (u < 0.25f) return 1.f;
        if (u < 0.5f) return std::cos(kTau * 2.f * (u - 0.25f));  // down, eased
        if (u < 0.75f) return -1.f;
        return -std::cos(kTau * 2.f * (u - 0.75f));
    }
    return std::cos(kTau * 0.5f * 2.f * u);  // swing
}

// A shaped motion, sampled finely enough that straight segments read as curves.
Curve ShapedCurve(AnimProperty property, float base, float amplitude, float period, const std::string& shape,
                  float phase, bool sideways) {
    constexpr int kSamples = 48;
    Curve curve{"", property, {}};
    for (int i = 0; i <= kSamples; ++i) {
        const float u = float(i) / float(kSamples);
        float w = u + phase;
        w -= std::floor(w);
        curve.keys.push_back({period * u, base + amplitude * ShapeAt(shape, w, sideways), Ease::Linear});
    }
    return curve;
}

std::shared_ptr<const AnimatorGraph> SwingController(Vector2 at, const json& move) {
    const float dy = Num(move, "dy", 1.f);
    const float dx = Num(move, "dx", 0.f);
    const float period = std::max(0.5f, Num(move, "period", 8.f));
    const float phase = math::Clamp(Num(move, "phase", 0.f), 0.f, 1.f);
    const std::string shape = move.value("shape", std::string());
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Swing";
    clip->length = period;
    if (shape.empty() && dx == 0.f && phase == 0.f) {
        // The first levels' gentle swing, as their recorded replays expect.
        clip->curves.push_back({"", AnimProperty::PositionY,
                                {{0.f, at.y + dy, Ease::InOut}, {period * 0.5f, at.y - dy, Ease::InOut},
                                 {period, at.y + dy}}});
    } else {
        const std::string s = shape.empty() ? "swing" : shape;
        if (dy != 0.f) clip->curves.push_back(ShapedCurve(AnimProperty::PositionY, at.y, dy, period, s, phase, false));
        if (dx != 0.f) clip->curves.push_back(ShapedCurve(AnimProperty::PositionX, at.x, dx, period, s, phase, true));
    }
    auto controller = std::make_shared<AnimatorGraph>();
    controller->states.push_back({"Swing", clip, {}});
    return controller;
}

// The parent of a placed object at `x`, kept at the authored x's place in
// the view when the screen changes shape.
ArenaPlace* FollowView(SceneObject* holder, float authoredX, float margin, float x, const ArenaView& view) {
    auto* place = holder->Add<ArenaPlace>();
    place->authoredX = authoredX;
    place->margin = margin;
    place->cameraSize = view.cameraSize;
    place->PlacedAt(x);
    return place;
}

// A parent at (x, y); it moves when the entry has "move".
SceneObject* Holder(const std::string& name, const json& entry, float authoredX, float margin, const ArenaView& view) {
    const float x = view.Inside(authoredX, margin);
    SceneObject* holder = SceneObject::Create(name);
    ArenaPlace* place = FollowView(holder, authoredX, margin, x, view);
    const float y = Num(entry, "y", 0.f);
    holder->transform()->SetPosition({x, y, 0.f});
    const float scale = math::Clamp(Num(entry, "scale", 1.f), 0.3f, 2.f);
    holder->transform()->SetLocalScale({scale, scale, 1.f});
    if (const auto move = entry.find("move"); move != entry.end() && move->is_object()) {
        holder->Add<Animator>()->controller = SwingController({x, y}, *move);
        if (Num(*move, "dx", 0.f) != 0.f)
            place->swingAt = [y, swing = *move](float at) { return SwingController({at, y}, swing); };
    }
    return holder;
}

SceneObject* Place(const std::string& templateName, Transform* parent) {
    SceneObject* original = Templates::Get(templateName);
    return original ? Copy(*original, parent) : nullptr;
}

// A smaller or higher board still stands on the ground: its post reaches
// below the road from the highest point of its motion.
void LengthenPost(SceneObject& target, const json& entry) {
    Transform* post = target.transform()->FindChild("Post");
    auto* picture = post ? post->sceneObject()->Find<SpriteRenderer>() : nullptr;
    if (!picture || !picture->sprite) return;
    const float scale = target.transform()->worldScale().y;
    const auto move = entry.find("move");
    const float rise = move != entry.end() && move->is_object() ? std::abs(Num(*move, "dy", 1.f)) : 0.f;
    const float top = Num(entry, "y", 0.f) + rise - 0.2f * scale;
    const float needed = top + 4.f;  // down to below the road's top at y -3
    const float length = picture->sprite->size().y * post->localScale().y * scale;
    if (length < needed) {
        const Vector3 s = post->localScale();
        post->SetLocalScale({s.x, s.y * needed / length, s.z});
    }
}

SceneObject* BuildTarget(const json& entry, int index, const ArenaView& view, ArenaObjects& out) {
    const std::string n = std::to_string(index + 1);
    SceneObject* holder = Holder("TargetHolder" + n, entry, Num(entry, "x", 6.f), 1.f, view);
    SceneObject* target = Place("Target", holder->transform());
    if (!target) return nullptr;
    target->name = "Target" + n;
    LengthenPost(*target, entry);
    out.frost.push_back(AddFrost(target));
    auto* controller = target->Find<TargetController>();
    // Every target has its bubble for the targets shield power, hidden until then.
    if (SceneObject* shield = Place("TargetShield", target->transform())) {
        shield->SetActive(false);
        controller->targetShileds.push_back(shield);
    }
    for (const json& b : entry.value("birds", json::array())) {
        SceneObject* bird = Place("Bird", target->transform());
        if (!bird) continue;
        bird->transform()->SetLocalPosition({Num(b, "x", 0.f), Num(b, "y", 0.99f), 0.f});
        bird->Find<AnimalController>()->targetController = controller;
    }
    return target;
}

void BuildObstacles(const json& list, const std::string& templateName, const ArenaView& view) {
    int index = 0;
    for (const json& entry : list) {
        const std::string n = std::to_string(++index);
        SceneObject* holder = Holder(templateName + "Holder" + n, entry, Num(entry, "x", 0.f), 0.5f, view);
        if (SceneObject* o = Place(templateName, holder->transform())) o->name = templateName + n;
    }
}

}  // namespace

ArenaObjects BuildArena(const nlohmann::json& level) {
    const json arena = level.value("arena", json::object());
    const ArenaView view = ArenaView::Now(Num(level, "cameraSize", 5.f));

    ArenaObjects out;
    SceneObject* bowPosition = SceneObject::Create("BowPosition");
    const json bow = arena.value("bow", json::object());
    const float bowX = view.Inside(Num(bow, "x", -6.8f), 1.2f);
    bowPosition->transform()->SetPosition({bowX, Num(bow, "y", -1.f), 0.f});
    FollowView(bowPosition, Num(bow, "x", -6.8f), 1.2f, bowX, view);
    out.bowPosition = bowPosition;

    int index = 0;
    for (const json& t : arena.value("targets", json::array()))
        if (SceneObject* board = BuildTarget(t, index++, view, out)) out.boards.push_back(board);
    BuildObstacles(arena.value("blockers", json::array()), "Blocker", view);
    BuildObstacles(arena.value("shields", json::array()), "Shield", view);

    // The world's sun or moon and clouds, apart from the stretched backdrop.
    if (SceneObject* sky = Templates::Get("Sky" + std::to_string(level.value("background", 1)))) Copy(*sky);

    SceneObject* cleaner = SceneObject::Create("ColliderCleaner");
    cleaner->Add<ColliderCleaner>()->zPosition = Num(arena, "zPosition", 0.f);
    return out;
}
