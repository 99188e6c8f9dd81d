/*
 * Sends all three levels through one writer, which stores the bare message while capturing and
 * prints it with its prefix unless quiet; the two switches are independent.
 */
#include "core/platform/Log.h"

#include <cstdio>
#include <string>

namespace {
bool capturing = false;
bool quiet = false;
std::vector<std::string> lines;

void Write(const char* level, std::string_view message) {
    if (capturing) lines.emplace_back(message);
    // A string_view need not end in a null, so the length is passed explicitly.
    if (!quiet) std::fprintf(stderr, "%s%.*s\n", level, int(message.size()), message.data());
}
}  // namespace

void Log::Info(std::string_view message) { Write("", message); }
void Log::Warning(std::string_view message) { Write("warning: ", message); }
void Log::Error(std::string_view message) { Write("error: ", message); }

void Log::StartCapture() {
    capturing = true;
    lines.clear();
}
std::vector<std::string> Log::captured() { return lines; }
void Log::StopCapture() {
    capturing = false;
    lines.clear();
}
void Log::SetQuiet(bool q) { quiet = q; }
