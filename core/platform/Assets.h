#pragma once
// Where the game's asset folder is: ARCHERY_ASSETS in the environment, else
// one found beside the binary (an installed copy), else the source tree's
// assets/; SetRoot() points elsewhere; and how
// its files are read. Inside a phone's package the assets are not files, so
// the SDL layer installs a reader of its own (UseSdlAssetReader).

#include <functional>
#include <optional>
#include <string>

class Assets {
public:
    /// The asset folder, without a trailing slash; empty for the package's
    /// own asset root (a phone), where paths stay relative.
    static const std::string& root();
    /// The folder root() starts as: `env` when set and not empty, else the first
    /// of `binaryFolder`/assets, /../share/archery/assets and /../assets that
    /// holds levels.json, else the source tree's assets/.
    static std::string Locate(const char* env, const std::string& binaryFolder);
    /// Points the asset folder elsewhere (tools, installed builds).
    static void SetRoot(const std::string& path);
    /// root() + "/" + relative, or `relative` alone when the root is empty.
    static std::string Path(const std::string& relative);

    /// The whole asset file, or nullopt with `error` set (when given).
    static std::optional<std::string> Read(const std::string& relative, std::string* error = nullptr);
    /// True when Read would find the file.
    static bool Exists(const std::string& relative);

    /// Reads a file by its Path(); nullopt with the error when it cannot.
    using Reader = std::function<std::optional<std::string>(const std::string& path, std::string* error)>;
    /// Replaces how assets are read; an empty reader goes back to plain files.
    static void SetReader(Reader reader);
};
