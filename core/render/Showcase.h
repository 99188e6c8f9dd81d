#pragma once
// A demonstration scene of the engine's drawing and UI (not game content):
// sprites, a line, texts, a button, a toggle and a slider. Used by the
// rendering tests, screenshots and the real-window check.

/// Registers the scene "Showcase".
void RegisterShowcaseScene();
