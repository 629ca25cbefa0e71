#pragma once

#ifndef FUSE_ENGINE_INTERNALS
#error "an engine internal: include the public headers of engine/include/engine/ instead"
#endif

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace engine::detail {

/// The physics layer's records keyed by object id, with their storage reused: a record that goes
/// gives its node back to a stock of spares, which the next record takes, so that copies of templates
/// that come and go make no allocation of the map's own. The stock is filled when the map is made;
/// once it runs dry, records are made anew and the log says so once.
///
/// `reset` puts a record that goes back to a fresh record's state without allocating. Addresses of
/// records stay valid until they go. Main thread only.
template <class Record>
class RecordMap {
public:
    using Reset = void (*)(Record&);

    /// `prepare`, when given, readies each spare as the stock is filled (storage its lists will need).
    RecordMap(size_t spares, Reset reset, const char* what, Reset prepare = nullptr)
        : reset_(reset), what_(what) {
        // Buckets for the spares and the records in use, so that taking a spare never rehashes.
        records_.reserve(spares * 2);
        spares_.reserve(spares);
        for (size_t i = 0; i < spares; ++i) {
            records_.try_emplace(UnusedKey - i);
            spares_.push_back(records_.extract(UnusedKey - i));
            if (prepare != nullptr)
                prepare(spares_.back().mapped());
        }
    }

    Record* Find(uint64_t key) {
        auto it = records_.find(key);
        return it != records_.end() ? &it->second : nullptr;
    }

    /// The record of `key`; a new one (a spare when there is one) when there is none, with `made` true.
    std::pair<Record&, bool> Ensure(uint64_t key) {
        if (auto it = records_.find(key); it != records_.end())
            return {it->second, false};
        if (spares_.empty()) {
            if (!warned_) {
                warned_ = true;
                Log::Write(std::string("The physics layer's stock of ") + what_ +
                           " records ran out: more of them now allocate");
            }
            return {records_.try_emplace(key).first->second, true};
        }
        auto node = std::move(spares_.back());
        spares_.pop_back();
        node.key() = key;
        return {records_.insert(std::move(node)).position->second, true};
    }

    void Erase(uint64_t key) {
        auto node = records_.extract(key);
        if (node.empty())
            return;
        reset_(node.mapped());
        if (spares_.size() < spares_.capacity())
            spares_.push_back(std::move(node));
    }

private:
    /// Keys no object id makes (the generation of slot 0xFFFFFFFF counting down), for the spares.
    static constexpr uint64_t UnusedKey = ~uint64_t{0};

    std::unordered_map<uint64_t, Record> records_;
    std::vector<typename std::unordered_map<uint64_t, Record>::node_type> spares_;
    Reset reset_;
    const char* what_;
    bool warned_ = false;
};

}  // namespace engine::detail
