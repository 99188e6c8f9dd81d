#pragma once
// The application: platform, internet reachability, pause and resume, quit.

#include <string>

enum class RuntimePlatform { Android, IPhonePlayer, Other };
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class Application {
public:
    /// The running platform; `--platform android|ios|other` overrides it.
    static RuntimePlatform platform();
    static void SetPlatform(RuntimePlatform p);
    /// A real check of the machine's network unless `--internet on|off` set it.
    static NetworkReachability internetReachability();
    /// Forces reachability (nullopt-like: `reset` goes back to the real check).
    static void SetInternetOverride(bool reachable);
    static void ClearInternetOverride();
    /// Asks the main loop to end after this frame.
    static void Quit();
    static bool quitRequested();
    /// The user's persistent application folder, or the `--data-dir` folder.
    static const std::string& persistentDataPath();
    static void SetPersistentDataPath(const std::string& path);
};
