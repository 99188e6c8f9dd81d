#pragma once
// The objects that live through every scene load: the audio manager and the
// ad manager. The splash scene makes them; a run started in another scene
// makes them first with the same builders.

class SceneObject;

/// The audio manager with its music and effect sources and the game's clips.
SceneObject* BuildAudioManager();
/// The ad manager.
SceneObject* BuildAdsManager();
/// Makes whichever of the two does not exist yet.
void EnsurePersistentObjects();
