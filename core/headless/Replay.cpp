/*
 * Turns replay text into timed events and back, hands them out by run time and records new ones.
 * Load reads a file and passes its text to Parse, which tries the first line that is not blank as
 * options and the rest as events, and fills its outputs only when every line is good. ReplayPlayer
 * walks the events with a cursor; ReplayRecorder writes its lines through ReplayFile's formatting.
 * Playing relies on times that do not decrease, so Parse refuses a step back and the recorder
 * levels it out.
 */
#include "core/headless/Replay.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/platform/Application.h"
#include "core/platform/Files.h"

namespace {

// The app events' names in a replay file.
constexpr std::pair<const char*, AppEvent> appEventNames[] = {
    {"background", AppEvent::Background}, {"foreground", AppEvent::Foreground}, {"back", AppEvent::Back},
    {"covered", AppEvent::Covered},       {"uncovered", AppEvent::Uncovered},   {"low-memory", AppEvent::LowMemory}};
using nlohmann::json;

// Tolerance on due times: frame times summed in float drift a little, and an
// event recorded at a frame's time must come back in that same frame.
constexpr float dueSlack = 1e-4f;
// Times and screen positions beyond this are nonsense, and far from float's limits.
constexpr float maxCoordinate = 1e9f;

// Must agree with the names ParseLine compares with. The return after the switch serves a value
// outside the enum.
const char* TypeName(PointerEvent::Type t) {
    switch (t) {
        case PointerEvent::Type::Down: return "down";
        case PointerEvent::Type::Move: return "move";
        case PointerEvent::Type::Up: return "up";
    }
    return "move";
}

std::string Number(float v) {
    char buf[32];
#if defined(__cpp_lib_to_chars)
    const auto r = std::to_chars(buf, buf + sizeof buf, v);  // shortest text that reads back the same
    return std::string(buf, r.ptr);
#else
    // libc++ 13 (the browser build's) has no floating-point to_chars: the
    // fewest digits that read back the same.
    for (int digits = 1; digits < 9; ++digits) {
        // For 0.75 the first try gives "0.8", which reads back differently; the second gives
        // "0.75" and is returned.
        std::snprintf(buf, sizeof buf, "%.*g", digits, double(v));
        if (std::strtof(buf, nullptr) == v) return buf;
    }
    // Nine significant digits tell any two floats apart, so this last form needs no check.
    std::snprintf(buf, sizeof buf, "%.9g", double(v));
    return buf;
#endif
}

// A finite number member, or an error text.
bool ReadNumber(const json& o, const char* key, float* out, std::string* why) {
    auto it = o.find(key);
    if (it == o.end()) {
        *why = std::string("missing \"") + key + "\"";
        return false;
    }
    if (!it->is_number()) {
        *why = std::string("\"") + key + "\" must be a number";
        return false;
    }
    // Checked as a double first: a double beyond float's range has no float value.
    const double v = it->get<double>();
    // The limit itself passes: 1e9 is taken, 1.1e9 is not. The output is written only after this
    // test.
    if (!std::isfinite(v) || std::fabs(v) > double(maxCoordinate)) {
        *why = std::string("\"") + key + "\" is out of range";
        return false;
    }
    *out = float(v);
    return true;
}

// The options line: {"options": {...}} with integer values; false when the
// line is not one (an event, or not JSON), with `why` set when it is one but bad.
bool ParseOptionsLine(const std::string& line, Preferences::Values* options, std::string* why) {
    // Parsed without exceptions: bad JSON gives a discarded value, which is no object, so the line
    // goes on to ParseLine and gets its error there.
    const json o = json::parse(line, nullptr, false);
    // A "type" member makes the line an event even when it also holds "options", since events may
    // carry extra members.
    if (!o.is_object() || !o.contains("options") || o.contains("type")) return false;
    const json& values = o.at("options");
    if (!values.is_object()) {
        *why = "\"options\" must be an object";
        return true;
    }
    Preferences::Values read;
    for (const auto& [key, value] : values.items()) {
        // Compared as doubles, which hold every int exactly, so 2147483648 is refused before
        // get<int>() could change it. 1.0 is refused too, because the parser keeps it as a
        // floating-point number.
        if (!value.is_number_integer() || value.get<double>() < double(std::numeric_limits<int>::min()) ||
            value.get<double>() > double(std::numeric_limits<int>::max())) {
            *why = "option \"" + key + "\" must be a whole number";
            return true;
        }
        read[key] = value.get<int>();
    }
    *options = std::move(read);
    return true;
}

// Fills `e` from one event line. On false, `why` is set and `e` may be half filled; Parse then
// drops it.
bool ParseLine(const std::string& line, ReplayEvent* e, std::string* why) {
    json o;
    try {
        o = json::parse(line);
    } catch (const json::out_of_range&) {
        *why = "a number is too large";  // such as 1e400, beyond a double
        return false;
    } catch (const json::exception&) {
        *why = "not a JSON object";
        return false;
    }
    if (!o.is_object()) {
        *why = "not a JSON object";
        return false;
    }
    if (!ReadNumber(o, "t", &e->t, why)) return false;
    if (e->t < 0.f) {
        *why = "\"t\" must not be negative";
        return false;
    }
    auto type = o.find("type");
    if (type == o.end()) {
        *why = "missing \"type\"";
        return false;
    }
    // A type that is not a string becomes an empty name, which matches nothing below and ends in
    // the error text.
    const std::string name = type->is_string() ? type->get<std::string>() : std::string();
    for (const auto& [appName, app] : appEventNames)
        if (name == appName) {
            // Returns before x and y are looked at, so the type and position of an app event keep
            // their defaults.
            e->app = app;
            return true;
        }
    if (name == "down") {
        e->type = PointerEvent::Type::Down;
    } else if (name == "move") {
        e->type = PointerEvent::Type::Move;
    } else if (name == "up") {
        e->type = PointerEvent::Type::Up;
    } else {
        *why = "\"type\" must be \"down\", \"move\", \"up\", \"background\", \"foreground\" or \"back\"";
        return false;
    }
    // Stops at the first fault: when x is bad, y is not read and `why` still speaks of x.
    return ReadNumber(o, "x", &e->position.x, why) && ReadNumber(o, "y", &e->position.y, why);
}
}  // namespace

bool ReplayFile::Parse(const std::string& text, std::vector<ReplayEvent>* out, std::string* error,
                       Preferences::Values* options) {
    // Gathered aside and moved out at the end, so a failed parse leaves the caller's events and
    // options as they were.
    std::vector<ReplayEvent> events;
    Preferences::Values readOptions;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    bool first = true;
    while (std::getline(in, line)) {
        // Blank lines are counted too, so that the number in an error is the line's place in the
        // file.
        ++number;
        // getline cuts at the newline only, so text with CRLF line ends leaves a carriage return
        // behind.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        ReplayEvent e;
        std::string why;
        if (first) {
            // Cleared whether or not the line holds options. An options line further down is
            // therefore read as an event, and fails when it has no "t".
            first = false;
            if (ParseOptionsLine(line, &readOptions, &why)) {
                if (!why.empty()) {
                    if (error) *error = "line " + std::to_string(number) + ": " + why;
                    return false;
                }
                continue;
            }
        }
        if (!ParseLine(line, &e, &why)) {
            if (error) *error = "line " + std::to_string(number) + ": " + why;
            return false;
        }
        // Equal times pass, as several events may fall in one frame; 2.0 after 2.5 is refused.
        if (!events.empty() && e.t < events.back().t) {
            if (error)
                *error = "line " + std::to_string(number) + ": \"t\" " + Number(e.t) + " is earlier than " +
                         Number(events.back().t) + " on the line before";
            return false;
        }
        events.push_back(e);
    }
    if (out) *out = std::move(events);
    // Replaces what the caller had even when the file names no options: the result is then empty.
    if (options) *options = std::move(readOptions);
    return true;
}

bool ReplayFile::Load(const std::string& path, std::vector<ReplayEvent>* out, std::string* error,
                      Preferences::Values* options) {
    // Bounded, and only a regular file: /dev/zero or a FIFO would read for ever.
    const Files::ReadResult file = Files::Read(path, maxFileBytes);
    if (!file.ok()) {
        if (error) *error = file.error;
        return false;
    }
    std::string why;
    if (!Parse(std::string(file.bytes.begin(), file.bytes.end()), out, &why, options)) {
        if (error) *error = path + ": " + why;
        return false;
    }
    return true;
}

std::string ReplayFile::Format(const ReplayEvent& e) {
    if (e.app)
        for (const auto& [appName, app] : appEventNames)
            if (*e.app == app) return "{\"t\": " + Number(e.t) + ", \"type\": \"" + appName + "\"}";
    return "{\"t\": " + Number(e.t) + ", \"type\": \"" + TypeName(e.type) + "\", \"x\": " + Number(e.position.x) +
           ", \"y\": " + Number(e.position.y) + "}";
}

std::string ReplayFile::FormatOptions(const Preferences::Values& options) {
    // Starts as an object because a default json is null, which ParseOptionsLine would refuse if
    // there were no options to write.
    json values = json::object();
    for (const auto& [key, value] : options) values[key] = value;
    return json{{"options", values}}.dump();
}

std::vector<PointerEvent> ReplayPlayer::Due(float runTime, std::vector<AppEvent>* app) {
    std::vector<PointerEvent> due;
    const PointerDevice device = Device();
    // Stops at the first event not yet due, which is right only because times do not decrease. At
    // runTime 1.2 an event at 1.20005 comes out now, within the slack, and one at 1.201 waits.
    // After a long frame everything that fell in it comes out in one call.
    while (next_ < events_.size() && events_[next_].t <= runTime + dueSlack) {
        const ReplayEvent& e = events_[next_++];
        if (!e.app) {
            due.push_back({e.type, device, e.position});
        } else if (app) {
            app->push_back(*e.app);
        }
    }
    return due;
}

PointerDevice ReplayPlayer::Device() {
    const Platform p = Application::platform();
    return p == Platform::Android || p == Platform::IOS ? PointerDevice::Touch
                                                                              : PointerDevice::Mouse;
}

ReplayRecorder::~ReplayRecorder() { Close(); }

bool ReplayRecorder::Open(const std::string& path, std::string* error, const Preferences::Values& options) {
    // Ends a recording still open, whose handle would otherwise be lost.
    Close();
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    // The new file has its own times; a last time kept from an earlier file would lift its first
    // events up to it.
    last_ = 0.f;
    if (options.empty()) return true;
    const std::string line = ReplayFile::FormatOptions(options) + "\n";
    // fputs may only fill a buffer, so the flush is what brings a failed write to light here.
    if (std::fputs(line.c_str(), file_) < 0 || std::fflush(file_) != 0) {
        if (error) *error = "cannot write " + path;
        Close();
        return false;
    }
    return true;
}

// A time before the last one is raised to it, and one that is not finite repeats it: after 2.0,
// both 1.9 and NaN are written as 2.
bool ReplayRecorder::Record(float runTime, const PointerEvent& e) {
    if (!file_) return false;
    // The file promises non-decreasing times.
    last_ = std::max(last_, std::isfinite(runTime) ? runTime : last_);
    const std::string line = ReplayFile::Format({last_, e.type, e.position}) + "\n";
    const bool written = std::fputs(line.c_str(), file_) >= 0;
    // Flushes even after a failed fputs; the result is true only when both went well.
    return std::fflush(file_) == 0 && written;
}

void ReplayRecorder::Close() {
    if (file_) std::fclose(file_);
    // Null makes a second Close, such as the destructor's, do nothing.
    file_ = nullptr;
}
