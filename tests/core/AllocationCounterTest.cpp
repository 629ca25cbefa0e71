// Every replaceable form of operator new is counted, and each pairs with its own delete. The
// sanitizer build runs this too: a form left to the library would be freed by the counter's
// delete and reported as an allocation-deallocation mismatch.
#include "engine/core/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>

namespace {

// An alignment of 64 is above what plain operator new guarantees on common platforms, so new and
// delete of a Wide pick the overloads that take std::align_val_t.
struct alignas(64) Wide {
    char bytes[64];
};

/// Keeps the compiler from removing a new and delete pair whose memory is never used.
template <class T>
T* Escape(T* p) {
    // The empty statement takes the pointer as input and declares memory clobbered, so the
    // compiler must assume the block is read and written here and cannot drop the allocation.
    asm volatile("" : : "g"(p) : "memory");
    return p;
}

// One way to allocate: the closure must make exactly one allocation and free it with the matching
// call, since the tests expect a difference of 1.
struct Form {
    std::string name;
    std::function<void()> newAndDelete;
};

TEST(AllocationCounter, CountsEveryFormOfNewOnce) {
    const Form forms[] = {
        {"plain", [] { delete Escape(new int(1)); }},
        {"array", [] { delete[] Escape(new int[4]); }},
        {"aligned", [] { delete Escape(new Wide); }},
        {"aligned array", [] { delete[] Escape(new Wide[2]); }},
        {"nothrow", [] { delete Escape(new (std::nothrow) int(1)); }},
        {"nothrow array", [] { delete[] Escape(new (std::nothrow) int[4]); }},
        {"aligned nothrow", [] { delete Escape(new (std::nothrow) Wide); }},
        {"aligned nothrow array", [] { delete[] Escape(new (std::nothrow) Wide[2]); }},
        {"nothrow delete",
         [] {
             // The operators are called by hand because a delete expression uses the ordinary
             // operator delete even for memory from a nothrow new.
             void* p = ::operator new(8, std::nothrow);
             ::operator delete(Escape(p), std::nothrow);
         }},
        {"aligned nothrow delete",
         [] {
             void* p = ::operator new (64, std::align_val_t{64}, std::nothrow);
             ::operator delete (Escape(p), std::align_val_t{64}, std::nothrow);
         }},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        // Read after the closures and the trace message are built, so whatever those allocate
        // stays out of the difference.
        uint64_t before = engine::AllocationCounter::Count();
        form.newAndDelete();
        EXPECT_EQ(engine::AllocationCounter::Count() - before, 1u);
    }
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool SanitizerCounts = true;
#elif defined(__has_feature)
constexpr bool SanitizerCounts = __has_feature(address_sanitizer);
#else
constexpr bool SanitizerCounts = false;
#endif

// A snapshot: the member initializers read the three counters when the object is made, so where a
// Counts is declared decides what it measures.
struct Counts {
    uint64_t ours = engine::AllocationCounter::Count();
    uint64_t driver = engine::AllocationCounter::DriverCount();
    uint64_t c = engine::AllocationCounter::CAllocationCount();
};

TEST(AllocationCounter, CountsMallocCallocAndReallocAsOursApartFromNew) {
    const Form forms[] = {
        {"malloc", [] { std::free(Escape(std::malloc(24))); }},
        {"calloc", [] { std::free(Escape(std::calloc(3, 8))); }},
        {"realloc of null", [] { std::free(Escape(std::realloc(nullptr, 24))); }},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        const Counts before;
        form.newAndDelete();
        const Counts after;
        EXPECT_EQ(after.ours - before.ours, 1u);
        EXPECT_EQ(after.driver - before.driver, 0u);
        // The sanitizer's hook cannot tell new from malloc.
        EXPECT_EQ(after.c - before.c, SanitizerCounts ? 0u : 1u);
    }
    // A new must leave the C count where it was, with or without the sanitizer.
    const Counts before;
    delete Escape(new int(1));
    EXPECT_EQ(engine::AllocationCounter::CAllocationCount(), before.c);
}

TEST(AllocationCounter, AllocationsInsideADriverScopeAreTheDrivers) {
    const Counts before;
    {
        engine::AllocationCounter::DriverScope driver;
        delete Escape(new int(1));
        {
            // Closing this inner scope must not end the outer one: the malloc after it still
            // belongs to the driver, which makes 3 with the new and the malloc in here.
            engine::AllocationCounter::DriverScope nested;
            std::free(Escape(std::malloc(16)));
        }
        std::free(Escape(std::malloc(16)));
    }
    const Counts inside;
    EXPECT_EQ(inside.driver - before.driver, 3u);
    EXPECT_EQ(inside.ours - before.ours, 0u);
    delete Escape(new int(1));  // the scope has ended
    EXPECT_EQ(engine::AllocationCounter::Count() - inside.ours, 1u);
    EXPECT_EQ(engine::AllocationCounter::DriverCount(), inside.driver);
}

TEST(AllocationCounter, AlignedFormsKeepTheirAlignment) {
    Wide* one = new (std::nothrow) Wide;
    // Three elements of 64 bytes each; Wide has a trivial destructor, so the array's address is
    // the one the aligned operator returned.
    Wide* many = new Wide[3];
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(one) % 64, 0u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(many) % 64, 0u);
    delete one;
    delete[] many;
}

}  // namespace
