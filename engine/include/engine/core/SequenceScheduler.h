#pragma once

#include <cstdint>
#include <exception>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace engine {

class Component;

/// Owns the running timed sequences and resumes the due ones once per frame. A sequence ends when it
/// returns, when it is stopped, when its component is destroyed, or when a step of it throws.
class SequenceScheduler {
public:
    SequenceScheduler();
    ~SequenceScheduler();
    SequenceScheduler(const SequenceScheduler&) = delete;
    SequenceScheduler& operator=(const SequenceScheduler&) = delete;

    /// Takes the sequence, runs its first step at once, and keeps it if it waits.
    SequenceHandle Start(Component& owner, Sequence sequence);
    void Stop(SequenceHandle handle);
    void StopAll(const Component& owner);
    /// Ends every sequence (a scene unload).
    void Clear();

    /// Resumes every sequence whose wait is over; sequences started meanwhile wait for the next frame.
    void ResumeDue();

    size_t Count() const;

    /// The scheduler of the current engine context's engine (for the awaiters).
    static SequenceScheduler* Current();
    /// The frame counter and clock the waits compare with.
    void SetFrame(uint64_t frameIndex, double gameClock);
    uint64_t FrameIndex() const { return frameIndex_; }
    double GameClock() const { return gameClock_; }

    /// Logs the error of the running sequence and marks it failed.
    void Fail(std::exception_ptr error);

private:
    struct Entry {
        Sequence::Handle root;
        Ref<Component> owner;
        uint64_t serial = 0;
        bool ended = false;
        bool running = false;  // on the call stack: its frame is freed only once it has suspended
    };

    /// Resumes the innermost awaited sequence of an entry and unwinds finished children.
    void Advance(size_t index);
    bool Due(const Entry& entry) const;
    void End(size_t index);
    void Compact();

    std::vector<Entry> entries_;
    uint64_t nextSerial_ = 1;
    uint64_t frameIndex_ = 0;
    double gameClock_ = 0.0;
    static constexpr size_t None = static_cast<size_t>(-1);
    size_t running_ = None;
    int resuming_ = 0;
    bool dirty_ = false;
};

}  // namespace engine
