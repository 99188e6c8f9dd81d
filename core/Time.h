#pragma once
// Game time. Scaled time stands still at time scale 0; so do fixed steps,
// physics, scaled waits, animation and fades.

#include <cstdint>

class Time {
public:
    /// Scaled seconds since the start of the run (during fixed steps: the time
    /// of the fixed step).
    static float time();
    /// Scaled seconds of this frame (the fixed step during FixedUpdate).
    static float deltaTime();
    /// Real seconds of this frame, whatever the time scale.
    static float unscaledDeltaTime();
    /// Unscaled seconds since the start of the run.
    static float unscaledTime();
    static float timeScale();
    /// Sets the time scale (clamped at 0 from below).
    static void SetTimeScale(float scale);
    /// The fixed step, 0.02 s of scaled time.
    static float fixedDeltaTime();
    /// Frames begun since the start of the run.
    static uint64_t frameCount();
    /// Most fixed steps run in one frame to catch up; the rest is dropped.
    static constexpr int maxFixedStepsPerFrame = 8;
};
