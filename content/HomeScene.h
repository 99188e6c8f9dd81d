#pragma once
// "HomeLevel": the home screen around the daily chest, and the chest's gift
// panel template ("OpenChestPanel").

/// Builds the home scene (a scene builder).
void BuildHomeScene();
/// Registers the "OpenChestPanel" template.
void RegisterGiftPanel();
