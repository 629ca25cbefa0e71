#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace engine {

/// A timed sequence: a coroutine that a component starts, which waits game seconds or single frames
/// between its steps.
///
///     Sequence Rope::MoveFuse() {
///         while (!manager->isGameStarted) co_await Wait(0.5f);
///         ...
///     }
///
/// The first step runs at once, inside the StartSequence call; each later step runs in the timed-sequence
/// phase of the first frame (after the frame that waited) whose game clock has reached the end of the wait.
/// Waits count game time, which the time scale slows or stops, never wall-clock time. A sequence may
/// `co_await` another Sequence, which then runs to its end before the caller goes on.
class Sequence {
public:
    struct promise_type {
        double wakeTime = 0.0;
        uint64_t wakeFrame = 0;
        std::coroutine_handle<promise_type> child;   // a sequence this one awaits
        std::coroutine_handle<promise_type> parent;  // the sequence awaiting this one
        bool failed = false;

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        // A sequence's frame lives in the engine's recycled blocks: starting one in a running game
        // takes the memory of one that ended.
        static void* operator new(size_t size);
        static void operator delete(void* frame, size_t size) noexcept;

        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle handle) : handle_(handle) {}
    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Sequence& operator=(Sequence&& other) noexcept;
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence();

    /// Hands the coroutine to its new owner (the scheduler).
    Handle Release() { return std::exchange(handle_, {}); }

    // Awaiting a sequence runs it as a child of the awaiting one.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    bool await_suspend(Handle awaiting);
    void await_resume() const noexcept {}

private:
    Handle handle_;
};

/// Names a running sequence so that it can be stopped; stays valid (and inert) after the sequence ended.
struct SequenceHandle {
    uint64_t serial = 0;
};

/// Suspends the sequence until the game clock has advanced by `seconds` (at least until the next frame).
struct Wait {
    // A constructor rather than an aggregate: `co_await Wait(0.5f)` needs one where parenthesised
    // aggregate initialisation is missing (clang 14).
    constexpr explicit Wait(float duration) : seconds(duration) {}

    float seconds;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle handle) const;
    void await_resume() const noexcept {}
};

/// Suspends the sequence until the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle handle) const;
    void await_resume() const noexcept {}
};

}  // namespace engine
