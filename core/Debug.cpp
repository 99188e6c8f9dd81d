/*
 * Passes messages of every level through one writer, where two independent switches decide whether
 * the text is kept in memory and whether it is printed.
 */
#include "core/Debug.h"

#include <cstdio>
#include <string>

namespace {
bool capturing = false;
bool quiet = false;
std::vector<std::string> lines;

void Write(const char* level, std::string_view message) {
    if (capturing) lines.emplace_back(message);
    // A string_view need not end in a null, so its size bounds the print.
    if (!quiet) std::fprintf(stderr, "%s%.*s\n", level, int(message.size()), message.data());
}
}  // namespace

void Debug::Log(std::string_view message) { Write("", message); }
void Debug::LogWarning(std::string_view message) { Write("warning: ", message); }
void Debug::LogError(std::string_view message) { Write("error: ", message); }

void Debug::StartCapture() {
    capturing = true;
    lines.clear();
}
std::vector<std::string> Debug::captured() { return lines; }
// Empties the list too, so read captured() first.
void Debug::StopCapture() {
    capturing = false;
    lines.clear();
}
void Debug::SetQuiet(bool q) { quiet = q; }
