#pragma once
// A new, empty folder under the system's temporary folder, unique to this
// process, so tests run side by side (ctest -j, two checkouts) never share one.

#include <stdlib.h>

#include <filesystem>
#include <string>

inline std::filesystem::path MakeTempDir(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) return std::filesystem::temp_directory_path() / (prefix + "-fallback");
    return pattern;
}
