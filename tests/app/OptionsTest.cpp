/*
 * Checks how a command line becomes the options of a run. Parse puts a program name in front of
 * the given words and hands them to ParseOptions as a C-style argument array; the tests then look
 * at the returned optional and at the error string. A full headless command, an empty one and a
 * table of refused ones are covered.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Options.h"

namespace {
std::optional<Options> Parse(std::vector<std::string> args, std::string* error) {
    // The name fills slot 0, as in a real argv. It has to go in before the pointers are gathered,
    // because inserting moves the strings those pointers lead to.
    args.insert(args.begin(), "archery");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return ParseOptions(int(argv.size()), argv.data(), error);
}
}  // namespace

TEST(Options, AHeadlessRunTakesItsSettings) {
    std::string error;
    auto o = Parse({"--headless", "--scene", "Level01", "--seconds", "2.5", "--size", "2340x1080",
                    "--platform", "android", "--internet", "off", "--ads", "skip", "--seed", "7",
                    "--safe-area", "90,0,24,12", "--resize-at", "3", "1080x1920", "--resize-at", "1.5", "1280x720"},
                   &error);
    // The lines below dereference the optional, so a refusal has to stop the test here, with the
    // parser's message.
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(*o->scene, "Level01");
    EXPECT_DOUBLE_EQ(*o->seconds, 2.5);
    EXPECT_EQ(o->width, 2340);
    EXPECT_EQ(o->height, 1080);
    EXPECT_EQ(*o->platform, Platform::Android);
    EXPECT_FALSE(*o->internet);
    EXPECT_EQ(*o->ads, AdsMode::Skip);
    EXPECT_EQ(*o->seed, 7u);
    EXPECT_EQ(*o->safeArea, (std::array<int, 4>{90, 0, 24, 12}));
    // In the order they come due.
    ASSERT_EQ(o->resizes.size(), 2u);
    // The command line names second 3 before second 1.5, so finding 1.5 first shows a sorted list
    // and not the typed order.
    EXPECT_DOUBLE_EQ(o->resizes[0].at, 1.5);
    EXPECT_EQ(o->resizes[0].width, 1280);
    EXPECT_EQ(o->resizes[1].height, 1920);
}

TEST(Options, TheWindowDefaultsToASmallerSize) {
    std::string error;
    auto o = Parse({}, &error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->width, 1280);
    EXPECT_EQ(o->height, 720);
}

TEST(Options, BadInputIsRefusedWithAMessage) {
    // Several rows differ from a valid command in one detail. The last one lacks just --headless,
    // and in the 400x300 row the first and third insets add up to the whole width, 200 + 200 =
    // 400, which leaves no room to play in.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--headless", "--frames"},
        {"--headless", "--frames", "-3"},
        {"--headless", "--seconds", "soon"},
        {"--headless", "--seconds", "nan"},
        {"--headless", "--seconds", "-nan"},
        {"--headless", "--seconds", "inf"},
        {"--headless", "--seconds", "1000001"},
        {"--headless", "--frames", "9223372036854775807"},
        {"--headless", "--frames", "60000001"},
        {"--headless", "--size", "1920by1080"},
        {"--headless", "--size", "0x0"},
        {"--platform", "windows"},
        {"--internet", "maybe"},
        {"--ads", "always"},
        {"--headless", "--frames", "10", "--seconds", "1"},
        {"--screenshot", "x.png"},
        {"--draw-every-frame"},
        {"--headless", "--record", "r.jsonl"},
        {"--data-dir", ""},
        {"--safe-area", "90,0,0"},
        {"--safe-area", "90,0,0,0,0"},
        {"--safe-area", "-1,0,0,0"},
        {"--safe-area", "90;0;0;0"},
        {"--headless", "--size", "400x300", "--safe-area", "200,0,200,0"},
        {"--headless", "--resize-at", "2"},
        {"--headless", "--resize-at", "soon", "800x600"},
        {"--headless", "--resize-at", "2", "800by600"},
        {"--resize-at", "2", "800x600"},
    };
    for (const auto& args : cases) {
        // Declared inside the loop so that a message left by an earlier row cannot pass for this
        // one's.
        std::string error;
        EXPECT_FALSE(Parse(args, &error)) << args.back();
        EXPECT_FALSE(error.empty()) << args.back();
    }
}
