/*
 * Gives coroutine sequences pooled frames, single ownership, nesting and waits. Awaiting a child
 * links the two promises, and SequenceScheduler follows those links to the innermost frame. A wait
 * only writes a wake frame and time into the promise, which the scheduler later compares with its
 * own clock.
 */
#include "engine/core/Sequence.h"

#include <exception>

#include "engine/core/BlockPool.h"
#include "engine/core/SequenceScheduler.h"
#include "engine/core/Time.h"

namespace engine {

void* Sequence::promise_type::operator new(size_t size) {
    return BlockPool::Allocate(size);
}

void Sequence::promise_type::operator delete(void* frame, size_t size) noexcept {
    BlockPool::Release(frame, size);
}

void Sequence::promise_type::unhandled_exception() {
    failed = true;
    if (SequenceScheduler* scheduler = SequenceScheduler::Current())
        scheduler->Fail(std::current_exception());
}

Sequence& Sequence::operator=(Sequence&& other) noexcept {
    if (this != &other) {
        if (handle_)
            handle_.destroy();
        // Emptying the source leaves one owner, so the frame is destroyed once.
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Sequence::~Sequence() {
    if (handle_)
        handle_.destroy();
}

// Returning false lets the awaiting sequence go straight on, when the child finished in its first
// step. A failed child returns true, so the code after the await does not run.
bool Sequence::await_suspend(Handle awaiting) {
    handle_.promise().parent = awaiting;
    awaiting.promise().child = handle_;
    handle_.resume();  // the child's first step runs at once, like any sequence's
    if (!handle_.done())
        return true;
    awaiting.promise().child = {};
    handle_.promise().parent = {};
    if (handle_.promise().failed) {
        awaiting.promise().failed = true;  // the scheduler ends the whole sequence
        return true;
    }
    return false;
}

namespace {
void SetWake(Sequence::promise_type& promise, double seconds) {
    SequenceScheduler* scheduler = SequenceScheduler::Current();
    uint64_t frame = scheduler != nullptr ? scheduler->FrameIndex() : Time::FrameCount();
    double clock = scheduler != nullptr ? scheduler->GameClock() : Time::GameClock();
    // Awaited in frame 10, even a wait of 0 seconds is not due before frame 11.
    promise.wakeFrame = frame + 1;
    promise.wakeTime = clock + seconds;
}
}  // namespace

void Wait::await_suspend(Sequence::Handle handle) const {
    SetWake(handle.promise(), seconds);
}

void NextFrame::await_suspend(Sequence::Handle handle) const {
    SetWake(handle.promise(), 0.0);
}

}  // namespace engine
