#include "content/Feedback.h"

#include <cmath>
#include <string>
#include <vector>

#include "arena/RingFlash.h"
#include "content/UiKit.h"
#include "content/WorldParts.h"
#include "core/objects/Scene.h"
#include "core/ui/Ui.h"
#include "play/Burst.h"
#include "play/HitFeedback.h"
#include "play/RisingText.h"

namespace {

using namespace WorldParts;

// `width` fits the longest word it shows: the drawing redraws its whole
// rectangle as it rises.
SceneObject* Popup(const std::string& name, int fontSize, float width, Color fill, Color outline, float rise,
                   float seconds) {
    SceneObject* root = SceneObject::Create(name);
    auto* rect = root->Add<UiRect>();
    rect->sizeDelta = {width, float(fontSize) * 1.25f};
    auto* text = root->Add<Text>();
    text->fontSize = fontSize;
    text->bold = true;
    text->color = fill;
    text->outlineColor = outline;
    text->outlineWidth = 4.f;
    text->onePicture = true;  // it moves every frame: one plain copy, not two tinted ones
    auto* rising = root->Add<RisingText>();
    rising->rise = rise;
    rising->seconds = seconds;
    return root;
}

// A round dot of `colour`, `px` pixels across at 100 per unit.
std::shared_ptr<const Sprite> Dot(const std::string& key, const std::string& colour, int px) {
    const std::string r = std::to_string(px / 2);
    const std::string size = std::to_string(px);
    return Sprite::FromSvg(key, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + size + "\" height=\"" + size +
                                    "\"><circle cx=\"" + r + "\" cy=\"" + r + "\" r=\"" + r + "\" fill=\"" + colour +
                                    "\"/></svg>");
}

// `count` pieces thrown out on a fan from `fromDegrees` to `toDegrees`, at
// speeds that alternate so that the spray has depth. No random numbers: the
// same shot looks the same on every run.
SceneObject* BurstOf(const std::string& name, const std::vector<std::shared_ptr<const Sprite>>& dots, int count,
                     float fromDegrees, float toDegrees, float speed, float gravity, float seconds) {
    SceneObject* root = SceneObject::Create(name);
    auto* burst = root->Add<Burst>();
    burst->gravity = gravity;
    burst->seconds = seconds;
    for (int i = 0; i < count; ++i) {
        SceneObject* piece = Child(root, "Piece" + std::to_string(i + 1), {0.f, 0.f, 0.f});
        AddSprite(piece, dots[size_t(i) % dots.size()], kEffect);
        const float a = (fromDegrees + (toDegrees - fromDegrees) * float(i) / float(count - 1)) * 0.0174533f;
        const float v = speed * (i % 3 == 0 ? 1.f : i % 3 == 1 ? 0.7f : 0.45f);
        burst->velocities.push_back({v * std::cos(a), v * std::sin(a)});
    }
    return root;
}

// The light over one ring of the 30 x 150 board: its bands on both sides of
// the middle, as the board's own picture draws them, edged in warm gold so
// that it reads on pale frost and through a shield as well as on the board.
std::shared_ptr<const Sprite> RingLight(int gold, float inner, float outer) {
    std::string rects;
    auto band = [&rects](float from, float to) {
        rects += "<rect x=\"1.5\" y=\"" + std::to_string(from + 1.5f) + "\" width=\"27\" height=\"" +
                 std::to_string(to - from - 3.f) + "\" fill=\"#FFFFFF\" stroke=\"#FFB020\" stroke-width=\"3\"/>";
    };
    if (inner == 0.f) {
        band(75.f - outer, 75.f + outer);
    } else {
        band(75.f - outer, 75.f - inner);
        band(75.f + inner, 75.f + outer);
    }
    return Sprite::FromSvg("ring_light_" + std::to_string(gold),
                           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"30\" height=\"150\" opacity=\"0.8\">" +
                               rects + "</svg>");
}

}  // namespace

void RegisterFeedbackTemplates() {
    Templates::Register("GoldPopup", [] {
        return Popup("GoldPopup", UiKit::TypeScale::heading + 8, 150.f, UiKit::Palette::gold, Color::Hex(0x5A3A00), 120.f,
                     0.9f);
    });
    Templates::Register("BullseyePopup", [] {
        return Popup("BullseyePopup", UiKit::TypeScale::title + 10, 520.f, Color::white(), UiKit::Palette::danger, 60.f,
                     1.2f);
    });
    // A dozen sparks: each redraws its own patch of screen every frame, so a
    // few larger ones cost less than many small ones and read as the same burst.
    Templates::Register("BullseyeBurst", [] {
        return BurstOf(
            "BullseyeBurst",
            {Dot("spark_gold", "#FFD54A", 18), Dot("spark_white", "#FFFFFF", 14), Dot("spark_red", "#FF6B4A", 14)}, 12,
            100.f, 260.f, 5.f, 7.f, 0.6f);
    });
    Templates::Register("GhostShimmer", [] {
        return BurstOf("GhostShimmer", {Dot("shimmer_cyan", "#7FF6FF", 14), Dot("shimmer_white", "#FFFFFF", 10)}, 12,
                       0.f, 330.f, 2.2f, 0.f, 0.5f);
    });
    Templates::Register("MissPuff", [] {
        return BurstOf("MissPuff", {Dot("dust_light", "#C9B08A", 18), Dot("dust_dark", "#8C7355", 14)}, 7, 30.f, 150.f,
                       1.6f, 2.5f, 0.45f);
    });
}

void AddRingFlash(SceneObject* target) {
    auto* flash = target->Add<RingFlash>();
    const struct {
        int gold;
        float inner, outer;
    } rings[] = {{10, 0.f, 18.f}, {8, 18.f, 37.f}, {6, 37.f, 57.f}, {4, 57.f, 73.f}};
    for (const auto& r : rings) {
        SceneObject* light = Child(target, "RingLight" + std::to_string(r.gold), {0.f, 0.f, 0.f});
        // Over the frost and the shield bubble: a lit ring must show through the powers' looks.
        flash->rings.push_back(AddSprite(light, RingLight(r.gold, r.inner, r.outer), kEffect));
        light->SetActive(false);
    }
}

void BuildHitFeedback(SceneObject* canvas) {
    auto* feedback = SceneObject::Create("HitFeedback")->Add<HitFeedback>();
    feedback->popupCanvas = canvas;
    feedback->goldPopup = Templates::Get("GoldPopup");
    feedback->bullseyePopup = Templates::Get("BullseyePopup");
    feedback->bullseyeBurst = Templates::Get("BullseyeBurst");
    feedback->missPuff = Templates::Get("MissPuff");
    feedback->ghostShimmer = Templates::Get("GhostShimmer");
}

SceneObject* AddFrost(SceneObject* target) {
    // Pale ice over the 30 x 150 board, with a few crystal strokes.
    static const std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"160\">"
        "<rect x=\"2\" y=\"2\" width=\"36\" height=\"156\" rx=\"8\" fill=\"#DDF6FF\" fill-opacity=\"0.55\" "
        "stroke=\"#FFFFFF\" stroke-width=\"3\"/>"
        "<path d=\"M8 30 L20 18 L32 30 M20 18 L20 48 M8 112 L20 100 L32 112 M20 100 L20 140 M10 70 L30 86 M30 70 L10 86\" "
        "stroke=\"#FFFFFF\" stroke-width=\"3\" stroke-linecap=\"round\" fill=\"none\"/></svg>";
    SceneObject* frost = Child(target, "Frost", {0.f, 0.f, 0.f});
    AddSprite(frost, Sprite::FromSvg("target_frost", svg), kBird);
    frost->SetActive(false);
    return frost;
}

Ref<SceneObject> BuildSlowTint(SceneObject* canvas) {
    SceneObject* tint = UiKit::FullScreen(canvas->transform(), "SlowMotionTint");
    auto* image = tint->Add<Image>();
    image->color = Color::Hex(0x3A6FD9, 0.f);
    image->takesPresses = false;
    tint->SetActive(false);
    return tint;
}
