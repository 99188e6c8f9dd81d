#pragma once
// The preference store: integer values by key, persisted in the data folder
// as "prefs.json", written atomically on every change.

#include <string>

class PlayerPrefs {
public:
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    /// Forgets the loaded values so the next read goes back to the file
    /// (after the data folder changes, and in tests).
    static void Reload();
};
