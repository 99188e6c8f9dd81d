/*
 * Schedules coroutines on behaviours: starting one moves its frame from the Routine into an entry
 * of the engine's list and runs it to its first wait. The awaiters write the wake condition into
 * the promise, and the frame loop's pass reads it to choose what to resume. Stopping destroys a
 * suspended frame at once but only marks a running one.
 */
#include "core/time/Routine.h"

#include <algorithm>
#include <exception>

#include "core/platform/Log.h"
#include "core/EngineInternal.h"
#include "core/objects/SceneObject.h"

namespace {
Engine::Internal& In() { return Engine::current().internal(); }

// Resumes one routine; destroys its frame when it ended or was cancelled
// while it ran.
void ResumeEntry(RoutineEntry& e) {
    // While this is set, a stop only marks the entry: a routine that stops itself must not have
    // its frame destroyed under it.
    e.running = true;
    e.handle.resume();
    e.running = false;
    if (e.handle.done() || e.cancelled) {
        e.handle.destroy();
        e.handle = {};
        // An ended routine is marked too, so that the sweep in ResumeRoutines erases its entry.
        e.cancelled = true;
    }
}
}  // namespace

void Routine::promise_type::unhandled_exception() noexcept {
    try {
        // Rethrown to learn its type; once this returns, the routine goes to its final suspend and
        // counts as done.
        throw;
    } catch (const std::exception& ex) {
        Log::Error(std::string("a routine ended with an exception: ") + ex.what());
    } catch (...) {
        Log::Error("a routine ended with an unknown exception");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = Routine::promise_type::Wait::Seconds;
    p.wakeTime = In().time + double(seconds);
    // Even a wait of 0 seconds begun in frame 10 resumes in frame 11 at the earliest.
    p.wakeFrame = Engine::current().frames() + 1;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = Routine::promise_type::Wait::Frame;
    p.wakeFrame = Engine::current().frames() + 1;
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return {};
    if (!isRunning()) {
        Log::Warning("StartRoutine on an inactive behaviour of \"" +
                          (sceneObject() ? sceneObject()->name : std::string("?")) + "\": not started");
        h.destroy();
        return {};
    }
    auto& in = In();
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = in.nextRoutineId++;
    entry->handle = h;
    entry->owner = this;
    // The entry's address holds even if the routine starts others and the vector grows.
    RoutineEntry* e = entry.get();
    in.routines.push_back(std::move(entry));
    const uint64_t id = e->id;
    ResumeEntry(*e);  // runs at once up to its first wait
    return {id};
}

void Behaviour::StopRoutine(RoutineHandle routine) {
    if (!Engine::exists()) return;
    for (auto& e : In().routines) {
        if (e->id != routine.id || e->owner != this || e->cancelled) continue;
        e->cancelled = true;
        if (!e->running && e->handle) {
            e->handle.destroy();
            e->handle = {};
        }
    }
}

void Behaviour::StopRoutines() { EngineAccess::CancelRoutines(this); }

void EngineAccess::CancelRoutines(Behaviour* owner) {
    for (auto& e : In().routines) {
        if (e->owner != owner || e->cancelled) continue;
        e->cancelled = true;
        // A routine that is running now is destroyed when it next waits.
        if (!e->running && e->handle) {
            e->handle.destroy();
            e->handle = {};
        }
    }
}

// Called by the frame loop after the frame ticks.
void ResumeRoutines() {
    auto& in = In();
    const uint64_t frame = Engine::current().frames();
    const size_t count = in.routines.size();  // routines started now wait for the next frame
    // By index, because a resumed routine may append to the list and invalidate iterators.
    for (size_t i = 0; i < count && i < in.routines.size(); ++i) {
        RoutineEntry& e = *in.routines[i];
        if (e.cancelled || !e.handle) continue;
        const auto& p = e.handle.promise();
        if (frame < p.wakeFrame) continue;
        if (p.wait == Routine::promise_type::Wait::Seconds && in.time < p.wakeTime) continue;
        ResumeEntry(e);
    }
    // A running entry stays, since ResumeEntry still writes to it after the resume.
    std::erase_if(in.routines, [](const auto& e) { return e->cancelled && !e->running; });
}
