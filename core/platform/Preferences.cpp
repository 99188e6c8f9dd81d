#include "core/platform/Preferences.h"

#include <climits>
#include <nlohmann/json.hpp>

#include "core/platform/Application.h"
#include "core/platform/Log.h"
#include "core/platform/Files.h"

namespace {
// The loaded values and the folder they came from; a new folder means a reload.
nlohmann::json values = nlohmann::json::object();
std::string loadedFolder;
bool loaded = false;

std::string FilePath(const std::string& folder) { return folder + "/" + Preferences::fileName; }

// A damaged file is kept aside rather than overwritten by the next change,
// so that the player's gold can still be recovered by hand.
void SetAside(const std::string& path, const std::string& why) {
    const std::string aside = path + ".damaged";
    Files::Rename(path, aside);
    Log::Warning(std::string(Preferences::fileName) + " is damaged (" + why + "); moved aside as " + aside);
}

nlohmann::json& Values() {
    const std::string& folder = Application::dataFolder();
    if (loaded && folder == loadedFolder) return values;
    loaded = true;
    loadedFolder = folder;
    values = nlohmann::json::object();
    const std::string path = FilePath(folder);
    if (!Files::Exists(path)) return values;
    std::string error;
    const auto bytes = Files::ReadAtMost(path, 1 << 20, &error);
    if (!bytes) {
        SetAside(path, error);
        return values;
    }
    nlohmann::json parsed = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
    if (!parsed.is_object()) {
        SetAside(path, "not a JSON object");
        return values;
    }
    values = std::move(parsed);
    return values;
}

void Save() {
    const std::string text = Values().dump(2) + "\n";
    std::string error;
    if (!Files::WriteAtomic(FilePath(loadedFolder), std::vector<uint8_t>(text.begin(), text.end()), &error))
        Log::Error("preferences not saved: " + error);
}
}  // namespace

int Preferences::GetInt(const std::string& key, int defaultValue) {
    const nlohmann::json& all = Values();
    const auto it = all.find(key);
    // A value that is not an integer of the int range reads as absent.
    if (it == all.end() || !it->is_number_integer()) return defaultValue;
    if (it->is_number_unsigned()) {
        const auto v = it->get<uint64_t>();
        return v <= uint64_t(INT_MAX) ? int(v) : defaultValue;
    }
    const auto v = it->get<int64_t>();
    return v >= INT_MIN && v <= INT_MAX ? int(v) : defaultValue;
}

void Preferences::SetInt(const std::string& key, int value) {
    Values()[key] = value;
    Save();
}

bool Preferences::HasKey(const std::string& key) { return Values().contains(key); }

void Preferences::DeleteKey(const std::string& key) {
    if (Values().erase(key) > 0) Save();
}

void Preferences::Reload() { loaded = false; }
