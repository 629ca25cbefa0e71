/*
 * Runs coroutines that belong to components and resumes each when its wait is over. Start runs a
 * sequence up to its first wait; after that ResumeDue carries on those that are due by the frame
 * and clock last given to SetFrame. Advance does the resuming, and follows a finished child back
 * to the sequence that awaited it. Ending only marks an entry, and Compact removes it once no
 * sequence is being resumed, so indices hold while sequences start and stop others.
 */
#include "engine/core/SequenceScheduler.h"

#include <string>

#include "engine/EngineContext.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

// Only the deepest awaited child can go on; the sequences above it wait for it.
Sequence::Handle Innermost(Sequence::Handle handle) {
    while (handle.promise().child)
        handle = handle.promise().child;
    return handle;
}
}  // namespace

SequenceScheduler::SequenceScheduler() {
    entries_.reserve(256);
}

SequenceScheduler::~SequenceScheduler() {
    Clear();
}

SequenceScheduler* SequenceScheduler::Current() {
    EngineContext* context = EngineContext::Current();
    return context != nullptr ? &context->GetEngine().Sequences() : nullptr;
}

void SequenceScheduler::SetFrame(uint64_t frameIndex, double gameClock) {
    frameIndex_ = frameIndex;
    gameClock_ = gameClock;
}

// Takes over the coroutine frame; an empty sequence gives a default handle. The handle carries a
// serial rather than an index, because Compact moves entries. The sequence may already have
// finished on return.
SequenceHandle SequenceScheduler::Start(Component& owner, Sequence sequence) {
    Sequence::Handle root = sequence.Release();
    if (!root)
        return {};
    uint64_t serial = nextSerial_++;
    entries_.push_back(Entry{root, Ref<Component>(owner), serial, false, false});
    Advance(entries_.size() - 1);
    return {serial};
}

// The entry is looked up by index each time, because the resumed code may start another sequence
// and so reallocate entries_. Such a start nests, which is why running_ is saved and restored.
void SequenceScheduler::Advance(size_t index) {
    size_t outer = running_;
    running_ = index;
    entries_[index].running = true;
    ++resuming_;
    Sequence::Handle leaf = Innermost(entries_[index].root);
    leaf.resume();
    // A finished child hands control back to the sequence that awaited it, in the same frame.
    while (!entries_[index].ended) {
        if (leaf.promise().failed) {
            entries_[index].ended = true;
            break;
        }
        // Suspended in a new wait, so the rest is left to a later ResumeDue.
        if (!leaf.done())
            break;
        Sequence::Handle parent = leaf.promise().parent;
        if (!parent) {
            entries_[index].ended = true;
            break;
        }
        // Both links are cut before the parent resumes, so that Innermost stops at the parent from
        // now on.
        parent.promise().child = {};
        leaf.promise().parent = {};
        leaf = parent;
        leaf.resume();
    }
    --resuming_;
    running_ = outer;
    entries_[index].running = false;
    // Comes after running is cleared, as End puts off destroying a running entry.
    if (entries_[index].ended)
        End(index);
}

void SequenceScheduler::End(size_t index) {
    Entry& entry = entries_[index];
    entry.ended = true;
    dirty_ = true;
    // A sequence that is running (it stopped itself, or destroyed its own component) is freed once it
    // has suspended; its frame cannot be destroyed from inside.
    if (entry.running)
        return;
    if (entry.root) {
        Sequence::Handle root = entry.root;
        // Cleared before the destroy, which runs destructors of the sequence's locals that may
        // call back into the scheduler.
        entry.root = {};
        root.destroy();
    }
}

// Both the frame and the time must be reached; the tolerance accepts a clock that falls just
// short.
bool SequenceScheduler::Due(const Entry& entry) const {
    const Sequence::promise_type& promise = Innermost(entry.root).promise();
    return frameIndex_ >= promise.wakeFrame && gameClock_ + Time::ClockTolerance >= promise.wakeTime;
}

void SequenceScheduler::ResumeDue() {
    // Sequences started during the loop lie beyond count; Start has already run them this frame.
    size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        if (entries_[i].ended)
            continue;
        if (!entries_[i].owner) {
            End(i);
            continue;
        }
        if (Due(entries_[i]))
            Advance(i);
    }
    Compact();
}

void SequenceScheduler::Stop(SequenceHandle handle) {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].serial == handle.serial && !entries_[i].ended)
            End(i);
    }
    Compact();
}

void SequenceScheduler::StopAll(const Component& owner) {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].ended && entries_[i].owner.Id() == owner.Id())
            End(i);
    }
    Compact();
}

void SequenceScheduler::Clear() {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].ended)
            End(i);
    }
    Compact();
}

// Does nothing while a sequence is being resumed, since Advance and ResumeDue hold indices.
// Survivors move down in their order of starting.
void SequenceScheduler::Compact() {
    if (resuming_ > 0 || !dirty_)
        return;
    size_t kept = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& entry = entries_[i];
        if (entry.ended) {
            if (entry.root)
                entry.root.destroy();
            continue;
        }
        if (kept != i)
            entries_[kept] = entry;
        ++kept;
    }
    entries_.resize(kept);
    dirty_ = false;
}

// Leaves out entries that have ended but are not yet removed.
size_t SequenceScheduler::Count() const {
    size_t count = 0;
    for (const Entry& entry : entries_)
        count += entry.ended ? 0 : 1;
    return count;
}

// Rethrows the exception to get at its message, then reports it against the owner of the running
// entry, or just logs it if there is none. Ending the sequence is left to Advance, which checks
// the failed flag.
void SequenceScheduler::Fail(std::exception_ptr error) {
    std::string what = "unknown error";
    try {
        std::rethrow_exception(std::move(error));
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    if (running_ == None) {
        Log::Error("a timed sequence failed: " + what);
        return;
    }
    if (Component* owner = entries_[running_].owner.Get()) {
        Engine::ReportFault(*owner, "timed sequence", what);
    } else {
        Log::Error("a timed sequence failed: " + what);
    }
}

}  // namespace engine
