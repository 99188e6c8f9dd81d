#pragma once
// A debugging aid for screenshots of the finished panel: after some seconds
// of play it gives the level game gold and the goal, as if the player had
// hit the centre often enough. Only added when ARCHERY_DEBUG_WIN is set.

#include "core/objects/SceneObject.h"

class DebugWinner final : public Behaviour {
public:
    float afterSeconds = 2.f;  // seconds of play before the win
    int gold = 47;             // gold the pretended hits earned

    void OnTick() override;

private:
    float played = 0.f;
    bool done = false;
};
