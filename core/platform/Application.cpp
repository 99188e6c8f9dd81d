/*
 * Holds the process-wide application state: platform, network reachability, the quit flag and the
 * data folder with its lock. Values set by the caller win over detected ones. The data folder is
 * chosen and created on first use and then kept, so SetDefaultDataFolder has an effect only before
 * that.
 */
#include "core/platform/Application.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <ifaddrs.h>
#include <net/if.h>
#endif

#include <cstdlib>
#include <optional>

#include "core/platform/Files.h"

namespace {
Platform platformValue =
#if defined(__ANDROID__)
    Platform::Android;
#else
    Platform::Other;
#endif
// Empty means the real check decides; a stored false is an override too and forces the network to
// count as unreachable.
std::optional<bool> internetOverride;
bool quitFlag = false;
std::string dataPath;
std::string defaultDataPath;
std::string folderProblem;
int folderLock = -1;
std::string lockedFolder;

// An interface that is up and not the loopback counts as a network, as phones
// report reachability: it says a connection may work, not that it will.
bool HasNetworkInterface() {
#ifdef __EMSCRIPTEN__
    // A page cannot list interfaces; the browser says whether it is online
    // in the same sense. Under node (headless runs) there is no navigator.
    return EM_ASM_INT({ return typeof navigator == 'object' && 'onLine' in navigator ? navigator.onLine : 1; }) != 0;
#else
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool found = false;
    for (ifaddrs* a = list; a && !found; a = a->ifa_next) {
        // Entries without an address are skipped. The loopback is normally up and running as well,
        // so it has to be ruled out by its own flag.
        if (!a->ifa_addr) continue;
        const unsigned flags = a->ifa_flags;
        found = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return found;
#endif
}

std::string DefaultDataPath() {
    if (!defaultDataPath.empty()) return defaultDataPath;
    // A variable that is set but empty counts as unset. With only HOME=/home/u the result is
    // /home/u/.local/share/archery.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/archery";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/archery";
    return "./archery-data";
}
}  // namespace

Platform Application::platform() { return platformValue; }
void Application::SetPlatform(Platform p) { platformValue = p; }

bool Application::internetReachable() {
    const bool up = internetOverride ? *internetOverride : HasNetworkInterface();
    return up;
}
void Application::SetInternetOverride(bool reachable) { internetOverride = reachable; }
void Application::ClearInternetOverride() { internetOverride.reset(); }

void Application::Quit() { quitFlag = true; }
bool Application::quitRequested() { return quitFlag; }

const std::string& Application::dataFolder() {
    if (dataPath.empty()) {
        dataPath = DefaultDataPath();
        Files::MakeDirectories(dataPath);
    }
    return dataPath;
}
void Application::SetDefaultDataFolder(const std::string& path) { defaultDataPath = path; }

void Application::SetDataFolder(const std::string& path) {
    dataPath = path;
    // The kept answer was about the previous folder.
    folderProblem.clear();
    Files::MakeDirectories(dataPath);
}

const std::string& Application::CheckDataFolder() {
    folderProblem = Files::CheckWritableFolder(dataFolder());
    return folderProblem;
}

bool Application::LockDataFolder() {
    const std::string& folder = dataFolder();
    // Asking again for the folder already held succeeds at once; after a change of folder the old
    // lock is given up before the new one is taken.
    if (folderLock >= 0 && folder == lockedFolder) return true;
    Files::UnlockFolder(folderLock);
    folderLock = -1;
    lockedFolder = folder;
    return Files::LockFolder(folder, &folderLock) != Files::LockStatus::HeldElsewhere;
}

const std::string& Application::dataFolderProblem() { return folderProblem; }
