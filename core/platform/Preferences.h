#pragma once
// The preference store: integer values by key, persisted in the data folder
// as "prefs.json" (one flat JSON object of integers), written atomically on
// every change. What it reads back is what is on disk: a change that could not
// be written is not kept. A file of any other shape is damaged and is moved
// aside; a file that cannot be read is left alone, and nothing is written over
// it until the next start.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>

class Preferences {
public:
    /// The file's name inside the data folder.
    static constexpr const char* fileName = "prefs.json";

    /// The stored value, or `defaultValue` when the key is absent (never written back).
    static int GetInt(const std::string& key, int defaultValue = 0);
    /// Stores the value and rewrites the file at once.
    static void SetInt(const std::string& key, int value);
    /// True when a value is stored under the key.
    static bool HasKey(const std::string& key);
    /// Removes the key and rewrites the file.
    static void DeleteKey(const std::string& key);
    /// False when the file exists but could not be read (or set aside): then
    /// nothing is written until the next start.
    static bool canSave();

    using Values = std::map<std::string, int>;
    /// The file's values, or nullopt with `error` saying what is wrong: only a
    /// flat object whose values are integers of the int range is a good file.
    /// With `refuseRepeatedKeys`, a key given twice is refused too (else the last one counts).
    static std::optional<Values> Parse(std::span<const uint8_t> bytes, std::string* error,
                                       bool refuseRepeatedKeys = false);
    /// The file's text for the values.
    static std::string Format(const Values& values);

    /// Forgets the loaded values so the next read goes back to the file
    /// (after the data folder changes, and in tests).
    static void Reload();
};
