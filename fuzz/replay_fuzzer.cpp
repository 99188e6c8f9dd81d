// libFuzzer target: the replay reader over arbitrary text. Besides the
// sanitizers it checks that a refusal names its line, that accepted events
// have finite, non-decreasing times, and that their written form (with the
// options line, when there was one) reads back to the same events and options.

#include <cmath>
#include <cstdlib>
#include <string>

#include "core/headless/Replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<ReplayEvent> events;
    std::string error;
    Preferences::Values options;
    if (!ReplayFile::Parse(text, &events, &error, &options)) {
        if (error.rfind("line ", 0) != 0) std::abort();
        return 0;
    }
    std::string written = options.empty() ? std::string() : ReplayFile::FormatOptions(options) + "\n";
    float last = 0.f;
    for (const ReplayEvent& e : events) {
        if (!std::isfinite(e.t) || e.t < last || !std::isfinite(e.position.x) || !std::isfinite(e.position.y))
            std::abort();
        last = e.t;
        written += ReplayFile::Format(e) + "\n";
    }
    std::vector<ReplayEvent> again;
    Preferences::Values optionsAgain;
    if (!ReplayFile::Parse(written, &again, &error, &optionsAgain) || again.size() != events.size() ||
        optionsAgain != options)
        std::abort();
    for (size_t i = 0; i < events.size(); ++i)
        if (again[i].t != events[i].t || again[i].type != events[i].type || !(again[i].position == events[i].position))
            std::abort();
    return 0;
}
