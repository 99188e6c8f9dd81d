#pragma once
// Replay files: timed pointer events, one JSON object a line (JSON Lines):
//   {"t": 1.25, "type": "down", "x": 400, "y": 600}
// t: seconds of real time since the start of the run: GameTime::realSinceStart()
//    during the frame that delivers the event (so a paused game still
//    replays); non-decreasing from line to line. A player asked before a frame
//    passes that frame's time, GameTime::realSinceStart() + dt.
// type: "down", "move" or "up"; or "background" / "foreground" (the app
//    leaves the screen or comes back; no x and y), delivered before the
//    pointer events of the same frame; "covered" / "uncovered" (a screen of
//    the platform's own over the game, a second reason to be away);
//    "low-memory"; or "back" (Escape, a back button; no x and y), taken
//    after them.
// x, y: screen pixels, origin at the top left, y down.
// Blank lines are ignored; other members of an object are ignored too.
// The first line may instead name the options in force when the file was
// recorded, integers by name, for the game to put in force again:
//   {"options": {"AIM_ON_RIGHT_TAG": 1}}
// The same file drives mouse and touch: the player gives its events the
// device of the running platform (Android and iOS: touch, else mouse).

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/Backend.h"
#include "core/input/Input.h"
#include "core/platform/Preferences.h"

struct ReplayEvent {
    ReplayEvent(float t_ = 0.f, PointerEvent::Type type_ = PointerEvent::Type::Down, Vector2 position_ = {},
                std::optional<AppEvent> app_ = std::nullopt)
        : t(t_), type(type_), position(position_), app(app_) {}
    float t = 0.f;
    PointerEvent::Type type = PointerEvent::Type::Down;
    Vector2 position{};
    std::optional<AppEvent> app;  // set for an app event's line
};

class ReplayFile {
public:
    /// Parses JSON Lines text; false with `error` naming the line and the fault.
    /// The options line, when there is one, goes to `options`.
    static bool Parse(const std::string& text, std::vector<ReplayEvent>* out, std::string* error,
                      Preferences::Values* options = nullptr);
    /// Replay files larger than this are refused unread.
    static constexpr size_t maxFileBytes = size_t(64) << 20;
    /// Reads and parses a regular file of at most maxFileBytes.
    static bool Load(const std::string& path, std::vector<ReplayEvent>* out, std::string* error,
                     Preferences::Values* options = nullptr);
    /// One line of the format, without the newline.
    static std::string Format(const ReplayEvent& e);
    /// The options line, without the newline.
    static std::string FormatOptions(const Preferences::Values& options);
};

/// Hands out the events of a replay as their time comes.
class ReplayPlayer {
public:
    explicit ReplayPlayer(std::vector<ReplayEvent> events) : events_(std::move(events)) {}
    /// The events due by `runTime` (real seconds since the run started)
    /// and not handed out before, in file order; app events go to `app`
    /// (dropped when it is null).
    std::vector<PointerEvent> Due(float runTime, std::vector<AppEvent>* app = nullptr);
    /// Every event has been handed out.
    bool finished() const { return next_ >= events_.size(); }
    /// The device that replayed events come from on the running platform.
    static PointerDevice Device();

private:
    std::vector<ReplayEvent> events_;
    size_t next_ = 0;
};

/// Writes pointer events to a replay file as they happen, one flushed line
/// each, so that a crash keeps everything recorded before it.
class ReplayRecorder {
public:
    ReplayRecorder() = default;
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;
    ~ReplayRecorder();
    /// Creates (or empties) the file, its first line the options in force;
    /// false with `error` set on failure.
    bool Open(const std::string& path, std::string* error, const Preferences::Values& options = {});
    bool isOpen() const { return file_ != nullptr; }
    /// Appends one event at `runTime`; false when the line could not be written.
    bool Record(float runTime, const PointerEvent& e);
    void Close();

private:
    std::FILE* file_ = nullptr;
    float last_ = 0.f;
};
