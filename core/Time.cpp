/*
 * Answers time queries from the current engine's state, so all but fixedDeltaTime need an engine.
 * During a fixed step, time and deltaTime switch to the fixed clock, while the unscaled values do
 * not.
 */
#include "core/Time.h"

#include "core/EngineInternal.h"

namespace {
Engine::Internal& In() { return Engine::current().internal(); }
}

float Time::time() { return float(In().inFixedStep ? In().fixedTime : In().time); }
float Time::deltaTime() { return In().inFixedStep ? fixedDeltaTime() : In().deltaTime; }
float Time::unscaledDeltaTime() { return In().unscaledDeltaTime; }
float Time::unscaledTime() { return float(In().unscaledTime); }
float Time::timeScale() { return In().timeScale; }
void Time::SetTimeScale(float scale) { In().timeScale = scale < 0.f ? 0.f : scale; }
float Time::fixedDeltaTime() { return 0.02f; }
uint64_t Time::frameCount() { return Engine::current().frameCount(); }
