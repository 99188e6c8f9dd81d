#pragma once
// The fade of every scene: a full-screen image, opaque when the scene starts,
// with a loading bar that shows while the next scene loads.

class FadeEffect;
class Transform;

/// Makes the fade image, its hidden loading bar and its FadeEffect as the
/// last (top-most) child of `canvas`.
FadeEffect* BuildFade(Transform* canvas);
