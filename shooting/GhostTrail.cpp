/*
 * Records the object's position on each late tick while its arrow is a released ghost, drops the
 * oldest beyond length, and otherwise empties the line.
 */
#include "shooting/GhostTrail.h"

#include "shooting/ArrowController.h"

void GhostTrail::OnLateTick() {
    const ArrowController* arrow = Find<ArrowController>();
    if (!arrow || !arrow->inGhostMode || !arrow->isArrowReleased) {
        if (!points.empty()) {
            points.clear();
            trail->SetPositionCount(0);
        }
        return;
    }
    points.push_back(transform()->position());
    if (int(points.size()) > length) points.erase(points.begin());
    trail->points = points;
}
