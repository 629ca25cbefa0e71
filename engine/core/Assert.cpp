#include "engine/core/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace engine::detail {

// Written to standard error directly: a log capture of a test must not swallow it.
void AssertFailed(const char* condition, const char* message, const char* file, int line) {
    std::fprintf(stderr, "Engine assertion failed: %s (%s) at %s:%d\n", message, condition, file, line);
    std::fflush(stderr);
    std::abort();
}

}  // namespace engine::detail
