#pragma once
// The first scene: counts the launch towards the next interstitial video and
// moves on to the home scene after two seconds.

#include <string>

#include "core/objects/SceneObject.h"
#include "core/objects/Wiring.h"
#include "core/time/Routine.h"

class FadeEffect;

class SplashController final : public Behaviour {
public:
    Ref<FadeEffect> fadeEffect;              // editor-set
    std::string nextLevelName = "HomeLevel";  // editor-set
    REQUIRED_FIELDS(fadeEffect, nextLevelName)

    /// Adds this launch to the stored video-ad counter.
    void CheckVideoAdStatus();
    /// CheckVideoAdStatus once the first frame is shown: nothing is written
    /// before it (the count, and with the data store a first run's files,
    /// cost a start-up a few file syncs), and a kill before then loses no progress.
    Routine CountLaunch();
    /// Waits two seconds of game time, then fades into `nextLevelName`.
    Routine LoadSplashLevel();

    void OnFirstTick() override;
};
