// A replay plays with the options its first line names: the Level01 drags
// mirrored onto the right half win as the left-hand ones do with "Aim on the
// right" named, and shoot nothing without it (the defaults).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/headless/Replay.h"
#include "tests/TempDir.h"
#include "tests/e2e/RunBinary.h"

namespace {

// Loads one recorded replay, writes it out mirrored with and without the options line, and
// compares the summaries of the two runs. Each case has its own data folder, so nothing saved by
// the winning run reaches the other.
TEST(OptionsReplay, MirroredDragsWinWithTheAimOnTheRightNamedAndShootNothingWithout) {
    const std::filesystem::path dir = MakeTempDir("archery-e2e-options");
    std::vector<ReplayEvent> events;
    std::string error;
    ASSERT_TRUE(ReplayFile::Load(std::string(ARCHERY_FIXTURES) + "/replays/level01_centre_hits.jsonl", &events, &error))
        << error;
    struct Case {
        const char* what;
        bool named;
        const char* state;
        int centreHits;
        int arrowsLeft;
    };
    // The named case ends with 8 arrows against 11 when nothing is shot, so three were spent, two
    // of them centre hits.
    for (const Case c : {Case{"named", true, "FINISHED", 2, 8}, Case{"not named", false, "PLAYING", 0, 11}}) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path replay = dir / "mirrored.jsonl";
        {
            std::ofstream out(replay);
            if (c.named) out << ReplayFile::FormatOptions({{"AIM_ON_RIGHT_TAG", 1}}) << "\n";
            for (ReplayEvent e : events) {
                // Mirrors across the 1920 wide screen of the run below: 400 becomes 1520. The
                // event is a copy, so the second case starts from the unmirrored list.
                e.position.x = 1920.f - e.position.x;
                out << ReplayFile::Format(e) << "\n";
            }
        }
        // The quotes are needed because the folder "not named" contains a space.
        const std::string out = RunBinary("--headless --scene Level01 --size 1920x1080 --seconds 9 --data-dir '" +
                                              (dir / c.what).string() + "' --replay '" + replay.string() + "'",
                                          dir / "stderr.txt");
        const nlohmann::json summary = nlohmann::json::parse(out, nullptr, false);
        ASSERT_TRUE(summary.is_object()) << out;
        EXPECT_EQ(summary.value("state", ""), c.state);
        // The fallback -1 matches no expected count, so a missing key fails.
        EXPECT_EQ(summary.value("centerShoot", -1), c.centreHits);
        EXPECT_EQ(summary.value("arrowsLeft", -1), c.arrowsLeft);
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

}  // namespace
