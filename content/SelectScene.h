#pragma once
// "SelectLevel": five stages of ten level buttons over the stage's world.

/// Builds the level-select scene (a scene builder).
void BuildSelectScene();
