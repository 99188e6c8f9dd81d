/*
 * Checks LevelValueProblem from both sides: the levels in levels.json must pass, and a good level
 * with one value spoiled must be refused. The function answers with a text, empty for a good level
 * and otherwise naming the field at fault. The spoiled cases are built in memory, so they do not
 * depend on the authored file.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "content/LevelValues.h"
#include "core/platform/Assets.h"

namespace {
nlohmann::json Level() {
    return nlohmann::json::parse(R"({"scene": "Level09", "number": 9, "nextNumber": 10, "arrows": 12,
        "minCenter": 2, "timeLimit": 60, "background": 2, "cameraSize": 5,
        "arena": {"bow": {"x": -6.8, "y": -1}, "targets": [{"x": 4, "y": 0, "move": {"dy": 0.4, "period": 10}}]}})");
}
}  // namespace

TEST(LevelValues, EveryAuthoredLevelIsInRange) {
    std::ifstream in(Assets::Path("levels.json"));
    // A missing file makes the parse throw and so fails the test. The check for an empty list
    // keeps the loop from passing without having looked at a level.
    const nlohmann::json doc = nlohmann::json::parse(in);
    ASSERT_FALSE(doc.at("levels").empty());
    for (const nlohmann::json& level : doc.at("levels"))
        EXPECT_EQ(LevelValueProblem(level), "") << level.value("scene", "?");
}

// A value that the builders would turn into nonsense, or into undefined
// behaviour when converted to int or float, is named and refused.
TEST(LevelValues, ValuesOutOfRangeAreNamed) {
    EXPECT_EQ(LevelValueProblem(Level()), "");
    // 1e39 and 1e300 are above the largest float, about 3.4e38. 9007199254740993 is 2^53 + 1,
    // which a double cannot hold exactly. -1e7 would fit a float, so it is refused for its range
    // alone.
    const std::pair<nlohmann::json::json_pointer, nlohmann::json> cases[] = {
        {"/background"_json_pointer, 1e30},
        {"/background"_json_pointer, 0},
        {"/background"_json_pointer, 2.5},
        {"/number"_json_pointer, 51},
        {"/nextNumber"_json_pointer, 9007199254740993ull},
        {"/arrows"_json_pointer, -1},
        {"/timeLimit"_json_pointer, 0},
        {"/minCenter"_json_pointer, "two"},
        {"/cameraSize"_json_pointer, 1e300},
        {"/arena/bow/x"_json_pointer, -1e7},
        {"/arena/targets/0/move/period"_json_pointer, 1e39},
    };
    for (const auto& [where, value] : cases) {
        nlohmann::json level = Level();
        level[where] = value;
        const std::string why = LevelValueProblem(level);
        EXPECT_NE(why, "") << where.to_string() << " = " << value.dump();
        // The last part of the pointer, such as "period" for the move of a target, has to appear
        // in the message.
        const std::string key = where.back();
        EXPECT_NE(why.find(key), std::string::npos) << why;
    }
    // A level that is not an object at all gets a message too, not an exception.
    EXPECT_NE(LevelValueProblem(nlohmann::json::array()), "");
}
