#pragma once
// Templates of the arena: bow, arrow, scenery, target, bird, effects,
// blockers and shields.

/// Registers the arena templates ("Bow1", "Arrow1", "Background1", "Road1",
/// "Target", "Bird", "BirdKillEffect", "Blocker", "Shield", "TargetShield").
void RegisterArenaTemplates();
