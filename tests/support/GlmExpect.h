#pragma once

#include <string>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

namespace testing_support {

/// Each component of a vector within a tolerance; `what` names the case in a failure.
inline void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-4f,
                       const std::string& what = "") {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

}  // namespace testing_support
