#include "play/ShowMeHow.h"

#include <cmath>

#include "core/time/GameTime.h"
#include "data/PlayOptions.h"
#include "play/GameController.h"

namespace {

float Smooth(float u) { return u * u * (3.f - 2.f * u); }

constexpr float kGesture = 2.2f;      // seconds of one shown drag
constexpr float kNear = 0.15f;        // the board this near its mark: now is the moment

}  // namespace

std::map<int, int>& ShowMeHow::Fails() {
    static std::map<int, int> fails;
    return fails;
}

int ShowMeHow::FailsInARow(int level) {
    const auto it = Fails().find(level);
    return it == Fails().end() ? 0 : it->second;
}

void ShowMeHow::ForgetTries() { Fails().clear(); }

void ShowMeHow::OnFirstTick() {
    sceneStart = GameTime::sinceStart() - GameTime::frameDelta();
    if (SceneObject* offer = startOffer.get()) offer->SetActive(FailsInARow(levelNumber) >= triesBeforeOffer);
    SetVisible(false);
}

void ShowMeHow::Show() {
    if (SceneObject* offer = startOffer.get()) offer->SetActive(false);
    GameController* game = GameController::instance.get();
    arrowsWhenShown = game ? game->arrowsRemaining() : 0;
    clock = 0.f;
    shown = true;
    SetVisible(true);
    Animate();
}

void ShowMeHow::SetVisible(bool visible) {
    for (Behaviour* part : {static_cast<Behaviour*>(hand.get()), static_cast<Behaviour*>(arc.get()),
                            static_cast<Behaviour*>(boardMark.get())})
        if (part && part->sceneObject()->isActive() != visible) part->sceneObject()->SetActive(visible);
}

void ShowMeHow::OnTick() {
    GameController* game = GameController::instance.get();
    if (!game) return;
    // A try ends once: lost counts towards the offer, won starts the count anew.
    if (!counted && game->state() == GameController::GState::OVER) {
        ++Fails()[levelNumber];
        counted = true;
    } else if (!counted && game->state() == GameController::GState::FINISHED) {
        Fails()[levelNumber] = 0;
        counted = true;
    }
    if (!shown) return;
    if (game->arrowsRemaining() < arrowsWhenShown) {
        // The player has shot: the hint has done its part.
        shown = false;
        SetVisible(false);
        return;
    }
    clock += GameTime::frameDelta();
    Animate();
}

void ShowMeHow::Animate() {
    // Appear at the press point, pull to the end, hold, let go and fade.
    const float u = std::fmod(clock, kGesture) / kGesture;
    if (SpriteRenderer* h = hand.get()) {
        const float move = Smooth(math::Clamp((u - 0.15f) / 0.35f, 0.f, 1.f));
        // With the aim on the right the same drag is made there, mirrored.
        const float side = PlayOptions::Current().aimOnRight ? -1.f : 1.f;
        const float x = press.x + (pull.x - press.x) * move;
        h->transform()->SetPosition({side * x, press.y + (pull.y - press.y) * move, 0.f});
        float alpha = 0.75f;
        if (u < 0.15f) alpha *= u / 0.15f;
        else if (u > 0.75f) alpha *= std::max(0.f, 1.f - (u - 0.75f) / 0.15f);
        h->color.a = alpha;
    }
    // The mark lights up while the board passes where it was at the release.
    if (SpriteRenderer* mark = boardMark.get()) {
        const SceneObject* b = board.get();
        const Vector2 at = mark->transform()->position().xy();
        const Vector2 now = b ? b->transform()->position().xy() : at;
        const bool near = std::hypot(now.x - at.x, now.y - at.y) < kNear;
        mark->color.a = near ? 1.f : 0.55f;
    }
}
