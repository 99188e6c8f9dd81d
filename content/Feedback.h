#pragma once
// The pieces that make a shot answer: the rising words, the sparks and dust,
// the ring lights on each target, the level's hit feedback and the camera's
// shake.

class SceneObject;

/// Registers "GoldPopup", "BullseyePopup", "BullseyeBurst" and "MissPuff".
void RegisterFeedbackTemplates();
/// Gives a target its four ring lights.
void AddRingFlash(SceneObject* target);
/// The level's hit feedback, its words rising on `canvas`.
void BuildHitFeedback(SceneObject* canvas);
