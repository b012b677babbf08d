#pragma once
// Routines: coroutines owned by a behaviour that wait in scaled game time (or real time for what must run
// while the game is paused). A routine is written as a member function returning Routine:
//
//   Routine BattleController::SoundOn() {
//       while (music->volume < 0.08f) { co_await Wait(0.15f); music->volume += 0.015f; }
//   }
//
// It runs synchronously up to its first wait when started. Stopping or destroying the owner destroys the
// frame without running the rest of the body.
#include <cstdint>
#include <exception>
#include <utility>

#include "platform/coro.h"
#include "platform/pool.h"

namespace eng {

enum class WaitKind : uint8_t { None, Scaled, Realtime, NextFrame };

struct Routine {
    struct promise_type {
        WaitKind kind = WaitKind::None;
        double wakeAt = 0;  // in the clock of `kind`
        // Frames come and go with every shell and pickup: recycled, like the objects that own them.
        static void* operator new(std::size_t n) { return pool::Take(n); }
        static void operator delete(void* p, std::size_t n) noexcept { pool::Give(p, n); }
        Routine get_return_object() { return Routine{co::coroutine_handle<promise_type>::from_promise(*this)}; }
        co::suspend_always initial_suspend() noexcept { return {}; }
        co::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = co::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle(h) {}
    Routine(Routine&& o) noexcept : handle(std::exchange(o.handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle = std::exchange(o.handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }
    void Reset() {
        if (handle) handle.destroy();
        handle = {};
    }
    bool Done() const { return !handle || handle.done(); }

    Handle handle{};
};

// Clocks the awaiters read: the current game context's, set by its engine before routines resume.
struct RoutineClock {
    static double Scaled();
    static double Real();
    static void Set(double scaled, double real);
};

struct WaitAwaiter {
    WaitKind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        auto& p = h.promise();
        p.kind = kind;
        double now = kind == WaitKind::Realtime ? RoutineClock::Real() : RoutineClock::Scaled();
        p.wakeAt = now + seconds;
    }
    void await_resume() const noexcept {}
};

// Waits `seconds` of scaled game time: frozen while the time scale is 0.
inline WaitAwaiter Wait(double seconds) { return {WaitKind::Scaled, seconds}; }
// Waits `seconds` of real time: runs on while the game is paused.
inline WaitAwaiter WaitRealtime(double seconds) { return {WaitKind::Realtime, seconds}; }
// Resumes on the next frame.
inline WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0}; }

}  // namespace eng
