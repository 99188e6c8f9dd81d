#pragma once
// Options for people's hands and eyes, each stored in a preference key of its
// own (1 on, 0 off) beside the four keys the data store keeps. A run may put
// options of its own in force instead (a replay's recorded ones, the solver's
// defaults) without touching what the player stored.

#include <optional>

#include "core/platform/Preferences.h"

struct PlayOptions {
    bool aimOnRight = false;    // the drag area is the right half of the screen
    bool aimGuide = false;      // a dotted arc of the flight's start while pulling
    bool screenShake = true;    // the screen may shake on hits
    bool highContrast = false;  // target rings in a colour-blind-safe palette

    static constexpr const char* aimOnRightTag = "AIM_ON_RIGHT_TAG";
    static constexpr const char* aimGuideTag = "AIM_GUIDE_TAG";
    static constexpr const char* screenShakeTag = "SCREEN_SHAKE_TAG";
    static constexpr const char* highContrastTag = "HIGH_CONTRAST_TAG";

    /// The options in force: the run's own when set, else the stored ones.
    static PlayOptions Current();
    /// Stores every option (and makes them the run's own when the run has some).
    static void Store(const PlayOptions& options);
    /// Puts these options in force for the rest of the run; nullopt: the stored ones again.
    static void ForRun(std::optional<PlayOptions> options);

    /// The options as preference values under their keys (a replay's header).
    Preferences::Values ToValues() const;
    /// Options from preference values; a key that is absent keeps its default.
    static PlayOptions FromValues(const Preferences::Values& values);

    bool operator==(const PlayOptions&) const = default;
};
