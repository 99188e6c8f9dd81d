#pragma once
// Where the game's asset folder is: the source tree's assets/ by default,
// ARCHERY_ASSETS in the environment or SetRoot() to point elsewhere.

#include <string>

class Assets {
public:
    /// The asset folder, without a trailing slash.
    static const std::string& root();
    /// Points the asset folder elsewhere (tools, installed builds).
    static void SetRoot(const std::string& path);
    /// root() + "/" + relative.
    static std::string Path(const std::string& relative);
};
