#include "content/BowTemplates.h"

#include <cstdio>
#include <memory>
#include <string>

#include "content/WorldParts.h"
#include "core/objects/GameTags.h"
#include "core/objects/Scene.h"
#include "core/objects/SceneObject.h"
#include "core/physics/Physics.h"
#include "core/render/Render.h"
#include "data/DataManager.h"
#include "shooting/AimGuide.h"
#include "shooting/ArrowController.h"
#include "shooting/BowController.h"
#include "shooting/GhostTrail.h"
#include "shooting/PullMeter.h"
#include "shooting/StuckHeadView.h"

// Feel. The camera's orthographic size is 5 (a view 10 units high). The
// arrow weighs 5.625 kg with gravity scale 1.1 and its pull limit is 1 unit,
// so a full pull (force 6000 over one 0.02 s step) leaves the bow at
// 21.3 units/s and a half pull at 10.7. From the bow (x -6.8, y -1) a level
// shot at half pull comes down on the road in the middle of the view and a
// full pull reaches the far side, dropping about 1.3 units below its line at
// a board at x 4 and 2 units at x 6: players learn "pull fully, aim a little
// high, release as the board passes". Every bow shoots with this feel: a
// dearer bow pays a bigger bonus and offers more powers, it does not aim
// for the player.
namespace {

using namespace WorldParts;

constexpr float kArrowMass = 5.625f;
constexpr float kArrowGravityScale = 1.1f;
constexpr float kPullLimitMarker = 1.3f;  // the bow's pull limit is this minus 0.3

// The arc beside the bow that fills as the player pulls, and the string's tension.
void AddPullMeter(SceneObject* bow, BowController* controller, LineRenderer* string) {
    auto* meter = bow->Add<PullMeter>();
    meter->bow = controller;
    meter->string = string;
    auto arc = [bow](const char* name, float width, Color colour) {
        auto* line = Child(bow, name, {0.f, 0.f, 0.f})->Add<LineRenderer>();
        line->width = width;
        line->color = colour;
        line->drawOrder = kEffect;
        return line;
    };
    meter->track = arc("PullMeterTrack", 0.09f, Color::Hex(0x2A3A4E));
    meter->fill = arc("PullMeterFill", 0.06f, meter->fillColor);
}

SceneObject* BuildBow(int n) {
    SceneObject* bow = SceneObject::Create("Bow" + std::to_string(n));
    bow->tag = GameTags::bowTag;
    // Origin on the string line halfway between the limb tips (12,5) and
    // (12,235) of the 70x240 picture; the arrow rest sits 0.22 above it.
    AddSprite(bow, SpriteOf(BowPictureFile(n), 0.7f, {12.f / 70.f, 0.5f}), kBow);
    auto* line = bow->Add<LineRenderer>();
    line->SetPositionCount(3);
    line->width = 0.025f;
    line->color = Color::Hex(0xF4EBDD);
    line->drawOrder = kString;
    auto* controller = bow->Add<BowController>();
    controller->lp1 = Child(bow, "StringTop", {0.f, 1.15f, 0.f});
    controller->lp2 = Child(bow, "StringRest", {0.f, 0.22f, 0.f});
    controller->lp3 = Child(bow, "StringBottom", {0.f, -1.15f, 0.f});
    controller->lp4 = Child(bow, "ArrowRest", {0.f, 0.22f, 0.f});
    controller->lineRender = line;
    AddPullMeter(bow, controller, line);
    return bow;
}

SceneObject* BuildArrow(int n) {
    SceneObject* arrow = SceneObject::Create("Arrow" + std::to_string(n));
    arrow->tag = GameTags::arrowTag;
    const std::string picture = ArrowPictureFile(n);
    // Origin at the nock (x 2 of the 150 px picture); the tip is 1.48 ahead.
    AddSprite(arrow, SpriteOf(picture, 1.5f, {2.f / 150.f, 0.5f}), kArrow);
    auto* body = arrow->Add<RigidBody>();
    body->SetBodyType(BodyType::Kinematic);
    body->SetMass(kArrowMass);
    body->SetGravityScale(kArrowGravityScale);
    // Only the front part collides, so an arrow counts where its head is.
    auto* box = arrow->Add<BoxCollider>();
    box->size = {0.5f, 0.12f};
    box->offset = {1.23f, 0.f};
    box->isTrigger = true;
    auto* controller = arrow->Add<ArrowController>();
    controller->lp1 = Child(arrow, "Nock", {0.f, 0.f, 0.f});
    controller->lp2 = Child(arrow, "PullLimit", {kPullLimitMarker, 0.f, 0.f});
    // The head stays in a target after the arrow is gone: it carries a
    // picture of the arrow so a stuck arrow still shows. Drawn behind the
    // board, so the part inside it is hidden; in flight the arrow's own
    // picture covers it exactly.
    SceneObject* head = Child(arrow, "Head", {1.48f, 0.f, 0.f});
    SceneObject* headPicture = Child(head, "HeadPicture", {0.f, 0.f, 0.f});
    AddSprite(headPicture, SpriteOf(picture, 1.5f, {1.f, 0.5f}), kTarget - 1);
    head->Add<StuckHeadView>()->picture = headPicture->transform();
    controller->head = head;
    // A ghost arrow draws a bright trail behind it.
    auto* trail = Child(arrow, "GhostTrail", {0.f, 0.f, 0.f})->Add<LineRenderer>();
    trail->width = 0.09f;
    trail->color = Color::Hex(0x7FF6FF, 0.85f);
    trail->drawOrder = kString;
    arrow->Add<GhostTrail>()->trail = trail;
    return arrow;
}

std::string Numbered(const char* stem, int n) {
    char name[32];
    std::snprintf(name, sizeof name, "bows/%s%02d.svg", stem, n);
    return name;
}

}  // namespace

std::string BowPictureFile(int n) { return Numbered("bow", n); }
std::string ArrowPictureFile(int n) { return Numbered("arrow", n); }

void RegisterBowTemplates() {
    for (int n = 1; n <= DataManager::bowCount; ++n) {
        Templates::Register("Bow" + std::to_string(n), [n] { return BuildBow(n); });
        Templates::Register("Arrow" + std::to_string(n), [n] { return BuildArrow(n); });
    }
}

void AddAimGuide() {
    // A light dot with a dark rim: seen on sky, snow and night alike.
    const auto dot = Sprite::FromSvg(
        "aim_guide_dot",
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"20\" viewBox=\"0 0 20 20\">"
        "<circle cx=\"10\" cy=\"10\" r=\"7.5\" fill=\"#FFFFFF\" stroke=\"#1E1A2B\" stroke-width=\"2\"/></svg>");
    SceneObject* go = SceneObject::Create("AimGuide");
    auto* guide = go->Add<AimGuide>();
    for (int i = 0; i < 8; ++i) {
        SceneObject* d = Child(go, "AimGuideDot" + std::to_string(i + 1), {0.f, 0.f, 0.f});
        guide->dots.push_back(AddSprite(d, dot, kString));
        d->SetActive(false);
    }
}
