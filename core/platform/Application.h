#pragma once
// The application: platform, internet reachability, pause and resume, quit.

#include <string>

enum class Platform { Android, IOS, Other };

class Application {
public:
    /// The running platform; `--platform android|ios|other` overrides it.
    static Platform platform();
    static void SetPlatform(Platform p);
    /// A real check of the machine's network unless `--internet on|off` set it.
    static bool internetReachable();
    /// Forces reachability (nullopt-like: `reset` goes back to the real check).
    static void SetInternetOverride(bool reachable);
    static void ClearInternetOverride();
    /// Asks the main loop to end after this frame.
    static void Quit();
    static bool quitRequested();
    /// The user's persistent application folder, or the `--data-dir` folder.
    static const std::string& dataFolder();
    static void SetDataFolder(const std::string& path);
    /// Where the data folder is when SetDataFolder was not called (the
    /// platform's own place, from the backend); empty: the XDG folder.
    static void SetDefaultDataFolder(const std::string& path);
    /// Tries the data folder once (it exists, is a folder, takes a write) and
    /// keeps the answer: empty when it is usable, else why not.
    static const std::string& CheckDataFolder();
    /// Takes the data folder for this process alone, for as long as it runs:
    /// false when another running copy holds it (two writers would lose each
    /// other's saves). A lock that cannot be made at all does not stop the
    /// game: CheckDataFolder reports a folder that takes no writes.
    static bool LockDataFolder();
    /// The last answer of CheckDataFolder for the current folder; empty when
    /// usable or not yet checked. Writers stay quiet about failures it explains.
    static const std::string& dataFolderProblem();
};
