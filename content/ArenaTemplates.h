#pragma once
// Templates of the arena: scenery, target, bird, effects, blockers and
// shields (bows and arrows: BowTemplates.h).

/// Registers the arena templates ("Background1".."5", "Road1".."5",
/// "Sky1".."5" (sun, moon and clouds of each world), "Target", "Bird",
/// "BirdKillEffect", "Blocker", "Shield", "TargetShield").
void RegisterArenaTemplates();
