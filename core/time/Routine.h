#pragma once
// Routines: C++20 coroutines started on a behaviour.
//
//   Routine Blink() {                     // a member function of a Behaviour
//       co_await WaitSeconds{0.5f};    // scaled game time
//       co_await NextFrame{};             // resumes in the next frame
//   }
//   StartRoutine(Blink());
//
// A started routine runs at once up to its first wait. It is resumed after
// every frame-tick phase, and ends when its behaviour's object is deactivated or
// destroyed, when it is stopped, or when it returns.
// g++ 12: never put a temporary with a destructor inside a co_await
// expression, and never make a routine of a capturing lambda.

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include "core/time/CoroutineShim.h"
#endif
#include <cstdint>

class Routine {
public:
    struct promise_type {
        // What the routine waits for; written by the awaiters below.
        enum class Wait : uint8_t { None, Seconds, Frame };
        Wait wait = Wait::None;
        double wakeTime = 0.0;   // scaled game time for Wait::Seconds
        uint64_t wakeFrame = 0;  // frame number for Wait::Frame

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    /// Gives up ownership of the coroutine frame (the scheduler takes it).
    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    Handle handle_;
};

/// Id of a started routine, for StopRoutine. 0 is none.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

/// Waits the given seconds of scaled game time (stands still at time scale 0).
struct WaitSeconds {
    float seconds = 0.f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Waits until the next frame's routine phase.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
