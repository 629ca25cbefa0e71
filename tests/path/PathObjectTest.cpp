/*
 * Exercises a path component in two ways: as a curve asked for points, directions and lengths
 * through its object's transform, and as a target for JSON field data. The geometric tests start
 * from one helper pose, so their expected world positions all follow from the same parent and
 * offset. Edits to the points or the sampling are followed straight by a query, with no rebuild
 * call between, so the component itself has to notice the change. The data tests look the type up
 * in the registry after registering it, then run single field readers on a live component.
 */
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/AllocationCounter.h"
#include "engine/core/FieldInfo.h"
#include "engine/path/PathObject.h"
#include "engine/path/PathTypes.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GlmExpect.h"

using namespace engine;

namespace {

using testing_support::ExpectNear;

class PathObjectTest : public testing_support::EngineFixture {
protected:
    /// A path object under a parent at (10, 0, 0) turned a quarter to the right about y, itself
    /// placed 2 ahead along the parent's forward.
    PathObject& MakeTurnedPath() {
        SceneObject& parent = Make("Vacuum");
        parent.GetTransform().SetPosition({10, 0, 0});
        parent.GetTransform().SetEulerAngles({0, 90, 0});
        SceneObject& object = scene().CreateObject("HosePath", &parent.GetTransform());
        object.GetTransform().SetLocalPosition({0, 0, 2});
        PathObject& path = object.AddComponent<PathObject>();
        // One unit long, so in the first test a fraction and a distance along the path are the
        // same number.
        path.bezierPath = BezierPath({{0, 0, 0}, {1, 0, 0}});
        return path;
    }
};

TEST_F(PathObjectTest, AnswersInWorldSpaceThroughItsObjectAndParents) {
    PathObject& path = MakeTurnedPath();
    // A quarter turn to the right takes +z to +x and +x to -z: the object sits at (12, 0, 0) and its
    // local +x points along world -z.
    ExpectNear(path.PointAtFraction(0.0f), {12, 0, 0}, 1e-5f);
    ExpectNear(path.PointAtFraction(1.0f), {12, 0, -1}, 1e-5f);
    ExpectNear(path.PointAtFraction(0.5f), {12, 0, -0.5f}, 1e-5f);
    ExpectNear(path.DirectionAtFraction(0.3f), {0, 0, -1}, 1e-5f);
    ExpectNear(path.PointAtDistance(0.25f), {12, 0, -0.25f}, 1e-5f);
    // The local answer is the end point as it was given, without the object's pose, so it is
    // compared exactly.
    EXPECT_EQ(path.LocalPointAtFraction(1.0f), glm::vec3(1, 0, 0));
    EXPECT_NEAR(path.Length(), 1.0f, 1e-6f);
}

TEST_F(PathObjectTest, SettingAPointMovesTheSampledPath) {
    PathObject& path = MakeTurnedPath();
    path.bezierPath.AddPoint({2, 0, 0});
    ExpectNear(path.PointAtFraction(1.0f), {12, 0, -2}, 1e-5f);
    ASSERT_EQ(path.PointCount(), 3);

    // The last point, set from a world position as an end-point helper does.
    const Transform& t = path.GetTransform();
    const glm::vec3 target{15, 1, -2};
    // SetPoint takes local coordinates. The inverse transform here and the forward one inside
    // PointAtFraction must cancel out for the target to come back.
    path.SetPoint(path.PointCount() - 1, t.InverseTransformPoint(target));
    ExpectNear(path.PointAtFraction(1.0f), target, 1e-5f);
    path.SetPoint(0, {0, 0, 0});
    ExpectNear(path.PointAtFraction(0.0f), t.Position(), 1e-5f);
    // No path is shorter than the straight line between its ends, here (12, 0, 0) to (15, 1, -2),
    // which is about 3.74. The small allowance is for rounding.
    EXPECT_GT(path.Length(), glm::length(target - t.Position()) - 1e-4f);
}

TEST_F(PathObjectTest, RebuildingWithAsManyPointsAllocatesNothing) {
    PathObject& path = MakeTurnedPath();
    path.bezierPath = BezierPath({{0, 0, 0}, {1, 1, 0}, {2, 0, 1}, {3, 1, 1}});
    // This query comes before the count is taken, so whatever the first build allocates stays
    // outside the measured stretch.
    float sum = path.PointAtFraction(0.5f).x;
    const long before = static_cast<long>(engine::AllocationCounter::Count());
    for (int frame = 0; frame < 100; ++frame) {
        // The point moves in every round, so each round needs a fresh build. In the last one z is
        // 1 + 0.01 * 99 = 1.99, the value checked below.
        path.SetPoint(3, {3, 1, 1.0f + 0.01f * static_cast<float>(frame)});
        sum += path.PointAtFraction(0.5f).x + path.PointAtFraction(1.0f).z;
    }
    EXPECT_EQ(static_cast<long>(engine::AllocationCounter::Count()) - before, 0);
    ExpectNear(path.LocalPointAtFraction(1.0f), {3, 1, 1.99f}, 1e-5f);
    EXPECT_TRUE(std::isfinite(sum));
}

TEST_F(PathObjectTest, ChangingTheSamplingRebuildsTheVertexPath) {
    PathObject& path = MakeTurnedPath();
    path.bezierPath = BezierPath({{0, 0, 0}, {2, 3, 0}, {4, 0, 0}});
    // Three points make two segments. Each gives 40 vertices by default and the end point adds one
    // more: 81, and 11 once the sampling is 5.
    EXPECT_EQ(path.LocalVertexPath().VertexCount(), 2 * 40 + 1);
    // A plain field is assigned, so nothing is told of the change; the next call for the vertex
    // path has to find it out.
    path.samplesPerSegment = 5;
    EXPECT_EQ(path.LocalVertexPath().VertexCount(), 2 * 5 + 1);
}

// Reader for data that should refer to no objects: a lookup throws the requested name, so an
// unexpected reference ends in an error instead of a made-up object.
class NoObjects : public FieldReader {
public:
    SceneObject& FindObject(std::string_view path) override { throw FieldError(std::string(path)); }
    SceneObject& FindTemplate(std::string_view name) override { throw FieldError(std::string(name)); }
};

class PathFields : public PathObjectTest {
protected:
    PathFields() {
        // Registration has to precede the lookup. It runs again for each test built on this
        // fixture, so it must bear being repeated in one process.
        RegisterPathTypes();
        type = TypeRegistry::Find("PathObject");
    }

    // A failed ASSERT leaves only this helper, not the calling test, which then goes on with the
    // field unread.
    void Read(PathObject& path, const char* field, const char* json) {
        ASSERT_NE(type, nullptr);
        const FieldInfo* info = type->FindField(field);
        ASSERT_NE(info, nullptr) << field;
        NoObjects reader;
        info->read(FieldSelf(path), nlohmann::json::parse(json), reader);
    }

    const TypeInfo* type = nullptr;
};

TEST_F(PathFields, SceneDataSetsThePointsAndTheSampling) {
    ASSERT_NE(type, nullptr);
    // Adding by type info yields a base reference. The cast throws if the registered type creates
    // something other than a PathObject.
    PathObject& path = dynamic_cast<PathObject&>(Make("Cord").AddComponent(*type));
    Read(path, "bezierPath", R"({"points": [[0, 0, 0], [0, 0, 4], [1, 0, 6]], "autoControlLength": 0.25})");
    Read(path, "samplesPerSegment", "12");
    EXPECT_EQ(path.PointCount(), 3);
    EXPECT_EQ(path.Point(2), glm::vec3(1, 0, 6));
    EXPECT_EQ(path.bezierPath.AutoControlLength(), 0.25f);
    EXPECT_EQ(path.LocalVertexPath().VertexCount(), 2 * 12 + 1);
    const nlohmann::json written = type->FindField("bezierPath")->write(FieldSelf(path));
    EXPECT_EQ(written["points"].size(), 3u);
}

struct BadPath {
    const char* json;
    const char* message;  // part of the error
};

void PrintTo(const BadPath& c, std::ostream* out) {
    *out << c.json;
}

class BadPathData : public PathFields, public ::testing::WithParamInterface<BadPath> {};

// Only a FieldError counts as a refusal; another exception type escapes the handler and fails the
// test.
TEST_P(BadPathData, IsRefusedWithAClearError) {
    PathObject& path = Make("Cord").AddComponent<PathObject>();
    try {
        Read(path, "bezierPath", GetParam().json);
        FAIL() << "accepted " << GetParam().json;
    } catch (const FieldError& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().message), std::string::npos) << error.what();
    }
}

// The error has to point at the culprit: in the third row the second point is one number short,
// and it is named as element 1 because counting starts at zero.
INSTANTIATE_TEST_SUITE_P(Table, BadPathData,
                         ::testing::Values(BadPath{"[[0, 0, 0], [1, 0, 0]]", "points"},
                                           BadPath{R"({"autoControlLength": 0.3})", "points"},
                                           BadPath{R"({"points": [[0, 0, 0], [1, 0]]})", "element 1"},
                                           BadPath{R"({"points": [], "tension": 1})", "tension"},
                                           BadPath{R"({"points": [], "autoControlLength": "big"})",
                                                   "number"}));

}  // namespace
