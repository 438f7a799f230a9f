// Timed routines: C++20 coroutines started on a component and ended with it.
// - A routine runs at once up to its first co_await, then resumes on later frames.
// - co_await wait(s) counts scaled game time, so it stands still while the time scale is 0;
//   wait_real(s) counts unscaled time; next_frame() resumes on the next frame; wait_until(f)
//   resumes on the first frame where f() holds; co_await wait_then(s, f) waits like wait(s) and
//   then answers f(), for routines that go on only while something still holds.
// - co_await another Routine runs it inside the caller; stopping the caller stops it too.
// - A routine of a destroyed component is never resumed again; its frame is freed by the engine.
//   While the component's node is inactive, its routines stand still.
#pragma once

#include <exception>
#include <functional>
#include <utility>

#include "engine/coroutine.h"

namespace engine {

class Routine {
  public:
    struct promise_type {
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct Final {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto c = h.promise().continuation;
                return c ? c : std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        Final final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() {
        if (h_) h_.destroy();
    }

    // Awaiting a routine runs it as part of the awaiting one.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
        h_.promise().continuation = parent;
        return h_;
    }
    void await_resume() const {
        if (h_ && h_.promise().error) std::rethrow_exception(h_.promise().error);
    }

    handle release() { return std::exchange(h_, {}); }

  private:
    handle h_{};
};

// Identifies a started routine so that it can be stopped; 0 is none.
using RoutineId = unsigned long long;

namespace detail {
enum class WaitKind { None, GameTime, RealTime, NextFrame, Until };
struct Suspension {
    WaitKind kind;
    double seconds;
    std::function<bool()> until;
};
// Records what the running routine waits for; called by the awaiters below.
void suspend_current(std::coroutine_handle<> leaf, Suspension s);
}  // namespace detail

struct WaitAwaiter {
    detail::Suspension s;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) { detail::suspend_current(h, std::move(s)); }
    void await_resume() const noexcept {}
};

// Seconds of scaled game time.
inline WaitAwaiter wait(double seconds) {
    return {{detail::WaitKind::GameTime, seconds, {}}};
}
// Seconds of unscaled time (runs while the game is paused).
inline WaitAwaiter wait_real(double seconds) {
    return {{detail::WaitKind::RealTime, seconds, {}}};
}
inline WaitAwaiter next_frame() {
    return {{detail::WaitKind::NextFrame, 0, {}}};
}
inline WaitAwaiter wait_until(std::function<bool()> condition) {
    return {{detail::WaitKind::Until, 0, std::move(condition)}};
}

// A wait whose co_await answers whether to go on: `if (!co_await wait_then(s, f)) co_return;`.
struct CheckedWaitAwaiter {
    WaitAwaiter wait;
    std::function<bool()> go_on;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) { wait.await_suspend(h); }
    bool await_resume() const { return go_on(); }
};

// Seconds of scaled game time, then go_on() asked on resuming.
inline CheckedWaitAwaiter wait_then(double seconds, std::function<bool()> go_on) {
    return {wait(seconds), std::move(go_on)};
}

}  // namespace engine
