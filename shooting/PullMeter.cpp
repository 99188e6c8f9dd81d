/*
 * Reads the bow's pull as a share from 0 to 1 on each late tick and lets that number drive the
 * string's colour and width, the filled arc, and the sound and flash at full pull. A share of 0
 * empties both arcs and rearms the flash for the next drag.
 */
#include "shooting/PullMeter.h"

#include <algorithm>
#include <cmath>

#include "audio/AudioManager.h"
#include "core/time/GameTime.h"
#include "shooting/BowController.h"

namespace {
constexpr int kArcPoints = 24;

Color Mix(Color a, Color b, float t) {
    return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
}
}  // namespace

float PullMeter::Share() const {
    const BowController* b = bow.get();
    if (!b->isDragging || b->pullLimit <= 0.f) return 0.f;
    // The bow counts its pull in tenths of a world unit.
    return std::clamp(b->arrowPulled / (10.f * b->pullLimit), 0.f, 1.f);
}

void PullMeter::DrawArc(LineRenderer& line, Vector3 centre, float share) const {
    // Half a pull gives 12 + 1 = 13 points, ending at 180 degrees with the default angles. At
    // least two points keep n - 1 above zero.
    const int n = std::max(2, int(std::ceil(float(kArcPoints) * share)) + 1);
    line.SetPositionCount(n);
    for (int i = 0; i < n; ++i) {
        const float a = (fromDegrees + (toDegrees - fromDegrees) * share * float(i) / float(n - 1)) * 0.0174533f;
        line.SetPosition(i, {centre.x + radius * std::cos(a), centre.y + radius * std::sin(a), centre.z});
    }
}

void PullMeter::OnLateTick() {
    const float share = Share();
    string->color = Mix(restString, tautString, share);
    string->width = restWidth + (tautWidth - restWidth) * share;
    if (share <= 0.f) {
        track->SetPositionCount(0);
        fill->SetPositionCount(0);
        full = false;
        flashLeft = 0.f;
        return;
    }
    // Round the string's rest point, just beyond the arrow's farthest pull.
    const Vector3 centre = bow->lp2->transform()->position();
    DrawArc(*track, centre, 1.f);
    DrawArc(*fill, centre, share);
    // The signal fires once on reaching the limit and again only after the share has dropped below
    // 0.98, so a trembling hand does not repeat it.
    if (share >= 0.999f && !full) {
        full = true;
        flashLeft = flashSeconds;
        if (AudioManager::instance) AudioManager::instance->PlayFullPullEffect();
    } else if (share < 0.98f) {
        full = false;
    }
    flashLeft = std::max(0.f, flashLeft - GameTime::realFrameDelta());
    fill->color = flashLeft > 0.f ? fullColor : fillColor;
}
