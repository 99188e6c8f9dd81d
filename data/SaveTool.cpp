/*
 * Carries out the save command: it prints NRBF files or a whole data folder as JSON, and exports
 * or imports the progress as one backup file. RunSaveTool picks the verb, checks the argument
 * count and hands over to one function, whose return value becomes the exit status. Results go to
 * one stream and failures to the other. Both dumps share DecodeFile, but the folder dump carries
 * on after a bad file and puts the error in that file's place in the JSON.
 */
#include "data/SaveTool.h"

#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "core/platform/Files.h"
#include "core/platform/Application.h"
#include "core/platform/Preferences.h"
#include "data/ProgressBackup.h"
#include "data/NrbfDecoder.h"
#include "data/NrbfJson.h"

namespace {
// 64 << 20 is 67108864 bytes, the most that is read of one file to be dumped.
constexpr size_t maxDumpBytes = size_t(64) << 20;
constexpr const char* dataFiles[] = {"LevelsData.dat", "BowsData.dat", "PowersData.dat", "DailyAdGoldData.dat",
                                     "DailyChestData.dat"};
// Looked up by exact text, so a key spelled differently from the stored one would be shown as
// null.
constexpr const char* prefKeys[] = {"MUSIC_STATR_TAG", "EFFECT_STATE_TAG", "GOLD_STORAGE_TAG", "VIDEO_AD_TAG"};

std::string Dump(const nlohmann::json& j) {
    // Strings taken from a file need not be valid UTF-8; the replace handler substitutes the bad
    // bytes where the default would throw.
    return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

// The decoded stream, or nullopt with `error` naming what is wrong.
std::optional<nlohmann::json> DecodeFile(const std::string& path, std::string& error) {
    const auto bytes = Files::ReadAtMost(path, maxDumpBytes, &error);
    if (!bytes) return std::nullopt;
    nrbf::Graph graph;
    if (!nrbf::NrbfDecoder::Decode(*bytes, graph, error)) return std::nullopt;
    nlohmann::json libraries = nlohmann::json::array();
    for (const nrbf::Library& library : graph.libraries) libraries.push_back({{"id", library.id}, {"name", library.name}});
    // The subtraction for the trailing bytes counts on the end offset not passing the file size:
    // 300 bytes with the message ending at 280 leave 20.
    return nlohmann::json{{"bytes", bytes->size()},
                          {"messageEnd", graph.endOffset},
                          {"trailingBytes", bytes->size() - graph.endOffset},
                          {"libraries", std::move(libraries)},
                          {"root", nrbf::NrbfJson::RootToJson(graph)}};
}

int DumpFile(const std::string& path, std::ostream& out, std::ostream& err) {
    std::string error;
    auto j = DecodeFile(path, error);
    if (!j) {
        err << "save: " << path << ": " << error << "\n";
        return 1;
    }
    (*j)["file"] = path;
    out << Dump(*j);
    return 0;
}

// The keys as stored, null when absent; false when the file cannot be read.
bool ReadPrefs(const std::string& dir, nlohmann::json& prefs, std::string& error) {
    const std::string path = dir + "/" + Preferences::fileName;
    Preferences::Values stored;
    // No preferences file is not an error: the map stays empty and all the keys come out as null.
    if (Files::Exists(path)) {
        const auto bytes = Files::ReadAtMost(path, size_t(1) << 20, &error);
        if (!bytes) return false;
        // The game's own reader: only a flat map of ints is a good file.
        auto values = Preferences::Parse(*bytes, &error);
        if (!values) {
            error = path + ": " + error;
            return false;
        }
        stored = std::move(*values);
    }
    // Other keys in the file are not printed.
    for (const char* key : prefKeys) {
        const auto it = stored.find(key);
        prefs[key] = it == stored.end() ? nlohmann::json(nullptr) : nlohmann::json(it->second);
    }
    return true;
}

int DumpDataDir(const std::string& dir, std::ostream& out, std::ostream& err) {
    if (!Files::Exists(dir)) {
        err << "save: no data folder at " << dir << "\n";
        return 1;
    }
    // One failure makes the final status 1, but the remaining files are still decoded and the JSON
    // is still printed.
    int status = 0;
    nlohmann::json files = nlohmann::json::object();
    for (const char* name : dataFiles) {
        const std::string path = dir + "/" + name;
        std::string error;
        if (auto j = DecodeFile(path, error)) {
            files[name] = std::move(*j);
        } else {
            err << "save: " << path << ": " << error << "\n";
            files[name] = {{"error", error}};
            status = 1;
        }
    }
    nlohmann::json prefs = nlohmann::json::object();
    std::string error;
    if (!ReadPrefs(dir, prefs, error)) {
        err << "save: " << error << "\n";
        prefs = {{"error", error}};
        status = 1;
    }
    out << Dump({{"dataDir", dir}, {"files", std::move(files)}, {"prefs", std::move(prefs)}});
    return status;
}

int Usage(std::ostream& err) {
    err << "usage: archery save dump FILE\n"
           "       archery save dump --data-dir DIR\n"
           "       archery save export FILE [--data-dir DIR]\n"
           "       archery save import FILE [--data-dir DIR]\n";
    return 2;
}

int Export(const std::string& file, const std::string& dir, std::ostream& out, std::ostream& err) {
    std::string error;
    const auto backup = ProgressBackup::Make(dir, &error);
    // Without a backup the test stops at its first half, so nothing is written to the file.
    if (!backup || !Files::WriteAtomic(file, *backup, &error)) {
        err << "save: cannot back up the progress: " << error << "\n";
        return 1;
    }
    out << "save: the progress in " << dir << " is backed up in " << file << "\n";
    return 0;
}

int Import(const std::string& file, const std::string& dir, std::ostream& out, std::ostream& err) {
    std::string error;
    const auto bytes = Files::ReadAtMost(file, size_t(128) << 20, &error);
    // Restore gets the bytes only if the read succeeded; either failure leaves its reason in the
    // same error string.
    if (!bytes || !ProgressBackup::Restore(dir, *bytes, &error)) {
        err << "save: " << file << " is not restored: " << error << "\n";
        return 1;
    }
    out << "save: the progress in " << file << " is restored into " << dir
        << " (the progress it replaces is kept beside it)\n";
    return 0;
}
}  // namespace

int RunSaveTool(int argc, char** argv) { return RunSaveTool(argc, argv, std::cout, std::cerr); }

int RunSaveTool(int argc, char** argv, std::ostream& out, std::ostream& err) {
    // argv[0] is "save", so the verb is at 1 and the file at 2. With fewer arguments the verb
    // stays empty and ends in the usage text.
    const std::string verb = argc >= 3 ? argv[1] : "";
    if (verb == "export" || verb == "import") {
        std::string dir = Application::dataFolder();
        // Only two shapes pass: 3 arguments for the default folder, or 5 with the flag at position
        // 3. A flag without its folder makes 4 and is refused.
        if (argc == 5 && std::string(argv[3]) == "--data-dir")
            dir = argv[4];
        else if (argc != 3)
            return Usage(err);
        return verb == "export" ? Export(argv[2], dir, out, err) : Import(argv[2], dir, out, err);
    }
    if (argc < 3 || verb != "dump") return Usage(err);
    const std::string arg = argv[2];
    // For a dump the flag takes the place of the file name, so the folder is at 3 and the count
    // must be exactly 4.
    if (arg == "--data-dir") {
        if (argc != 4) return Usage(err);
        return DumpDataDir(argv[3], out, err);
    }
    if (argc != 3) return Usage(err);
    return DumpFile(arg, out, err);
}
