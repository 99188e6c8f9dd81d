#include "core/platform/Preferences.h"

#include <climits>
#include <nlohmann/json.hpp>

#include "core/platform/Application.h"
#include "core/platform/Files.h"
#include "core/platform/Log.h"

namespace {
using Values = Preferences::Values;

// The file holds a few keys; anything near this size is not ours.
constexpr size_t maxFileBytes = size_t(1) << 20;

// What the file holds (never what was only meant to be written), and the
// folder it came from; a new folder means a reload.
Values values;
std::string loadedFolder;
bool loaded = false;
// The file exists but cannot be read: it is left alone and nothing is written
// over it until the next start.
bool blocked = false;

std::string FilePath(const std::string& folder) { return folder + "/" + Preferences::fileName; }

// Reads the one flat object straight into the map, so that no depth of
// nesting costs more than the first level: anything but integer values at the
// first level is refused at once.
class FlatIntReader final : public nlohmann::json_sax<nlohmann::json> {
public:
    Values result;
    std::string error;
    bool refuseRepeatedKeys = false;

    bool null() override { return Refuse("null"); }
    bool boolean(bool) override { return Refuse("true or false"); }
    bool number_integer(number_integer_t v) override {
        if (v < INT_MIN || v > INT_MAX) return Refuse("a number outside the int range");
        return Take(int(v));
    }
    bool number_unsigned(number_unsigned_t v) override {
        if (v > number_unsigned_t(INT_MAX)) return Refuse("a number outside the int range");
        return Take(int(v));
    }
    bool number_float(number_float_t, const string_t&) override { return Refuse("a number with a fraction"); }
    bool string(string_t&) override { return Refuse("text"); }
    bool binary(binary_t&) override { return Refuse("binary data"); }
    bool start_object(std::size_t) override {
        if (depth_ > 0) return Refuse("an object");
        ++depth_;
        return true;
    }
    bool key(string_t& k) override {
        key_ = k;
        return true;
    }
    bool end_object() override {
        --depth_;
        return true;
    }
    bool start_array(std::size_t) override { return Refuse("a list"); }
    bool end_array() override { return false; }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override {
        if (error.empty()) error = "not JSON (at byte " + std::to_string(position) + ")";
        return false;
    }

private:
    bool Take(int v) {
        if (depth_ != 1) return Refuse("a number");
        if (!result.emplace(key_, v).second) {
            if (refuseRepeatedKeys) {
                error = "\"" + key_ + "\" is given twice";
                return false;
            }
            result[key_] = v;
        }
        return true;
    }
    bool Refuse(const std::string& what) {
        error = depth_ == 0 ? "not a JSON object" : "\"" + key_ + "\" holds " + what + ", not an integer";
        return false;
    }
    int depth_ = 0;
    std::string key_;
};

// A damaged file is kept aside rather than overwritten by the next change,
// so that the player's gold can still be recovered by hand.
void SetAside(const std::string& path, const std::string& why) {
    std::string error;
    if (const auto aside = Files::SetAside(path, &error)) {
        Log::Warning(std::string(Preferences::fileName) + " is damaged (" + why + "); moved aside as " + *aside);
        return;
    }
    blocked = true;
    Log::Error(std::string(Preferences::fileName) + " is damaged (" + why + ") and cannot be moved aside (" + error +
               "); left as it is, and no preference is saved this run");
}

void Load() {
    const std::string& folder = Application::dataFolder();
    if (loaded && folder == loadedFolder) return;
    loaded = true;
    loadedFolder = folder;
    values.clear();
    blocked = false;
    const std::string path = FilePath(folder);
    Files::ReadResult read = Files::Read(path, maxFileBytes);
    switch (read.status) {
        case Files::ReadStatus::Missing: return;
        case Files::ReadStatus::Unreadable:
            blocked = true;
            Log::Error(std::string(Preferences::fileName) + " cannot be read (" + read.error +
                       "); left as it is, and no preference is saved this run");
            return;
        case Files::ReadStatus::NotRegular:
        case Files::ReadStatus::TooLarge: SetAside(path, read.error); return;
        case Files::ReadStatus::Ok: break;
    }
    std::string error;
    if (auto parsed = Preferences::Parse(read.bytes, &error)) values = std::move(*parsed);
    else SetAside(path, error);
}

// Writes `next` as the file; the loaded values follow only once it is on disk.
void Save(Values next) {
    if (blocked) return;
    const std::string text = Preferences::Format(next);
    std::string error;
    if (!Files::WriteAtomic(FilePath(loadedFolder), std::vector<uint8_t>(text.begin(), text.end()), &error)) {
        if (Application::dataFolderProblem().empty()) Log::Error("preferences not saved: " + error);
        return;
    }
    values = std::move(next);
}
}  // namespace

std::optional<Values> Preferences::Parse(std::span<const uint8_t> bytes, std::string* error,
                                         bool refuseRepeatedKeys) {
    FlatIntReader reader;
    reader.refuseRepeatedKeys = refuseRepeatedKeys;
    bool ok = false;
    try {
        ok = nlohmann::json::sax_parse(bytes.begin(), bytes.end(), &reader);
    } catch (const nlohmann::json::exception& e) {
        reader.error = e.what();
    }
    if (!ok) {
        if (error) *error = reader.error.empty() ? "not a JSON object" : reader.error;
        return std::nullopt;
    }
    return std::move(reader.result);
}

std::string Preferences::Format(const Values& all) {
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [key, value] : all) j[key] = value;
    return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

int Preferences::GetInt(const std::string& key, int defaultValue) {
    Load();
    const auto it = values.find(key);
    return it == values.end() ? defaultValue : it->second;
}

void Preferences::SetInt(const std::string& key, int value) {
    Load();
    Values next = values;
    next[key] = value;
    Save(std::move(next));
}

bool Preferences::HasKey(const std::string& key) {
    Load();
    return values.count(key) > 0;
}

void Preferences::DeleteKey(const std::string& key) {
    Load();
    if (!values.count(key)) return;
    Values next = values;
    next.erase(key);
    Save(std::move(next));
}

bool Preferences::canSave() {
    Load();
    return !blocked;
}

void Preferences::Reload() { loaded = false; }
