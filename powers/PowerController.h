#pragma once
// The level's power panel: a button and a count for each of the powers
// the equipped bow offers. A press spends one and saves the counts at once;
// a spent power offers a rewarded video that refills it by one instead.

#include <array>
#include <string>

#include "ads/AdsManager.h"
#include "core/objects/SceneObject.h"
#include "core/time/Routine.h"
#include "core/ui/Ui.h"
#include "data/BowPower.h"
#include "data/PowersData.h"
#include "data/SavedPowers.h"

class PowerController final : public Behaviour {
public:
    using CVPower = PowerKind;

    Ref<Text> videoStatusText;        // editor-set
    Ref<Button> ghostArrowButton;     // editor-set
    Ref<Text> ghostArrowCount;        // editor-set
    Ref<Button> slowMotionButton;     // editor-set
    Ref<Text> slowMotionCount;        // editor-set
    Ref<Button> targetsShieldButton;  // editor-set
    Ref<Text> targetsShieldCount;     // editor-set
    Ref<Button> freezeAllButton;      // editor-set
    Ref<Text> freezeAllCount;         // editor-set
    Ref<Button> centerShootButton;    // editor-set
    Ref<Text> centerShootCount;       // editor-set
    BowPower bowPower;
    PowersData powersData;
    CVPower cvPower = CVPower::GHOST;
    /// The fields a scene must set left empty: the status line and each
    /// power's button and count, as the power table names them.
    std::vector<std::string> UnsetFields() const override;

    /// Seconds of game time a timed power runs and locks its button.
    static constexpr float effectSeconds = 8.f;

    /// Makes the arrow on the bow a ghost (or offers a video when spent).
    void ShootGhostArrow();
    /// Targets and scenery at half speed for 8 s (or a video when spent).
    void StartSlowMotion();
    /// Shields on every target and birds untouchable for 8 s (or a video).
    void ActivateTargetsShield();
    /// Targets and scenery stand still for 8 s (or a video when spent).
    void FreezAll();
    /// One centre hit 1 s after the press (or a video when spent).
    void CenterAutoShoot();
    /// The outcome of the refill video.
    void OnVideStatusChange(AdsManager::RVStatus status);

    /// Whether the equipped bow offers the power.
    bool Offers(CVPower power) const;
    /// The saved count of the power, as last read.
    int CountOf(CVPower power) const;
    /// Seconds of game time until the power's button unlocks (0 when it is free).
    float LockedFor(CVPower power) const;
    /// Seconds the power locks its button for when used.
    static float LockSeconds(CVPower power);

    void OnFirstTick() override;
    void OnTick() override;
    void OnDisabled() override;

private:
    void ReloadPowersData();
    void LoadBowPowersButton();
    void LoadBowPowersCount();
    // The shared shape of the four routine powers: spent → video, else run and pay.
    void UseTimedPower(CVPower power, Routine (PowerController::*routine)());
    void ShowVideo(CVPower cvPower);
    void OnVideoSuccess();
    void ShowFailure(const std::string& message);
    Routine OnVideoFailed();
    Routine SlowTime();
    Routine FreezeTime();
    Routine ShieldAllTargets();
    Routine ShootTargetCenter();
    // Sets or clears the class-wide flags through which a timed power works.
    static void SetEffect(CVPower power, bool on);
    void Lock(CVPower power);
    void Unlock(CVPower power);
    int* CountField(CVPower power);

    std::string text;  // the failure message OnVideoFailed shows
    bool videoOffered = false;  // what the spent counts last said about a video
    std::array<float, powerCount> lockedUntil{};  // game time at which each button unlocks
};
