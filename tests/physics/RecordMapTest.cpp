/*
 * Checks that a keyed map of records serves from a stock made in advance: filling and emptying it
 * over and over allocates nothing and logs nothing. Asking for more records than the stock holds
 * then does allocate, with a single log line.
 */
#include "engine/physics/detail/RecordMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/AllocationCounter.h"
#include "engine/core/Log.h"

namespace {

struct Record {
    int value = 0;
    std::vector<int> list;
};

void ResetRecord(Record& record) {
    record.value = 0;
    record.list.clear();  // keeps its storage for the next record
}
// Gives a record room for the 8 entries the test assigns; a ninth would allocate and spoil the
// count.
void PrepareRecord(Record& record) {
    record.list.reserve(8);
}

TEST(RecordMap, RecordsThatComeAndGoReuseTheStockWithoutAllocating) {
    engine::detail::RecordMap<Record> records(16, ResetRecord, "test", PrepareRecord);
    engine::LogCapture log;
    // Read after the map and the log capture are built, so their own allocations stay out.
    const uint64_t before = engine::AllocationCounter::Count();
    for (uint64_t round = 0; round < 5; ++round) {
        for (uint64_t key = 0; key < 16; ++key) {
            // Keys differ from round to round, so a record is reused under a new key and not found
            // under its old one.
            auto [record, made] = records.Ensure(round * 100 + key);
            EXPECT_TRUE(made);
            EXPECT_EQ(record.value, 0) << "a reused record starts fresh";
            record.value = static_cast<int>(key) + 1;
            record.list.assign(8, 1);  // within the prepared storage
        }
        EXPECT_EQ(records.Find(round * 100 + 3)->value, 4);
        // Asking again for a live key returns the existing record and reports that none was made.
        EXPECT_FALSE(records.Ensure(round * 100 + 3).second);
        for (uint64_t key = 0; key < 16; ++key)
            records.Erase(round * 100 + key);
        EXPECT_EQ(records.Find(round * 100 + 3), nullptr);
    }
    EXPECT_EQ(engine::AllocationCounter::Count(), before);
    EXPECT_TRUE(log.Lines().empty());

    // Past the stock, records are made anew, and the log says so once.
    for (uint64_t key = 0; key < 18; ++key)
        records.Ensure(1000 + key);
    EXPECT_GT(engine::AllocationCounter::Count(), before);
    EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
