// Every scene and template as the game builds it, checked for required fields
// left empty (buttons and toggles require their action): a builder's slip
// fails here instead of leaving a button that does nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "arena/AnimalController.h"
#include "arena/TargetController.h"
#include "content/Content.h"
#include "core/Engine.h"
#include "core/objects/Scene.h"
#include "core/objects/Wiring.h"
#include "core/platform/Application.h"
#include "core/platform/Log.h"
#include "core/platform/Preferences.h"
#include "data/DataManager.h"
#include "tests/TempDir.h"

namespace {

class SceneWiring : public ::testing::Test {
protected:
    std::filesystem::path dataDir = MakeTempDir("archery-wiring");
    Engine engine;

    void SetUp() override {
        Application::SetDataFolder(dataDir.string());
        Application::SetPlatform(Platform::Other);
        Preferences::Reload();
        DataManager::ResetForTests();
        Log::SetQuiet(true);
        engine.SetScreenSize(1920, 1080);
        RegisterContent();
    }
    void TearDown() override {
        DataManager::ResetForTests();
        Log::SetQuiet(false);
        std::error_code ignored;
        std::filesystem::remove_all(dataDir, ignored);
    }

    // One line per empty field: the scene, the object, the behaviour and the field.
    static void Note(const std::string& where, const SceneObject& root, std::vector<std::string>& problems) {
        for (const UnsetField& u : UnsetFieldsIn(root))
            problems.push_back(where + ", object \"" + u.object + "\": " + u.behaviour + "." + u.field + " is empty");
    }
};

std::string Lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += "  " + line + "\n";
    return out;
}

TEST_F(SceneWiring, EverySceneAndTemplateSetsEveryRequiredField) {
    const std::vector<std::string> scenes = Scenes::registeredScenes();
    std::vector<std::string> expected = {"Splash", "HomeLevel", "SelectLevel", "ShopLevel"};
    for (int n = 1; n <= DataManager::levelCount; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "Level%02d", n);
        expected.emplace_back(name);
    }
    for (const std::string& name : expected)
        EXPECT_NE(std::find(scenes.begin(), scenes.end(), name), scenes.end()) << name << " is not registered";

    std::vector<std::string> problems;
    bool placedTarget = false, placedBird = false;
    for (const std::string& scene : scenes) {
        ASSERT_TRUE(engine.LoadFirstScene(scene));
        for (SceneObject* root : engine.activeScene()->rootObjects()) {
            Note("scene " + scene, *root, problems);
            placedTarget |= !root->FindAllInChildren<TargetController>(true).empty();
            placedBird |= !root->FindAllInChildren<AnimalController>(true).empty();
        }
        if (scene == "Splash")  // it makes the objects that outlive every scene
            for (SceneObject* root : engine.persistentScene()->rootObjects()) Note("scene " + scene, *root, problems);
    }
    // The level builder finishes these where it places them (a bird's target,
    // a target's shields): their copies were checked in the levels above.
    const std::set<std::string> finishedWherePlaced = {"Target", "Bird"};
    EXPECT_TRUE(placedTarget && placedBird) << "no level places a target and a bird to check them in";
    for (const std::string& name : Templates::registeredTemplates()) {
        if (finishedWherePlaced.count(name)) continue;
        const SceneObject* root = Templates::Get(name);
        ASSERT_NE(root, nullptr) << name;
        Note("template " + name, *root, problems);
    }
    EXPECT_TRUE(problems.empty()) << "required fields left empty (" << problems.size() << "):\n" << Lines(problems);
}

}  // namespace
