#pragma once
// Game time. It stands still at scale 0; so do physics steps, physics,
// game-time waits, animation and fades.

#include <cstdint>

class GameTime {
public:
    /// Scaled seconds since the start of the run (during physics steps: the time
    /// of the step).
    static float sinceStart();
    /// Scaled seconds of this frame (the physics step during OnPhysicsStep).
    static float frameDelta();
    /// Real seconds of this frame, whatever the time scale.
    static float realFrameDelta();
    /// Real seconds since the start of the run.
    static float realSinceStart();
    /// The factor on game time: 0 stops it, 1 is normal.
    static float scale();
    /// Sets the scale (clamped at 0 from below).
    static void SetScale(float scale);
    /// The physics step, 0.02 s of game time.
    static float physicsStep();
    /// Frames begun since the start of the run.
    static uint64_t frames();
    /// Most physics steps run in one frame to catch up; the rest is dropped.
    static constexpr int maxPhysicsStepsPerFrame = 8;
};
