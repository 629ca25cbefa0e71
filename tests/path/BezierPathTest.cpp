/*
 * Checks smooth curves through given points and their resampling by distance travelled. A
 * BezierPath holds the points and evaluates each segment, and a VertexPath built from it answers
 * for a fraction of the whole length. Straight lines are compared with plain interpolation, curves
 * with a much finer walk that does not use VertexPath. The remaining tests cover fractions outside
 * 0..1, paths with too few or repeated points, and the version number that changes with every
 * edit.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/path/BezierPath.h"
#include "engine/path/VertexPath.h"
#include "tests/support/GlmExpect.h"

using namespace engine;

namespace {

using testing_support::ExpectNear;

// Callers pass temporary paths that are gone before the result is read, so a built VertexPath must
// not refer back to its source.
VertexPath Sampled(const BezierPath& path, int samples = VertexPath::DefaultSamplesPerSegment) {
    VertexPath vertices;
    vertices.Build(path, samples);
    return vertices;
}

/// The curve walked in very fine steps of its parameter: an independent measure of its length.
std::vector<glm::vec3> Fine(const BezierPath& path) {
    // Needs at least one point. Steps start at 1 because the start of a segment is the end of the
    // one before, which is already in the list; three points make two segments and so 40001
    // entries.
    std::vector<glm::vec3> points{path.Point(0)};
    for (int segment = 0; segment < path.SegmentCount(); ++segment) {
        for (int i = 1; i <= 20000; ++i)
            points.push_back(path.PointOnSegment(segment, static_cast<float>(i) / 20000));
    }
    return points;
}

// Adds up in double, since tens of thousands of tiny steps would gather rounding error in a float.
// Fewer than two points give 0.
double LengthOf(const std::vector<glm::vec3>& points) {
    double length = 0.0;
    for (size_t i = 1; i < points.size(); ++i)
        length += glm::length(points[i] - points[i - 1]);
    return length;
}

/// The point `distance` along the fine walk.
glm::vec3 FineAt(const std::vector<glm::vec3>& points, double distance) {
    double walked = 0.0;
    for (size_t i = 1; i < points.size(); ++i) {
        const double step = glm::length(points[i] - points[i - 1]);
        // Finds the step that contains the distance and interpolates inside it. With steps of
        // length 2 and a distance of 5, the third step starts at 4, so the point lies (5 - 4) / 2
        // = 0.5 of the way along it.
        if (walked + step >= distance) {
            return points[i - 1] +
                   (points[i] - points[i - 1]) * static_cast<float>((distance - walked) / step);
        }
        walked += step;
    }
    // Reached when the distance exceeds the total, for instance through rounding; the walk then
    // ends at its last point.
    return points.back();
}

// ---------------------------------------------------------------------------------------------

struct StraightCase {
    // Also becomes part of the test's name, so it has to be unique and made of letters and digits.
    const char* name;
    std::vector<glm::vec3> points;  // along one line, in order, unevenly spaced
};

void PrintTo(const StraightCase& c, std::ostream* out) {
    *out << c.name;
}

class StraightPaths : public ::testing::TestWithParam<StraightCase> {};

// On a straight line, a fraction of the length is the same fraction of the way from start to end,
// wherever the inner points lie. For x = 0, 1, 5 the half must be 2.5; going by the curve
// parameter would give the middle point, 1.
TEST_P(StraightPaths, SampleLinearlyByLength) {
    const BezierPath path(GetParam().points);
    const VertexPath vertices = Sampled(path);
    const glm::vec3 start = GetParam().points.front();
    const glm::vec3 end = GetParam().points.back();
    const float length = glm::length(end - start);
    EXPECT_NEAR(vertices.Length(), length, length * 1e-5f);
    // The ends are compared exactly, with no tolerance: a traveller must start and stop on the
    // given points.
    EXPECT_EQ(vertices.PointAtFraction(0.0f), start);
    EXPECT_EQ(vertices.PointAtFraction(1.0f), end);
    for (float t : {0.1f, 0.25f, 0.5f, 0.7f, 0.95f}) {
        ExpectNear(vertices.PointAtFraction(t), start + (end - start) * t, 1e-4f, "t = " + std::to_string(t));
        ExpectNear(vertices.DirectionAtFraction(t), (end - start) / length, 1e-5f, "direction");
    }
}

// The slanted points are all multiples of (1, 2, 3) away from the first: 1, 1.5 and 4 times. A new
// case must stay on one line in the same way, or the expected values no longer hold.
INSTANTIATE_TEST_SUITE_P(Lines, StraightPaths,
                         ::testing::Values(StraightCase{"TwoPoints", {{0, 0, 0}, {0, 0, 10}}},
                                           StraightCase{"ThreeUneven", {{0, 0, 0}, {1, 0, 0}, {5, 0, 0}}},
                                           StraightCase{"FourSlanted",
                                                        {{1, 1, 1}, {2, 3, 4}, {2.5f, 4, 5.5f}, {5, 9, 13}}}),
                         [](const auto& test) { return std::string(test.param.name); });

struct CurveCase {
    const char* name;
    std::vector<glm::vec3> points;
};

void PrintTo(const CurveCase& c, std::ostream* out) {
    *out << c.name;
}

class CurvedPaths : public ::testing::TestWithParam<CurveCase> {};

TEST_P(CurvedPaths, SampleByLengthAlongTheCurve) {
    const BezierPath path(GetParam().points);
    const VertexPath vertices = Sampled(path);
    const std::vector<glm::vec3> fine = Fine(path);
    const double length = LengthOf(fine);

    // Straight pieces between samples cut the bends slightly short, so the length may differ by a
    // thousandth.
    EXPECT_NEAR(vertices.Length(), length, length * 1e-3);
    EXPECT_EQ(vertices.PointAtFraction(0.0f), path.Point(0));
    EXPECT_EQ(vertices.PointAtFraction(1.0f), path.Point(path.PointCount() - 1));
    for (float t : {0.25f, 0.5f, 0.8f}) {
        // The distance is taken from the fine length, so an error in the sampled length shows up
        // here as well.
        ExpectNear(vertices.PointAtFraction(t), FineAt(fine, t * length), static_cast<float>(length) * 1e-3f,
                   "t = " + std::to_string(t));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Curves, CurvedPaths,
    ::testing::Values(CurveCase{"Arch", {{0, 0, 0}, {2, 3, 0}, {4, 0, 0}}},
                      CurveCase{"SagInDepth", {{0, 2, 0}, {1, 0.5f, 3}, {0, 2, 6}}},
                      CurveCase{"Wave", {{0, 0, 0}, {1, 1, 0}, {2, -1, 1}, {3, 1, 2}, {5, 0, 2}}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(BezierPath, RunsThroughItsPointsAndIsSmoothAtTheInnerOnes) {
    const BezierPath path({{0, 0, 0}, {2, 3, 0}, {4, 0, 1}, {7, 2, 0}});
    for (int i = 1; i + 1 < path.PointCount(); ++i) {
        const auto before = path.SegmentPoints(i - 1);
        const auto after = path.SegmentPoints(i);
        EXPECT_EQ(before[3], path.Point(i));
        EXPECT_EQ(after[0], path.Point(i));
        // Each segment has four control points, with its ends at 0 and 3. The tangents are
        // normalized because only their direction has to agree; the handles on either side may
        // differ in length.
        const glm::vec3 in = glm::normalize(before[3] - before[2]);
        const glm::vec3 out = glm::normalize(after[1] - after[0]);
        ExpectNear(in, out, 1e-5f, "one tangent through point " + std::to_string(i));
    }
    for (int segment = 0; segment < path.SegmentCount(); ++segment) {
        EXPECT_EQ(path.PointOnSegment(segment, 0.0f), path.Point(segment));
        // The start of a segment is expected exactly, while its end is allowed a little rounding.
        ExpectNear(path.PointOnSegment(segment, 1.0f), path.Point(segment + 1), 1e-5f);
    }
}

struct EndCase {
    PathEnd end;
    float t;
    float sameAs;  // the fraction inside 0..1 that gives the same point
};

void PrintTo(const EndCase& c, std::ostream* out) {
    // Indexed by the value of the enum, so the names must stay in the order of the PathEnd values.
    const char* ends[] = {"Stop", "Loop", "Reverse"};
    *out << ends[static_cast<int>(c.end)] << " at " << c.t << " is at " << c.sameAs;
}

class PathEnds : public ::testing::TestWithParam<EndCase> {};

TEST_P(PathEnds, FoldFractionsOutsideTheRange) {
    // The arch has a different x at each of the compared fractions, so folding to the wrong side
    // cannot pass unnoticed.
    const VertexPath vertices = Sampled(BezierPath({{0, 0, 0}, {2, 3, 0}, {4, 0, 0}}));
    ExpectNear(vertices.PointAtFraction(GetParam().t, GetParam().end),
               vertices.PointAtFraction(GetParam().sameAs), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    StopLoopReverse, PathEnds,
    ::testing::Values(EndCase{PathEnd::Stop, -0.5f, 0.0f}, EndCase{PathEnd::Stop, 1.5f, 1.0f},
                      EndCase{PathEnd::Stop, 0.3f, 0.3f}, EndCase{PathEnd::Loop, 1.25f, 0.25f},
                      EndCase{PathEnd::Loop, -0.25f, 0.75f}, EndCase{PathEnd::Reverse, 1.25f, 0.75f},
                      EndCase{PathEnd::Reverse, 2.25f, 0.25f}, EndCase{PathEnd::Reverse, -0.25f, 0.25f}));

// An empty path answers with the origin, and a single point answers with itself at any fraction.
// Its direction is the zero vector, where dividing by a length of 0 would give NaN.
TEST(VertexPath, PathsOfOneOrNoPointHaveNoLength) {
    const VertexPath none = Sampled(BezierPath());
    EXPECT_EQ(none.Length(), 0.0f);
    EXPECT_EQ(none.PointAtFraction(0.5f), glm::vec3(0.0f));
    const VertexPath one = Sampled(BezierPath({{1, 2, 3}}));
    EXPECT_EQ(one.PointAtFraction(0.7f), glm::vec3(1, 2, 3));
    EXPECT_EQ(one.DirectionAtFraction(0.7f), glm::vec3(0.0f));
}

// The first two points coincide, so the path starts without a distance to take a direction from.
// The direction at 0 must come from the part that follows.
TEST(VertexPath, RepeatedPointsKeepADirection) {
    const VertexPath vertices = Sampled(BezierPath({{0, 0, 0}, {0, 0, 0}, {0, 0, 4}}));
    EXPECT_NEAR(vertices.Length(), 4.0f, 1e-4f);
    ExpectNear(vertices.DirectionAtFraction(0.0f), {0, 0, 1}, 1e-4f);
}

// A copy shares the version of its source until one of them is edited. A path built anew from
// equal points gets a different one, so versions cannot be used to compare contents.
TEST(BezierPath, EveryEditChangesTheVersion) {
    BezierPath path({{0, 0, 0}, {1, 0, 0}});
    const BezierPath copy = path;
    EXPECT_EQ(copy.Version(), path.Version());
    uint64_t seen = path.Version();
    path.SetPoint(1, {2, 0, 0});
    EXPECT_NE(path.Version(), seen);
    seen = path.Version();
    path.AddPoint({3, 0, 0});
    EXPECT_NE(path.Version(), seen);
    EXPECT_NE(BezierPath({{0, 0, 0}, {1, 0, 0}}).Version(), copy.Version()) << "a new path is a new version";
    // After AddPoint the path has three points, so index 3 is the first one out of range.
    EXPECT_THROW(path.SetPoint(3, {}), std::out_of_range);
    EXPECT_THROW(path.Point(-1), std::out_of_range);
}

}  // namespace
