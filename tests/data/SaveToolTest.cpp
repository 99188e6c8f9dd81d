/*
 * Drives the save tool through its command line entry point and checks exit code, output and error
 * text. DataManager::GetInstance is called first in the tests so that the folder holds save files;
 * the tests then dump them as JSON, damage them, or carry them to another folder by export and
 * import. Exit code 0 means success, 1 input that was refused and 2 a wrong command line. Refused
 * input must be named in the error text, and a refused import must leave the folder as it was.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/platform/Preferences.h"
#include "data/ProgressBackup.h"
#include "data/SaveTool.h"
#include "TempDataDir.h"

class SaveTool : public TempDataDir {
protected:
    int Run(std::vector<std::string> args) {
        // The tool expects a program name in argv[0], as from a shell, so the tests pass just the
        // arguments after it.
        args.insert(args.begin(), "save");
        std::vector<char*> argv;
        // The pointers refer to the strings in args, which must not change from here on; that is
        // why the name is inserted before this loop.
        for (std::string& a : args) argv.push_back(a.data());
        // Both streams are emptied, so a test can run the tool several times and judge each run by
        // its own text.
        out.str("");
        err.str("");
        return RunSaveTool(int(argv.size()), argv.data(), out, err);
    }
    std::ostringstream out, err;
};

TEST_F(SaveTool, DumpsAFileAsItsGraph) {
    // The clock is fixed while the default files are written, so the stored date can be predicted.
    // The new chest date is one day after it: March 4 becomes March 5 at the same time of day.
    DateTime::SetFixedNow(DateTime::FromParts(2025, 3, 4, 5, 6, 7));
    DataManager::GetInstance();
    DateTime::ClearFixedNow();
    ASSERT_EQ(Run({"dump", Path("DailyChestData.dat")}), 0) << err.str();
    const auto j = nlohmann::json::parse(out.str());
    EXPECT_EQ(j["trailingBytes"], 0);
    EXPECT_EQ(j["root"]["class"], "DailyChestData");
    const auto& member = j["root"]["members"][0];
    EXPECT_EQ(member["name"], "lastDateTime");
    EXPECT_EQ(member["type"], "DateTime");
    EXPECT_EQ(member["value"]["kind"], "Local");
    EXPECT_EQ(member["value"]["iso"], "2025-03-05T05:06:07.0000000");
    EXPECT_EQ(member["value"]["ticks"], DateTime::FromParts(2025, 3, 5, 5, 6, 7).ticks);

    ASSERT_EQ(Run({"dump", Path("LevelsData.dat")}), 0) << err.str();
    const auto levels = nlohmann::json::parse(out.str())["root"];
    const auto& items = levels["members"][0]["value"];
    // The dump shows the array with its whole capacity, so 50 levels give 64 elements and the last
    // one is null. Element 1 is the second level, with number 2.
    EXPECT_EQ(items["length"], 64);
    EXPECT_EQ(items["elements"][1]["members"][0]["value"], 2);
    EXPECT_TRUE(items["elements"][63].is_null());
}

TEST_F(SaveTool, DumpsTheDataFolderWithItsKeys) {
    DataManager::GetInstance().SetGoldStorage(77);
    ASSERT_EQ(Run({"dump", "--data-dir", dir}), 0) << err.str();
    const auto j = nlohmann::json::parse(out.str());
    EXPECT_EQ(j["files"].size(), 5u);
    EXPECT_EQ(j["files"]["PowersData.dat"]["root"]["members"][0]["value"], 400);
    EXPECT_EQ(j["prefs"]["GOLD_STORAGE_TAG"], 77);
    // A key that was not stored is still listed, with null as its value.
    EXPECT_TRUE(j["prefs"]["MUSIC_STATR_TAG"].is_null());
}

TEST_F(SaveTool, UnreadableInputIsNamedAndFails) {
    DataManager::GetInstance();
    // A header cut off early: the record byte 0, then the root id 1 in four bytes. The next field
    // would start at byte 5, the position the message gives.
    Put("BowsData.dat", {0, 1, 0, 0, 0});
    EXPECT_EQ(Run({"dump", Path("BowsData.dat")}), 1);
    EXPECT_NE(err.str().find("BowsData.dat: at byte 5: truncated"), std::string::npos) << err.str();
    EXPECT_TRUE(out.str().empty());

    // Dumping a folder goes on past a bad file. The JSON is still complete, with an error entry in
    // that file's place, but the exit code is 1.
    EXPECT_EQ(Run({"dump", "--data-dir", dir}), 1);
    EXPECT_NE(err.str().find("BowsData.dat"), std::string::npos) << err.str();
    EXPECT_TRUE(nlohmann::json::parse(out.str())["files"]["BowsData.dat"].contains("error"));

    EXPECT_EQ(Run({"dump", Path("nothing.dat")}), 1);
    EXPECT_NE(err.str().find("cannot open"), std::string::npos) << err.str();
    // A missing argument and an unknown command are usage errors, kept apart from bad input by
    // exit code 2.
    EXPECT_EQ(Run({"dump"}), 2);
    EXPECT_EQ(Run({"load", "x"}), 2);
}

// A FIFO in a file's place and a preferences file nested deep enough to
// exhaust a recursive writer: each is named, none hangs or crashes the tool.
TEST_F(SaveTool, AFifoAndADeeplyNestedPreferencesFileAreRefused) {
    DataManager::GetInstance();
    // The regular file has to go first, because mkfifo fails on a name that exists.
    ASSERT_EQ(::unlink(Path("PowersData.dat").c_str()), 0);
    ASSERT_EQ(::mkfifo(Path("PowersData.dat").c_str(), 0600), 0);
    // Opening a FIFO for reading waits until something writes to it, so the tool has to find out
    // the file type before a blocking open.
    EXPECT_EQ(Run({"dump", Path("PowersData.dat")}), 1);
    EXPECT_NE(err.str().find("is not a regular file"), std::string::npos) << err.str();
    // One hundred thousand lists inside each other, under a key that normally holds a number.
    const std::string deep = "{\"GOLD_STORAGE_TAG\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    Put("prefs.json", std::vector<uint8_t>(deep.begin(), deep.end()));
    EXPECT_EQ(Run({"dump", "--data-dir", dir}), 1);
    EXPECT_NE(err.str().find("\"GOLD_STORAGE_TAG\" holds a list"), std::string::npos) << err.str();
}

// Progress carried to another folder (another device, a cleared browser)
// reads back the same; the progress it replaces is kept aside.
TEST_F(SaveTool, ExportedProgressImportsIntoAnotherFolderAsTheSame) {
    DataManager::GetInstance().SetGoldStorage(321);
    ASSERT_EQ(Run({"dump", "--data-dir", dir}), 0) << err.str();
    auto before = nlohmann::json::parse(out.str());
    const std::string backup = Path("progress.archery");
    ASSERT_EQ(Run({"export", backup, "--data-dir", dir}), 0) << err.str();

    const std::string other = MakeTempDir("archery-other").string();
    // Gives the target folder preferences of its own, so the import has something to replace and
    // keep aside.
    ASSERT_TRUE(Files::WriteAtomic(other + "/prefs.json", {'{', '}'}));
    ASSERT_EQ(Run({"import", backup, "--data-dir", other}), 0) << err.str();
    ASSERT_EQ(Run({"dump", "--data-dir", other}), 0) << err.str();
    auto after = nlohmann::json::parse(out.str());
    // The folder and file paths differ by nature and are removed from both dumps; everything left
    // has to be equal.
    before.erase("dataDir");
    after.erase("dataDir");
    for (auto* j : {&before, &after})
        for (auto& [name, file] : (*j)["files"].items()) file.erase("file");
    EXPECT_EQ(after, before);
    bool keptAside = false;
    // The dot at the end of the prefix matters: it matches a copy with a suffix but not prefs.json
    // itself.
    for (const auto& f : std::filesystem::directory_iterator(other))
        keptAside |= f.path().filename().string().rfind("prefs.json.", 0) == 0;
    EXPECT_TRUE(keptAside) << "the replaced preferences are kept";
    std::filesystem::remove_all(other);
}

// Any damage, a foreign file or another version is refused by name and
// the folder stays exactly as it was.
TEST_F(SaveTool, ADamagedOrForeignBackupIsRefusedAndNothingChanges) {
    DataManager::GetInstance().SetGoldStorage(5);
    const auto good = ProgressBackup::Make(dir, nullptr);
    ASSERT_TRUE(good);
    const std::string text(good->begin(), good->end());
    // Closes a changed body with a matching checksum line. Without it the checksum test would
    // refuse the file first, and the checks on version, file names and content would not be
    // reached.
    auto withCrc = [](std::string body) {
        char crc[32];
        std::snprintf(crc, sizeof crc, "crc32 %08x\n",
                      unsigned(ProgressBackup::Crc32(reinterpret_cast<const uint8_t*>(body.data()), body.size())));
        return body + crc;
    };
    // Cuts at the last "crc32 ", which is the closing line, so withCrc can append a new one.
    const std::string body = text.substr(0, text.rfind("crc32 "));
    std::string flipped = text;
    // Flips one bit and leaves the old checksum in place, so the two no longer agree.
    flipped[text.size() / 2] ^= 0x20;
    std::string badStream = body;
    badStream[body.find("LevelsData.dat ") + 40] ^= 0x7f;  // inside the file, checksum made to match
    // The closing line has 15 bytes, so cutting 20 removes it and a little of the body. Both
    // replacements keep the length, 9 and 12 characters, so that nothing else in the body moves.
    struct Case {
        std::string bytes, says;
    } cases[] = {
        {"PK\x03\x04 a zip file", "not a progress backup"},
        {text.substr(0, text.size() - 20), "cut short"},
        {flipped, "damaged"},
        {text + "x", "bytes after its end"},
        {withCrc(std::string(body).replace(body.find("version 1"), 9, "version 9")), "another version"},
        {withCrc(std::string(body).replace(body.find("BowsData.dat"), 12, "../evil.datx")), "does not keep"},
        {withCrc(badStream), "LevelsData.dat is damaged"},
    };
    // Names and contents of the whole folder before the imports, to compare against after each
    // one.
    std::map<std::string, std::vector<uint8_t>> folder;
    for (const auto& f : std::filesystem::directory_iterator(dir))
        folder[f.path().filename().string()] = Bytes(f.path().filename().string());
    for (const Case& c : cases) {
        Put("in.archery", std::vector<uint8_t>(c.bytes.begin(), c.bytes.end()));
        EXPECT_EQ(Run({"import", Path("in.archery"), "--data-dir", dir}), 1) << c.says;
        EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
        // The input lies in the same folder and is not in the snapshot, so it has to go before the
        // comparison.
        std::filesystem::remove(Path("in.archery"));
        std::map<std::string, std::vector<uint8_t>> now;
        for (const auto& f : std::filesystem::directory_iterator(dir))
            now[f.path().filename().string()] = Bytes(f.path().filename().string());
        // Comparing whole maps also catches added files, such as a copy kept aside by an import
        // that was then refused.
        EXPECT_EQ(now, folder) << c.says;
    }
}
