#pragma once
#include <exception>
#include <utility>

#include "Coroutine.h"

namespace mz {

class Clock;

// A timed sequence: a coroutine that runs in steps and waits seconds of game time between them.
//
// - Started by name on a behaviour (Behaviour::startSequence), it runs at once up to its first
//   `co_await wait(seconds)` (or to its end).
// - A wait is over in the first frame whose game time has reached the time at which the wait
//   began plus its seconds; the frame loop resumes the sequence in that frame's sequence phase
//   (see Engine.h for the frame order). A wait never ends in the frame in which it began, so a
//   sequence takes at most one step per frame, whatever the frame's duration.
// - The behaviour owns its sequences: when the object is destroyed, they are destroyed with it
//   without being resumed again. While the object is inactive they are not resumed.
// - Sequences are member functions of the behaviour (reached through its name table); any other
//   input arrives as a parameter by value, never as a captured reference.
class Sequence {
  public:
    struct promise_type {
        double due = 0;            // game time at which the current wait is over
        long long waitFrame = -1;  // frame in which the current wait began
        bool waiting = false;
        std::exception_ptr error;

        Sequence get_return_object() {
            return Sequence(co::coroutine_handle<promise_type>::from_promise(*this));
        }
        co::suspend_never initial_suspend() noexcept { return {}; }
        co::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };

    Sequence() = default;
    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { reset(); }

    bool done() const { return !handle_ || handle_.done(); }
    // Whether it waits, and the game time at which its wait is over.
    bool waiting() const { return !done() && handle_.promise().waiting; }
    double due() const { return handle_ ? handle_.promise().due : 0; }
    // Whether its wait is over at game time `now` in frame `frame`.
    bool ready(double now, long long frame) const;
    // Resumes it; rethrows whatever the sequence's body threw.
    void resume();
    // Rethrows what the body threw while running to its first wait.
    void rethrowIfFailed();

  private:
    explicit Sequence(co::coroutine_handle<promise_type> h) : handle_(h) {}
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    co::coroutine_handle<promise_type> handle_;
};

// The clock a wait measures against; the engine is one.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual double gameTime() const = 0;
    virtual long long frameNumber() const = 0;
};

// `co_await Wait{clock, seconds}`; behaviours spell it `co_await wait(seconds)`.
struct Wait {
    const Clock* clock;
    double seconds;

    bool await_ready() const noexcept { return false; }
    void await_suspend(co::coroutine_handle<Sequence::promise_type> h) const noexcept {
        auto& p = h.promise();
        p.due = clock->gameTime() + seconds;
        p.waitFrame = clock->frameNumber();
        p.waiting = true;
    }
    void await_resume() const noexcept {}
};

}  // namespace mz
