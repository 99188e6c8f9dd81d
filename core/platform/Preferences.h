#pragma once
// The preference store: integer values by key, persisted in the data folder
// as "prefs.json", written atomically on every change.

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
    /// Forgets the loaded values so the next read goes back to the file
    /// (after the data folder changes, and in tests).
    static void Reload();
};
