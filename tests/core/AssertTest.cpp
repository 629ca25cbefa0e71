/*
 * Checks that ENGINE_ASSERT evaluates its condition once when checks are on, and not at all when
 * they are off.
 */
#include "engine/core/Assert.h"

#include <gtest/gtest.h>

namespace {

TEST(EngineAssert, StopsOnABrokenInvariantWhereChecksAreOnAndCostsNothingElsewhere) {
    int evaluated = 0;
    auto holds = [&] {
        ++evaluated;
        return true;
    };
    ENGINE_ASSERT(holds(), "holds");
    if (ENGINE_ASSERTS_ENABLED) {
        EXPECT_EQ(evaluated, 1);
        // The expected text is matched as a regular expression, so the parentheses around the
        // condition are escaped.
        EXPECT_DEATH(ENGINE_ASSERT(evaluated == 2, "the count is two"),
                     "Engine assertion failed: the count is two \\(evaluated == 2\\)");
    } else {
        EXPECT_EQ(evaluated, 0) << "a release build does not evaluate the condition";
        ENGINE_ASSERT(evaluated == 2, "not checked");
    }
}

}  // namespace
