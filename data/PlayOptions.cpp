/*
 * Decides which options are in force: a run's override when one is set, else the stored
 * preferences. Current, Store and ForRun share that override through RunOptions, while ToValues
 * and FromValues convert without touching it.
 */
#include "data/PlayOptions.h"

namespace {

std::optional<PlayOptions>& RunOptions() {
    // Built on first use, so it is ready even for a call made during static initialisation.
    static std::optional<PlayOptions> options;
    return options;
}

// With a map, an absent key gives the fallback; a null map means the stored preferences are asked.
// Either way, any nonzero number counts as on.
bool Read(const Preferences::Values* values, const char* key, bool fallback) {
    if (values) {
        const auto it = values->find(key);
        return it == values->end() ? fallback : it->second != 0;
    }
    return Preferences::GetInt(key, fallback ? 1 : 0) != 0;
}

}  // namespace

PlayOptions PlayOptions::Current() {
    if (RunOptions()) return *RunOptions();
    const PlayOptions d;
    return {Read(nullptr, aimOnRightTag, d.aimOnRight), Read(nullptr, aimGuideTag, d.aimGuide),
            Read(nullptr, screenShakeTag, d.screenShake), Read(nullptr, highContrastTag, d.highContrast)};
}

void PlayOptions::Store(const PlayOptions& options) {
    for (const auto& [key, value] : options.ToValues()) Preferences::SetInt(key, value);
    // A replay that taps a toggle changes what is in force, as the tap did.
    if (RunOptions()) RunOptions() = options;
}

void PlayOptions::ForRun(std::optional<PlayOptions> options) { RunOptions() = options; }

Preferences::Values PlayOptions::ToValues() const {
    return {{aimOnRightTag, aimOnRight ? 1 : 0},
            {aimGuideTag, aimGuide ? 1 : 0},
            {screenShakeTag, screenShake ? 1 : 0},
            {highContrastTag, highContrast ? 1 : 0}};
}

PlayOptions PlayOptions::FromValues(const Preferences::Values& values) {
    const PlayOptions d;
    return {Read(&values, aimOnRightTag, d.aimOnRight), Read(&values, aimGuideTag, d.aimGuide),
            Read(&values, screenShakeTag, d.screenShake), Read(&values, highContrastTag, d.highContrast)};
}
