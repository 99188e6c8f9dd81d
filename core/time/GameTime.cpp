/*
 * Reads the clocks from the current engine's internal state and stores nothing here; inside a
 * physics step, game time and delta switch to the step's own values, while the real clocks do not.
 */
#include "core/time/GameTime.h"

#include "core/EngineInternal.h"

namespace {
Engine::Internal& In() { return Engine::current().internal(); }
}

float GameTime::sinceStart() { return float(In().inFixedStep ? In().fixedTime : In().time); }
float GameTime::frameDelta() { return In().inFixedStep ? physicsStep() : In().frameDelta; }
float GameTime::realFrameDelta() { return In().realDelta; }
float GameTime::realSinceStart() { return float(In().realTime); }
float GameTime::scale() { return In().scale; }
void GameTime::SetScale(float scale) { In().scale = scale < 0.f ? 0.f : scale; }
float GameTime::physicsStep() { return 0.02f; }
uint64_t GameTime::frames() { return Engine::current().frames(); }
