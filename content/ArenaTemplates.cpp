/*
 * Hands Templates::Register one builder function for each named piece of the arena. A builder
 * creates a root SceneObject, adds its sprites, children, trigger boxes and controllers as the
 * piece needs them, and returns the root. The builders keep no shared state; pieces are tied
 * together by name instead. BuildTarget looks up "BirdKillEffect" when it runs, so that name must
 * be registered by then, and the bird's flap curve names the child "Wing" that BuildBird makes.
 */
#include "content/ArenaTemplates.h"

#include <memory>
#include <string>
#include <vector>

#include "arena/AnimController.h"
#include "arena/AnimalController.h"
#include "arena/BShController.h"
#include "arena/BackgroundController.h"
#include "arena/RingPalette.h"
#include "arena/RoadController.h"
#include "arena/SkyPiece.h"
#include "arena/TargetController.h"
#include "content/Feedback.h"
#include "content/WorldParts.h"
#include "core/animation/Animator.h"
#include "core/objects/SceneObject.h"
#include "core/objects/GameTags.h"
#include "core/physics/Physics.h"
#include "core/render/Render.h"
#include "core/objects/Scene.h"

// World sizes in the arena. The target is drawn at 100 px per unit and kept at
// scale 1, so its ring bounds (|y| 0.18, 0.37, 0.57, 0.73) are its own units.
// The bows and arrows, and how a shot feels, are in BowTemplates.cpp.
namespace {

using namespace WorldParts;

// The offset moves the box away from the object's origin. The box is returned so that a caller can
// pass it on, as BuildBird does to its controller.
BoxCollider* AddTrigger(SceneObject* go, Vector2 size, Vector2 offset = {0.f, 0.f}) {
    auto* box = go->Add<BoxCollider>();
    box->size = size;
    box->offset = offset;
    box->isTrigger = true;
    return box;
}

// The five worlds, one per stage: meadow, autumn forest, desert, snow, night.
constexpr int kWorlds = 5;

// The number picks the picture as well as the name: world 2 needs worlds/background2.svg, and
// BuildRoad likewise needs worlds/road2.svg.
SceneObject* BuildBackground(int world) {
    SceneObject* bg = SceneObject::Create("Background" + std::to_string(world));
    bg->tag = GameTags::backgroundTag;
    // The landscape stays put in a shake (see CameraShake).
    AddSprite(bg, Sprite::Load("worlds/background" + std::to_string(world) + ".svg"), kBackground)->steady = true;
    bg->Add<BackgroundController>();
    return bg;
}

SceneObject* BuildRoad(int world) {
    SceneObject* road = SceneObject::Create("Road" + std::to_string(world));
    road->tag = GameTags::roadTag;
    auto sprite = Sprite::Load("worlds/road" + std::to_string(world) + ".svg");
    AddSprite(road, sprite, kRoad)->steady = true;
    // The grass edge, not the sky above it, takes the arrows.
    const Vector2 s = sprite ? sprite->size() : Vector2{1.f, 1.f};
    // The box covers the lower 85% of a picture centred on its origin. At a height of 4 it is 3.4
    // high with its centre at -0.3, so it runs from the bottom edge at -2 up to 1.4. The two
    // factors belong together: changing one alone moves the box off the bottom edge.
    AddTrigger(road, {s.x, s.y * 0.85f}, {0.f, -s.y * 0.075f});
    road->Add<RoadController>();
    return road;
}

// One row of the sky table. The file name points at a string literal, so nothing has to own or
// free it.
struct SkyItem {
    const char* file;
    float width;      // world units
    Vector2 anchor;   // share of the half view
    float drift;      // units per second
    Color tint;
};

// Sun, moon and clouds keep to the upper sky, clear of the bow on the left
// and of the boards in the lower middle.
std::vector<SkyItem> SkyOf(int world) {
    const Color plain = Color::white();
    // Row order matters: BuildSky gives later rows a higher draw order, so the sun or moon has to
    // come first in its list.
    switch (world) {
        case 1: return {{"worlds/sun.svg", 1.5f, {0.52f, 0.50f}, 0.f, plain},
                        {"worlds/cloud.svg", 2.6f, {-0.35f, 0.58f}, 0.12f, plain},
                        {"worlds/cloud2.svg", 2.0f, {0.15f, 0.36f}, 0.08f, Color(1.f, 1.f, 1.f, 0.85f)}};
        case 2: return {{"worlds/sun.svg", 1.3f, {0.72f, 0.34f}, 0.f, Color(1.f, 0.86f, 0.7f, 1.f)},
                        {"worlds/cloud2.svg", 2.2f, {-0.1f, 0.55f}, 0.1f, Color(1.f, 0.93f, 0.86f, 0.9f)}};
        case 3: return {{"worlds/sun.svg", 2.0f, {0.42f, 0.52f}, 0.f, Color(1.f, 0.95f, 0.8f, 1.f)},
                        {"worlds/cloud2.svg", 1.8f, {-0.45f, 0.62f}, 0.05f, Color(1.f, 1.f, 1.f, 0.55f)}};
        case 4: return {{"worlds/sun.svg", 1.2f, {0.3f, 0.58f}, 0.f, Color(1.f, 1.f, 1.f, 0.8f)},
                        {"worlds/cloud.svg", 2.8f, {-0.25f, 0.6f}, 0.09f, plain},
                        {"worlds/cloud.svg", 2.2f, {0.3f, 0.28f}, 0.06f, Color(0.94f, 0.97f, 1.f, 0.9f)}};
        // Serves world 5 and also any number without a case, so the list is never empty.
        default: return {{"worlds/moon.svg", 1.3f, {0.56f, 0.52f}, 0.f, plain},
                         {"worlds/cloud2.svg", 2.4f, {-0.3f, 0.42f}, 0.07f, Color(0.45f, 0.5f, 0.7f, 0.45f)}};
    }
}

SceneObject* BuildSky(int world) {
    SceneObject* sky = SceneObject::Create("Sky" + std::to_string(world));
    // Raised before each use, so the first piece is "SkyPiece1" at kBackground + 1, one step above
    // the landscape, and a third piece is at kBackground + 3.
    int index = 0;
    for (const SkyItem& item : SkyOf(world)) {
        SceneObject* piece = Child(sky, "SkyPiece" + std::to_string(++index), {0.f, 0.f, 0.f});
        // Clouds are drawn over the sun or moon.
        SpriteRenderer* r = AddSprite(piece, SpriteOf(item.file, item.width), kBackground + index);
        r->color = item.tint;
        r->steady = true;
        auto* behaviour = piece->Add<SkyPiece>();
        behaviour->viewAnchor = item.anchor;
        behaviour->driftSpeed = item.drift;
        behaviour->halfWidth = item.width * 0.5f;
    }
    return sky;
}

SceneObject* BuildTarget() {
    SceneObject* target = SceneObject::Create("Target");
    target->tag = GameTags::targetTag;
    SpriteRenderer* board = AddSprite(target, Sprite::Load("target.svg"), kTarget);
    auto* palette = target->Add<RingPalette>();
    palette->board = board;
    // Copied from the renderer, so the board must already have its sprite here. The palette then
    // holds both ring pictures and the renderer that shows them.
    palette->usualRings = board->sprite;
    palette->highContrastRings = Sprite::Load("target_contrast.svg");
    // Narrow and tall: half of 1.5 is 0.75, so the box reaches just past the outermost ring bound
    // of 0.73.
    AddTrigger(target, {0.3f, 1.5f});
    // The post hangs below the board and reaches under the road at every height.
    SceneObject* post = Child(target, "Post", {0.f, -0.2f, 0.f});
    AddSprite(post, SpriteOf("target_post.svg", 0.24f, {0.5f, 1.f}), kPost);
    // The post's pivot is its top edge, so doubling the height lengthens it downward only and
    // leaves the top at -0.2.
    post->transform()->SetLocalScale({1.f, 2.f, 1.f});
    auto* controller = target->Add<TargetController>();
    controller->birdKillEffect = Templates::Get("BirdKillEffect");
    AddRingFlash(target);
    return target;
}

// One wing beat: from -25 degrees up to 30 at the middle of the clip and back. The last key
// repeats the first, so the wing does not jump when the clip starts over. The curve's "Wing" must
// stay equal to the child's name in BuildBird.
std::shared_ptr<const AnimatorGraph> FlapController() {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Flap";
    clip->length = 0.36f;
    clip->curves.push_back({"Wing", AnimProperty::RotationZ,
                            {{0.f, -25.f, Ease::InOut}, {0.18f, 30.f, Ease::InOut}, {0.36f, -25.f}}});
    auto controller = std::make_shared<AnimatorGraph>();
    controller->states.push_back({"Flap", clip, {}});
    return controller;
}

SceneObject* BuildBird() {
    SceneObject* bird = SceneObject::Create("Bird");
    bird->tag = GameTags::enemyTag;
    AddSprite(bird, SpriteOf("bird.svg", 0.6f), kBird);
    auto* collider = AddTrigger(bird, {0.45f, 0.4f});
    SceneObject* wing = Child(bird, "Wing", {0.02f, 0.02f, 0.f});
    // The pivot is the middle of the wing's left edge, so the flap turns it about that edge and
    // not its centre. One order higher draws it over the body.
    AddSprite(wing, SpriteOf("bird_wing.svg", 0.36f, {0.f, 0.5f}), kBird + 1);
    // The wing follows slow motion and freeze through the bird's animator.
    wing->Add<BShController>();
    bird->Add<Animator>()->controller = FlapController();
    auto* controller = bird->Add<AnimalController>();
    controller->collider2D = collider;
    return bird;
}

// A single puff of 0.6 s: the picture grows from 0.4 to 1.3 of its size, stays opaque until 0.35 s
// and fades out over the last 0.25 s. The empty curve names mean the animated object itself, not a
// child.
std::shared_ptr<const AnimatorGraph> PuffController() {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Puff";
    clip->length = 0.6f;
    clip->loop = false;
    clip->curves.push_back({"", AnimProperty::ScaleX, {{0.f, 0.4f, Ease::InOut}, {0.6f, 1.3f}}});
    clip->curves.push_back({"", AnimProperty::ScaleY, {{0.f, 0.4f, Ease::InOut}, {0.6f, 1.3f}}});
    clip->curves.push_back({"", AnimProperty::ColorA, {{0.f, 1.f}, {0.35f, 1.f}, {0.6f, 0.f}}});
    // Set at the clip's full length, so the effect is reported finished only once it has faded
    // out; keep the two times equal. An object without an AnimController is passed over.
    clip->events.push_back({0.6f, [](SceneObject& go) {
                                if (auto* a = go.Find<AnimController>()) a->OnAnimFinished();
                            }});
    auto controller = std::make_shared<AnimatorGraph>();
    controller->states.push_back({"Puff", clip, {}});
    return controller;
}

SceneObject* BuildBirdKillEffect() {
    SceneObject* effect = SceneObject::Create("BirdKillEffect");
    AddSprite(effect, SpriteOf("feathers.svg", 0.9f), kEffect);
    effect->Add<AnimController>();
    effect->Add<Animator>()->controller = PuffController();
    return effect;
}

// The collider scale is a share of the picture's size: a 2 by 3 picture with {0.9, 0.96} gets a
// box of 1.8 by 2.88. If no sprite is loaded, the shares apply to a 1 by 1 unit.
SceneObject* BuildObstacle(const std::string& name, const std::string& tag, const std::string& file,
                          int order, Vector2 colliderScale) {
    SceneObject* go = SceneObject::Create(name);
    go->tag = tag;
    auto sprite = Sprite::Load(file);
    AddSprite(go, sprite, order);
    const Vector2 s = sprite ? sprite->size() : Vector2{1.f, 1.f};
    AddTrigger(go, {s.x * colliderScale.x, s.y * colliderScale.y});
    return go;
}

}  // namespace

void RegisterArenaTemplates() {
    for (int world = 1; world <= kWorlds; ++world) {
        const std::string n = std::to_string(world);
        // The world number is captured by value, so each builder keeps its own; a reference would
        // dangle once the loop is over.
        Templates::Register("Background" + n, [world] { return BuildBackground(world); });
        Templates::Register("Road" + n, [world] { return BuildRoad(world); });
        Templates::Register("Sky" + n, [world] { return BuildSky(world); });
    }
    Templates::Register("Target", BuildTarget);
    Templates::Register("Bird", BuildBird);
    Templates::Register("BirdKillEffect", BuildBirdKillEffect);
    Templates::Register("Blocker", [] {
        return BuildObstacle("Blocker", GameTags::blockerTag, "blocker.svg", kTarget, {0.9f, 0.96f});
    });
    Templates::Register("Shield", [] {
        return BuildObstacle("Shield", GameTags::shieldTag, "shield.svg", kTarget, {0.9f, 0.96f});
    });
    // The bubble around a target; its box keeps inside the glow.
    Templates::Register("TargetShield", [] {
        return BuildObstacle("TargetShield", GameTags::targetsShieldTag, "target_shield.svg", kShield,
                             {0.75f, 0.9f});
    });
}
