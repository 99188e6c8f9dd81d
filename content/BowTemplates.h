#pragma once
// Templates of the bows and their arrows, one pair for each bow on sale.

#include <string>

/// The picture files (under assets/sprites/) of bow `n` and of its arrow.
std::string BowPictureFile(int n);
std::string ArrowPictureFile(int n);

/// Registers "Bow1".."Bow15" and "Arrow1".."Arrow15"; every arrow flies alike.
void RegisterBowTemplates();

/// Adds the level's aim guide: eight dots for the arc of a shot's start.
void AddAimGuide();
