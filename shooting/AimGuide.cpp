#include "shooting/AimGuide.h"

#include <cmath>

#include "core/physics/Physics.h"
#include "core/time/GameTime.h"
#include "data/PlayOptions.h"
#include "play/GameController.h"
#include "shooting/ArrowController.h"
#include "shooting/BowController.h"

namespace {
// `v` turned by the angle whose direction is the unit vector `d`.
Vector2 Turned(Vector2 v, Vector2 d) { return {v.x * d.x - v.y * d.y, v.x * d.y + v.y * d.x}; }
}  // namespace

std::vector<Vector2> AimGuide::HeadPath(const BowController& bow, float seconds) {
    SceneObject* arrow = BowController::curretArrow.get();
    const ArrowController* ac = bow.arrowController.get();
    if (!arrow || !ac || !ac->head || arrow->transform()->parent() != bow.transform()) return {};
    const RigidBody* body = arrow->Find<RigidBody>();
    const float force = BowController::ShotForce(bow.arrowPulled, bow.pullLimit);
    if (!body || force <= 0.f) return {};

    // The flight is that of the centre of mass; the head is fixed to it.
    const Vector2 origin = arrow->transform()->position().xy();
    const float angle = arrow->transform()->rotation().angleZ() * math::radiansPerDegree;
    const Vector2 ahead{std::cos(angle), std::sin(angle)};
    const Vector2 centre = body->localMassCentre();
    const Vector2 start = origin + Turned(centre, ahead);
    const Vector2 head = ac->head->transform()->position().xy();
    const Vector2 headFromCentre = Turned(head - start, {ahead.x, -ahead.y});  // in the arrow's axes
    const int steps = int(std::lround(seconds / GameTime::physicsStep()));
    const auto flight = Physics::PredictFlight(start, ahead * force, body->mass(), body->gravityScale(), steps);

    // The arrow keeps its angle on the first step and then turns, a step
    // late, along the velocity it had after the step before.
    std::vector<Vector2> path;
    path.reserve(flight.size());
    Vector2 facing = ahead;
    for (const Physics::FlightStep& s : flight) {
        path.push_back(s.position + Turned(headFromCentre, facing));
        const float speed = std::hypot(s.velocity.x, s.velocity.y);
        if (speed > 1e-5f) facing = {s.velocity.x / speed, s.velocity.y / speed};
    }
    return path;
}

void AimGuide::OnLateTick() {
    const BowController* bow = BowController::instance.get();
    const bool pulling = bow && bow->isDragging && !bow->noArrowLeft && GameController::IsPlaying();
    std::vector<Vector2> path;
    if (pulling && PlayOptions::Current().aimGuide) path = HeadPath(*bow);
    // Every other step's place, so the dots stand apart; fainter further on.
    for (size_t i = 0; i < dots.size(); ++i) {
        SpriteRenderer* dot = dots[i].get();
        if (!dot) continue;
        const size_t at = i * 2;
        const bool shown = at < path.size();
        if (dot->sceneObject()->isActive() != shown) dot->sceneObject()->SetActive(shown);
        if (!shown) continue;
        dot->transform()->SetPosition({path[at].x, path[at].y, 0.f});
        dot->color.a = 0.95f - 0.5f * float(i) / float(std::max<size_t>(1, dots.size() - 1));
    }
}
