// levels.json and bows.json as a hand edit or another version may leave
// them: every fault is refused with a message naming the field, never an
// abort, and what is still good is kept.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/AuthoredJson.h"
#include "content/Bows.h"
#include "content/LevelHints.h"
#include "content/LevelScene.h"
#include "content/LevelValues.h"
#include "core/Engine.h"
#include "core/platform/Assets.h"
#include "core/platform/Log.h"

namespace {
using nlohmann::json;

// A level that passes LevelValueProblem, parsed afresh on every call so that a test can spoil its
// copy freely. It has a target with a bird and a move, a bow and a blocker, so that JSON pointers
// such as /arena/targets/0/move/shape land inside objects that exist.
json Level() {
    return json::parse(R"({"scene": "Level09", "number": 9, "arrows": 12, "minCenter": 2, "timeLimit": 60,
        "arena": {"bow": {"x": -6.8, "y": -1}, "targets": [{"x": 4, "y": 0, "birds": [{"x": 0, "y": 1}],
                  "move": {"dy": 0.4, "period": 10, "shape": "linear"}}], "blockers": [{"x": 1}]}})");
}

// An array of n copies of one value. Calls nest: Many(3, {"birds": Many(14, {})}) gives 3 targets
// of 14 birds, 42 birds in all.
json Many(size_t n, const json& one) { return json(std::vector<json>(n, one)); }

// Valid JSON of exactly this depth: 2 gives "[[]]". The depth must be at least 1, since 0 gives an
// empty text, which is not JSON, and a negative one turns into a huge size_t.
std::string Nested(int depth) { return std::string(size_t(depth), '[') + std::string(size_t(depth), ']'); }

// Serves the named asset's text in place of the file.
class AuthoredFiles : public ::testing::Test {
    Engine engine;  // templates are looked up in it

protected:
    void SetUp() override {
        Log::SetQuiet(true);
        Log::StartCapture();
    }
    // The reader, the capture and the quiet flag are set through static calls and do not belong to
    // the fixture, so they would carry over into the next test if they were not undone here.
    void TearDown() override {
        Assets::SetReader(nullptr);
        Log::StopCapture();
        Log::SetQuiet(false);
    }
    // The lambda holds its own copies of name and text because it is called long after Serve has
    // returned. Each call replaces the reader before it, so one file is served at a time and any
    // other path fails with "not served". The "/" in the comparison keeps a name such as
    // "oldlevels.json" from passing for "levels.json".
    void Serve(const std::string& name, const std::string& text) {
        Assets::SetReader([name, text](const std::string& path, std::string* error) -> std::optional<std::string> {
            if (path.ends_with("/" + name) || path == name) return text;
            if (error) *error = "not served";
            return std::nullopt;
        });
    }
    // Looks for part anywhere within a single captured line. The lines are kept in a local so that
    // begin and end belong to the same container.
    static bool Logged(const std::string& part) {
        const auto lines = Log::captured();
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
};

TEST_F(AuthoredFiles, ALevelFieldOfTheWrongKindOrAnArenaTooFullIsNamed) {
    EXPECT_EQ(LevelValueProblem(Level()), "");
    const json target = Level()["arena"]["targets"][0];
    // Each case puts one value at one place in a good level. The closing quote in named matters:
    // "\"level.arena\"" is not found in a message about "level.arena.targets", so a fault reported
    // at the wrong depth fails the case.
    const struct {
        json::json_pointer where;
        json value;
        const char* named;
    } cases[] = {
        {"/arena"_json_pointer, 5, "\"level.arena\""},
        {"/arena"_json_pointer, json::array(), "\"level.arena\""},
        {"/arena/targets"_json_pointer, "three", "\"level.arena.targets\""},
        {"/arena/targets"_json_pointer, json::object(), "\"level.arena.targets\""},
        {"/arena/targets/0"_json_pointer, 3, "\"level.arena.targets[0]\""},
        {"/arena/targets/0/birds"_json_pointer, json::object(), "\"level.arena.targets[0].birds\""},
        {"/arena/targets/0/birds/0"_json_pointer, "bird", "\"level.arena.targets[0].birds[0]\""},
        {"/arena/targets/0/birds/0/y"_json_pointer, "high", "\"level.arena.targets[0].birds[0].y\""},
        {"/arena/targets/0/move"_json_pointer, true, "\"level.arena.targets[0].move\""},
        {"/arena/targets/0/move/shape"_json_pointer, 2, "\"level.arena.targets[0].move.shape\""},
        {"/arena/targets/0/scale"_json_pointer, json::array(), "\"level.arena.targets[0].scale\""},
        {"/arena/bow"_json_pointer, 1, "\"level.arena.bow\""},
        {"/arena/blockers/0/x"_json_pointer, nullptr, "\"level.arena.blockers[0].x\""},
        {"/arena/zPosition"_json_pointer, "front", "\"level.arena.zPosition\""},
        {"/cameraSize"_json_pointer, "big", "\"level.cameraSize\""},
        {"/nextScene"_json_pointer, 10, "\"level.nextScene\""},
        {"/teachAim"_json_pointer, 1, "\"level.teachAim\""},
        // Thousands of overlapping boards overflow the physics' pair count.
        {"/arena/targets"_json_pointer, Many(10000, json{{"x", 4}}), "\"level.arena.targets\" holds 10000"},
        {"/arena/shields"_json_pointer, Many(21, json{{"x", 4}}), "\"level.arena.shields\" holds 21"},
        {"/arena/targets"_json_pointer, Many(3, json{{"birds", Many(14, json::object())}}), "more than 40 birds"},
    };
    // Every case starts from a new level, so faults do not add up. Indexing with a pointer creates
    // a last key that is missing, which is how scale, zPosition, cameraSize and shields get in
    // although Level() has none of them.
    for (const auto& c : cases) {
        json level = Level();
        level[c.where] = c.value;
        const std::string why = LevelValueProblem(level);
        EXPECT_NE(why.find(c.named), std::string::npos) << c.where.to_string() << ": " << why;
    }
    // The counterpart to the refusals above: the copied target has one bird, so this level reaches
    // 20 targets while staying under the limit of 40 birds. The 42 birds refused above sit in just
    // 3 targets, so there it is the total over all targets that counts.
    json full = Level();
    full["arena"]["targets"] = Many(20, target);
    EXPECT_EQ(LevelValueProblem(full), "");  // 20 targets, 20 birds: within the caps
}

// A file whose top is of another shape starts the game with no levels and a
// message, instead of an uncaught exception at every start.
TEST_F(AuthoredFiles, ALevelFileOfAnotherShapeGivesNoLevelsAndSaysWhy) {
    // The first three texts are valid JSON of the wrong shape, and the last breaks off in the
    // middle, so both the shape check and the parser's own error have to end in an empty list and
    // a logged reason.
    const struct {
        const char* text;
        const char* logged;
    } cases[] = {
        {"[1, 2]", "\"levels\" must be a list"},
        {"\"levels\"", "\"levels\" must be a list"},
        {R"({"levels": {"scene": "Level01"}})", "\"levels\" must be a list"},
        {"{\"levels\": [", "parse error"},
    };
    for (const auto& c : cases) {
        Serve("levels.json", c.text);
        Log::StartCapture();
        EXPECT_TRUE(ReadLevelList().empty()) << c.text;
        EXPECT_TRUE(Logged(c.logged)) << c.text;
    }
    // One bad level must not cost the good one: of two equal levels the second gets a number for
    // its arena, so one remains, and the log gives the scene of the skipped level with the reason.
    json doc{{"levels", {Level(), Level()}}};
    doc["levels"][1]["arena"] = 5;
    Serve("levels.json", doc.dump());
    Log::StartCapture();
    EXPECT_EQ(ReadLevelList().size(), 1u);
    EXPECT_TRUE(Logged("skipped Level09: \"level.arena\" must be an object"));
}

// Parsing recurses once per level of nesting: 100,000 of them overflow the
// stack. Refused before parsing, whatever the depth.
TEST_F(AuthoredFiles, DeepNestingIsRefusedBeforeParsing) {
    // The limit is inclusive: maxDepth itself parses, and one more is refused. Brackets within a
    // string are text and do not count as nesting. The escaped quote does not end that string, so
    // the bracket after it is text as well.
    std::string error;
    EXPECT_TRUE(AuthoredJson::Parse(Nested(AuthoredJson::maxDepth), &error));
    EXPECT_TRUE(AuthoredJson::Parse(R"({"a": "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[\"["})", &error)) << error;
    for (const int depth : {AuthoredJson::maxDepth + 1, 100000}) {
        EXPECT_FALSE(AuthoredJson::Parse(Nested(depth), &error)) << depth;
        EXPECT_NE(error.find("nested deeper"), std::string::npos) << error;
    }
    // The same refusal has to hold through each loader that reads an authored file, and each gives
    // its own empty result: no levels, no bows, or a null hint. The capture is started again
    // before the hints because the levels.json message contains the same words.
    const std::string deep = R"({"levels": [)" + Nested(100000) + "]}";
    Serve("levels.json", deep);
    EXPECT_TRUE(ReadLevelList().empty());
    EXPECT_TRUE(Logged("nested deeper"));
    Serve("bows.json", R"({"bows": [)" + Nested(100000) + "]}");
    EXPECT_TRUE(LoadBows().empty());
    Serve("hints.json", R"({"hints": [)" + Nested(100000) + "]}");
    Log::StartCapture();
    EXPECT_EQ(BuildShowMeHow(Level()), nullptr);
    EXPECT_TRUE(Logged("nested deeper"));
}

// A bad bow is skipped alone, named; names and bows stay one for one.
TEST_F(AuthoredFiles, ABowWithAFieldOfTheWrongKindIsSkippedAndNamed) {
    const json good = json::parse(R"({"bowID": 1, "name": "Ash", "bowObject": "Bow1", "bowPrice": 0,
        "arrowData": {"arrowID": 1, "arrowObject": "Arrow1"}, "bowPower": {"arrowBonus": 5, "ghostArrow": true}})");
    // Numbers can be wrong in more ways than kind. 1e20 is far beyond a 32-bit integer, 4294967296
    // is 2^32, whose low 32 bits are all zero, so a plain cut would make it 0, and 1.5 is not
    // whole.
    const std::pair<json::json_pointer, json> cases[] = {
        {"/bowID"_json_pointer, "one"},
        {"/bowID"_json_pointer, 1e20},
        {"/bowID"_json_pointer, 4294967296ll},
        {"/bowPrice"_json_pointer, "free"},
        {"/bowObject"_json_pointer, 7},
        {"/name"_json_pointer, json::array()},
        {"/arrowData"_json_pointer, "Arrow1"},
        {"/arrowData/arrowObject"_json_pointer, 1},
        {"/arrowData/arrowID"_json_pointer, 1.5},
        {"/bowPower"_json_pointer, 5},
        {"/bowPower/arrowBonus"_json_pointer, "five"},
        {"/bowPower/ghostArrow"_json_pointer, "yes"},
    };
    // The bad bow comes first and the good one second, so the loader has to carry on past a fault.
    // The good one has its own ID and name, which shows which of the two was kept.
    for (const auto& [where, value] : cases) {
        json bad = good;
        bad[where] = value;
        // The bad bow gets a name of its own, unless the name is the very field the case has
        // spoiled. If it slipped into LoadBowNames, the list would no longer be just "Yew" and
        // would not match the bows.
        bad["name"] = bad["name"].is_string() ? json("Bad") : bad["name"];
        json second = good;
        second["bowID"] = 2;
        second["name"] = "Yew";
        Serve("bows.json", json{{"bows", {bad, second}}}.dump());
        Log::StartCapture();
        const auto bows = LoadBows();
        ASSERT_EQ(bows.size(), 1u) << where.to_string();
        EXPECT_EQ(bows[0].bowID, 2);
        EXPECT_EQ(LoadBowNames(), std::vector<std::string>{"Yew"}) << where.to_string();
        // Takes the first part of the pointer: in "/bowPower/arrowBonus" the next slash is at 9,
        // so 8 characters from 1 give "bowPower". For "/bowID" find returns npos, and npos - 1 is
        // still more than the length, so substr takes the whole rest.
        EXPECT_TRUE(Logged("bows[0]." + where.to_string().substr(1, where.to_string().find('/', 1) - 1)))
            << where.to_string();
    }
    // A list at the top, a number under "bows" and a bare number all end in the same message and
    // no bows.
    for (const char* text : {"[]", "{\"bows\": 3}", "7"}) {
        Serve("bows.json", text);
        Log::StartCapture();
        EXPECT_TRUE(LoadBows().empty()) << text;
        EXPECT_TRUE(Logged("\"bows\" must be a list")) << text;
    }
}

}  // namespace
