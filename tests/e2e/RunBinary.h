#pragma once
// Runs the archery binary the way a player's shell would, for end-to-end tests.

#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

/// Runs the binary with `args`, its standard error into `stderrFile`; its
/// standard output. A run that does not exit with status 0 fails the test.
inline std::string RunBinary(const std::string& args, const std::filesystem::path& stderrFile) {
    const std::string command = std::string(ARCHERY_BINARY) + " " + args + " 2>" + stderrFile.string();
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {};
    std::string out;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    const int status = pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    return out;
}
