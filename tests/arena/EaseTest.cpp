/*
 * Checks the cubic, circular and elastic curves one point at a time. Each table row pairs a curve,
 * held as a plain function pointer, with an input and the value expected there, and a single
 * parameterised body evaluates the rows. Inputs outside 0 to 1 are covered too: depending on the
 * curve they are clamped, passed through or turned into NaN.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "game/arena/Ease.h"

namespace {

using namespace game;

struct EaseCase {
    std::string name;
    float (*curve)(float);
    float t;
    float expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EaseCase; without it a row would be printed as raw bytes.
void PrintTo(const EaseCase& c, std::ostream* out) {
    *out << c.name << " at " << c.t;
}

// The wrappers fix the direction, because the table's pointer type takes just the one float.
float CubicEaseIn(float t) {
    return Ease::Cubic::Ease(t, Ease::EaseDirection::EaseIn);
}
float CubicEaseOut(float t) {
    return Ease::Cubic::Ease(t, Ease::EaseDirection::EaseOut);
}
float CubicEaseInOut(float t) {
    return Ease::Cubic::Ease(t, Ease::EaseDirection::EaseInOut);
}
float CubicUnknownDirection(float t) {
    return Ease::Cubic::Ease(t, static_cast<Ease::EaseDirection>(5));
}

class EaseValues : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseValues, GiveTheCurvesValue) {
    const EaseCase& row = GetParam();
    EXPECT_NEAR(row.curve(row.t), row.expected, 1e-6f) << row.name << " at " << row.t;
}

// The cubic rows can be checked by hand: out at 0.5 is 1 - 0.5^3 = 0.875, in-out at 0.25 is 4 *
// 0.25^3 = 0.0625. The elastic curve overshoots and ends 2^-11 above 1. Row names become test
// names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Curves, EaseValues,
    ::testing::Values(EaseCase{"CubicInHalf", Ease::Cubic::In, 0.5f, 0.125f},
                      EaseCase{"CubicOutHalf", Ease::Cubic::Out, 0.5f, 0.875f},
                      EaseCase{"CubicInOutQuarter", Ease::Cubic::InOut, 0.25f, 0.0625f},
                      EaseCase{"CubicInOutThreeQuarters", Ease::Cubic::InOut, 0.75f, 0.9375f},
                      EaseCase{"CubicInClampsBelow", Ease::Cubic::In, -1.0f, 0.0f},
                      EaseCase{"CubicInClampsAbove", Ease::Cubic::In, 2.0f, 1.0f},
                      EaseCase{"CubicOutClampsAbove", Ease::Cubic::Out, 3.0f, 1.0f},
                      EaseCase{"CubicEaseIn", CubicEaseIn, 0.3f, 0.027f},
                      EaseCase{"CubicEaseOut", CubicEaseOut, 0.5f, 0.875f},
                      EaseCase{"CubicEaseInOut", CubicEaseInOut, 0.25f, 0.0625f},
                      EaseCase{"CubicUnknownDirectionPassesThrough", CubicUnknownDirection, 1.7f, 1.7f},
                      EaseCase{"CircularInEnd", Ease::Circular::In, 1.0f, 1.0f},
                      EaseCase{"CircularInHalf", Ease::Circular::In, 0.5f, 1.0f - std::sqrt(0.75f)},
                      EaseCase{"CircularOutStart", Ease::Circular::Out, 0.0f, 0.0f},
                      EaseCase{"CircularOutClampsBelow", Ease::Circular::Out, -2.0f, 0.0f},
                      EaseCase{"CircularInOutHalf", Ease::Circular::InOut, 0.5f, 0.5f},
                      EaseCase{"CircularInOutQuarter", Ease::Circular::InOut, 0.25f,
                               0.5f * (1.0f - std::sqrt(0.75f))},
                      EaseCase{"CircularInOutEnd", Ease::Circular::InOut, 1.0f, 1.0f},
                      EaseCase{"ElasticOutStart", Ease::Elastic::Out, 0.0f, 0.0f},
                      EaseCase{"ElasticOutTenth", Ease::Elastic::Out, 0.1f, 1.25f},
                      EaseCase{"ElasticOutHalf", Ease::Elastic::Out, 0.5f, 1.015625f},
                      EaseCase{"ElasticOutEnd", Ease::Elastic::Out, 1.0f, 1.00048828125f}),
    [](const ::testing::TestParamInfo<EaseCase>& row) { return row.param.name; });

// The usual formula takes the root of 1 - 4 = -3 at both inputs. NaN equals nothing, so these
// cases cannot be table rows.
TEST(CircularInOut, TakesItsArgumentUnclamped) {
    EXPECT_TRUE(std::isnan(Ease::Circular::InOut(2.0f)));
    EXPECT_TRUE(std::isnan(Ease::Circular::InOut(-1.0f)));
}

}  // namespace
