// Replay files: parsing, playing back by run time, and recording.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/platform/Application.h"
#include "core/headless/Replay.h"
#include "tests/TempDir.h"

TEST(Replay, ParsesEventsAndSkipsBlankLines) {
    std::vector<ReplayEvent> events;
    std::string error;
    // The text mixes what the parser must put up with: a CRLF ending, an empty line, two events at
    // the same time, an unknown key, coordinates outside a screen, and a last line without a
    // newline.
    ASSERT_TRUE(ReplayFile::Parse("{\"t\": 0.5, \"type\": \"down\", \"x\": 400, \"y\": 600}\r\n"
                                  "\n"
                                  "{\"t\": 0.5, \"type\": \"move\", \"x\": 410.5, \"y\": 590, \"note\": 1}\n"
                                  "{\"t\": 1.25, \"type\": \"up\", \"x\": -3, \"y\": 2000}",
                                  &events, &error))
        << error;
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].type, PointerEvent::Type::Move);
    EXPECT_EQ(events[1].position, Vector2(410.5f, 590.f));
    EXPECT_FLOAT_EQ(events[2].t, 1.25f);
    EXPECT_EQ(events[2].type, PointerEvent::Type::Up);
}

TEST(Replay, BadLinesAreRejectedWithTheirNumberAndFault) {
    const std::string good = "{\"t\": 1, \"type\": \"down\", \"x\": 1, \"y\": 2}\n";
    // Numbers fail in stages. 1e400 overflows even a double and gets its own message, while 1e300
    // fits a double and 1e39 is just past the largest float, about 3.4e38. -1e20 would fit a
    // float, so coordinates have a tighter limit than their type.
    struct Case {
        std::string line;
        std::string error;
    } cases[] = {
        {"{\"t\": 1, \"type\": \"down\", \"x\": 1", "line 2: not a JSON object"},
        {"[1, 2]", "line 2: not a JSON object"},
        {"{\"type\": \"down\", \"x\": 1, \"y\": 2}", "line 2: missing \"t\""},
        {"{\"t\": \"1\", \"type\": \"down\", \"x\": 1, \"y\": 2}", "line 2: \"t\" must be a number"},
        {"{\"t\": -1, \"type\": \"down\", \"x\": 1, \"y\": 2}", "line 2: \"t\" must not be negative"},
        {"{\"t\": 2, \"type\": \"click\", \"x\": 1, \"y\": 2}", "line 2: \"type\" must be \"down\", \"move\", \"up\", \"background\", \"foreground\" or \"back\""},
        {"{\"t\": 2, \"type\": \"up\", \"x\": 1}", "line 2: missing \"y\""},
        {"{\"t\": 2, \"type\": \"up\", \"x\": 1e300, \"y\": 2}", "line 2: \"x\" is out of range"},
        {"{\"t\": 2, \"type\": \"up\", \"x\": 1e400, \"y\": 2}", "line 2: a number is too large"},
        {"{\"t\": 1e39, \"type\": \"up\", \"x\": 1, \"y\": 2}", "line 2: \"t\" is out of range"},
        {"{\"t\": 2, \"type\": \"up\", \"x\": 1, \"y\": -1e20}", "line 2: \"y\" is out of range"},
        {"{\"t\": 0.5, \"type\": \"up\", \"x\": 1, \"y\": 2}", "line 2: \"t\" 0.5 is earlier than 1 on the line before"},
    };
    for (const Case& c : cases) {
        std::vector<ReplayEvent> events;
        std::string error;
        EXPECT_FALSE(ReplayFile::Parse(good + c.line + "\n", &events, &error)) << c.line;
        EXPECT_EQ(error, c.error) << c.line;
    }
}

// A replay is a bounded regular file: a folder, a device or a huge file is
// refused with a message before anything is read.
TEST(Replay, OnlyABoundedRegularFileIsRead) {
    const std::filesystem::path dir = MakeTempDir("archery-replay-load");
    const std::string huge = (dir / "huge.jsonl").string();
    // The empty file must exist first, since resize_file only changes the size of an existing one.
    std::ofstream{huge}.close();
    // One byte past the limit, the smallest size that is refused.
    std::filesystem::resize_file(huge, ReplayFile::maxFileBytes + 1);  // sparse: costs no disk
    const std::pair<std::string, std::string> cases[] = {
        {"/nonexistent/replay.jsonl", "cannot open /nonexistent/replay.jsonl"},
        {dir.string(), dir.string() + " is not a regular file"},
        {"/dev/zero", "/dev/zero is not a regular file"},
        {huge, "file " + huge + " is too large"},
    };
    for (const auto& [path, message] : cases) {
        std::string error;
        // Passing null for the events works here because each of these files is refused before any
        // event is stored.
        EXPECT_FALSE(ReplayFile::Load(path, nullptr, &error)) << path;
        // rfind from position 0 tests for a prefix, so the message may go on with further detail.
        EXPECT_EQ(error.rfind(message, 0), 0u) << error;
    }
    std::filesystem::remove_all(dir);
}

TEST(Replay, PlayerHandsOutDueEventsOnceWithThePlatformsDevice) {
    ReplayPlayer player({{0.5f, PointerEvent::Type::Down, {1.f, 2.f}},
                         {1.f, PointerEvent::Type::Move, {3.f, 4.f}},
                         {1.f, PointerEvent::Type::Up, {5.f, 6.f}}});
    // The device is chosen when an event is handed out, not when the player is built, so changing
    // the platform halfway gives touch first and mouse later.
    Application::SetPlatform(Platform::Android);
    EXPECT_TRUE(player.Due(0.4f).empty());
    // The event at 0.5 is already due at 0.49999 but not at 0.4: the tolerance is small and covers
    // only rounding.
    auto first = player.Due(0.49999f);  // frame times summed in float run a little short
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].device, PointerDevice::Touch);
    Application::SetPlatform(Platform::Other);
    // Called long after both events were due. They come out together, in file order, and none is
    // dropped for being late.
    auto rest = player.Due(3.f);
    ASSERT_EQ(rest.size(), 2u);
    EXPECT_EQ(rest[1].type, PointerEvent::Type::Up);
    EXPECT_EQ(rest[1].device, PointerDevice::Mouse);
    EXPECT_TRUE(player.finished());
    EXPECT_TRUE(player.Due(4.f).empty());
}

TEST(Replay, BackgroundForegroundAndBackLinesComeOutApartFromThePointer) {
    std::vector<ReplayEvent> events;
    std::string error;
    // Lines about the app itself need no x and y, unlike pointer lines.
    ASSERT_TRUE(ReplayFile::Parse("{\"t\": 1, \"type\": \"down\", \"x\": 4, \"y\": 5}\n"
                                  "{\"t\": 1, \"type\": \"background\"}\n"
                                  "{\"t\": 3, \"type\": \"foreground\"}\n"
                                  "{\"t\": 4, \"type\": \"back\"}\n",
                                  &events, &error))
        << error;
    ASSERT_EQ(events.size(), 4u);
    // Formatting leaves out coordinates for such events and writes whole times without decimals.
    EXPECT_EQ(ReplayFile::Format(events[3]), "{\"t\": 4, \"type\": \"back\"}");
    EXPECT_EQ(ReplayFile::Format(events[1]), "{\"t\": 1, \"type\": \"background\"}");
    ReplayPlayer player(events);
    std::vector<AppEvent> app;
    // Two events are due at 1 s. The press is returned, while the app event goes into the second
    // argument.
    EXPECT_EQ(player.Due(1.f, &app).size(), 1u);
    EXPECT_EQ(app, std::vector<AppEvent>{AppEvent::Background});
    // Emptied between calls, so each comparison sees only what that call delivered.
    app.clear();
    EXPECT_TRUE(player.Due(3.f, &app).empty());
    EXPECT_EQ(app, std::vector<AppEvent>{AppEvent::Foreground});
    app.clear();
    EXPECT_TRUE(player.Due(4.f, &app).empty());
    EXPECT_EQ(app, std::vector<AppEvent>{AppEvent::Back});
}

TEST(Replay, RecorderWritesEachLineAtOnceAndTheFileReadsBack) {
    const std::string path = (MakeTempDir("archery-replay-test") / "replay.jsonl").string();
    ReplayRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.Open(path, &error)) << error;
    ASSERT_TRUE(recorder.Record(0.1f, {PointerEvent::Type::Down, PointerDevice::Touch, {400.f, 600.f}}));
    // The time lies before the previous 0.1. Written as it is, the file could not be loaded,
    // because the parser refuses times that go back.
    ASSERT_TRUE(recorder.Record(0.05f, {PointerEvent::Type::Up, PointerDevice::Touch, {401.25f, 599.f}}));

    // Read while still open: nothing waits in a buffer.
    std::vector<ReplayEvent> events;
    ASSERT_TRUE(ReplayFile::Load(path, &events, &error)) << error;
    ASSERT_EQ(events.size(), 2u);
    EXPECT_FLOAT_EQ(events[0].t, 0.1f);
    EXPECT_FLOAT_EQ(events[1].t, 0.1f);  // a time going back is held, so the file stays in order
    EXPECT_EQ(events[1].position, Vector2(401.25f, 599.f));
    recorder.Close();
    std::remove(path.c_str());

    EXPECT_FALSE(recorder.Open("/nonexistent/dir/replay.jsonl", &error));
    // The recorder was closed and the new Open failed, so there is no file to write to and Record
    // reports it.
    EXPECT_FALSE(recorder.Record(1.f, {}));
}

// The options line: read only as the first line, handed out apart from the
// events; a bad one is refused like a bad event; the recorder writes it first.
TEST(Replay, TheOptionsLineAtTheTopIsReadAndWrittenBack) {
    const std::string event = "{\"t\": 1, \"type\": \"down\", \"x\": 1, \"y\": 2}\n";
    std::vector<ReplayEvent> events;
    Preferences::Values options;
    std::string error;
    // The blank line in front does not count: the options may stand on the first line that has
    // content.
    ASSERT_TRUE(ReplayFile::Parse("\n{\"options\": {\"A_TAG\": 1, \"B_TAG\": 0}}\n" + event, &events, &error, &options))
        << error;
    EXPECT_EQ(options, (Preferences::Values{{"A_TAG", 1}, {"B_TAG", 0}}));
    // The options line is not turned into an event.
    ASSERT_EQ(events.size(), 1u);

    // The whole number must also fit: 4294967296 is 2 to the power of 32, one more than 32 bits
    // can hold, and gets the same message as 0.5.
    struct Case {
        std::string text;
        std::string error;
    } bad[] = {
        {"{\"options\": [1]}\n" + event, "line 1: \"options\" must be an object"},
        {"{\"options\": {\"A_TAG\": 0.5}}\n" + event, "line 1: option \"A_TAG\" must be a whole number"},
        {"{\"options\": {\"A_TAG\": 4294967296}}\n", "line 1: option \"A_TAG\" must be a whole number"},
        // Further down it is no event line.
        {event + "{\"options\": {}}\n", "line 2: missing \"t\""},
    };
    for (const Case& c : bad) {
        EXPECT_FALSE(ReplayFile::Parse(c.text, &events, &error, &options)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }

    const std::string path = (MakeTempDir("archery-replay-options") / "replay.jsonl").string();
    ReplayRecorder recorder;
    // The options are given on opening, so they are in the file before the first event can be
    // recorded.
    ASSERT_TRUE(recorder.Open(path, &error, {{"A_TAG", 1}})) << error;
    ASSERT_TRUE(recorder.Record(0.5f, {PointerEvent::Type::Down, PointerDevice::Mouse, {3.f, 4.f}}));
    recorder.Close();
    // Emptied so that the values checked below can only come from the file.
    options.clear();
    ASSERT_TRUE(ReplayFile::Load(path, &events, &error, &options)) << error;
    EXPECT_EQ(options, (Preferences::Values{{"A_TAG", 1}}));
    EXPECT_EQ(events.size(), 1u);
    std::remove(path.c_str());
}
