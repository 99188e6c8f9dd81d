#pragma once
// Templates of the arena: scenery, target, bird, effects, blockers and
// shields (bows and arrows: BowTemplates.h).

/// Registers the arena templates ("Background1", "Road1",
/// "Target", "Bird", "BirdKillEffect", "Blocker", "Shield", "TargetShield").
void RegisterArenaTemplates();
