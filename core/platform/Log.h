#pragma once
// The debug log: lines to standard error, and to a capture in tests.

#include <string>
#include <string_view>
#include <vector>

class Log {
public:
    /// A line of information, a warning or an error.
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    /// Starts keeping every logged line (tests read them back).
    static void StartCapture();
    /// The lines logged since StartCapture, without level prefixes.
    static std::vector<std::string> captured();
    static void StopCapture();
    /// Silences standard error (the lines are still captured).
    static void SetQuiet(bool quiet);
};
