// Every replaceable form of operator new is counted, and each pairs with its own delete. The
// sanitizer build runs this too: a form left to the library would be freed by the counter's
// delete and reported as an allocation-deallocation mismatch.
#include "engine/core/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <new>
#include <string>

namespace {

struct alignas(64) Wide {
    char bytes[64];
};

/// Keeps the compiler from removing a new and delete pair whose memory is never used.
template <class T>
T* Escape(T* p) {
    asm volatile("" : : "g"(p) : "memory");
    return p;
}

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
        uint64_t before = engine::AllocationCounter::Count();
        form.newAndDelete();
        EXPECT_EQ(engine::AllocationCounter::Count() - before, 1u);
    }
}

TEST(AllocationCounter, AlignedFormsKeepTheirAlignment) {
    Wide* one = new (std::nothrow) Wide;
    Wide* many = new Wide[3];
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(one) % 64, 0u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(many) % 64, 0u);
    delete one;
    delete[] many;
}

}  // namespace
