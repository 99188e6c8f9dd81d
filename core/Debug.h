#pragma once
// The debug log: lines to standard error, and to a capture in tests.

#include <string>
#include <string_view>
#include <vector>

class Debug {
public:
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    /// Starts keeping every logged line (tests read them back).
    static void StartCapture();
    /// The lines logged since StartCapture, without level prefixes.
    static std::vector<std::string> captured();
    static void StopCapture();
    /// Silences standard error (the lines are still captured).
    static void SetQuiet(bool quiet);
};
