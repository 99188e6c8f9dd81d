#pragma once
// The pieces that make a shot answer: the rising words, the sparks and dust,
// the ring lights on each target, the level's hit feedback and the camera's
// shake.

#include "core/objects/SceneObject.h"

/// Registers "GoldPopup", "BullseyePopup", "BullseyeBurst", "GhostShimmer" and "MissPuff".
void RegisterFeedbackTemplates();
/// Gives a target its four ring lights.
void AddRingFlash(SceneObject* target);
/// The level's hit feedback, its words rising on `canvas`.
void BuildHitFeedback(SceneObject* canvas);
/// A target's frost for the freeze power, hidden.
SceneObject* AddFrost(SceneObject* target);
/// The slow-motion tint on `canvas`; built before the HUD, it is drawn under it.
Ref<SceneObject> BuildSlowTint(SceneObject* canvas);
