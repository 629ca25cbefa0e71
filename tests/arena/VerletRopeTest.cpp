#include <vector>

#include <gtest/gtest.h>

#include "engine/EngineTypes.h"
#include "engine/core/Transform.h"
#include "engine/path/PathObject.h"
#include "engine/render/MeshFilter.h"
#include "game/GameRegistry.h"
#include "game/arena/MeshRope.h"
#include "game/arena/PathAutoEndPoints.h"
#include "game/arena/VacuumWire.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GlmExpect.h"

namespace game {

/// Sets the pins of a rope, which scenes leave at their defaults.
class VerletRopeProbe {
public:
    static void Pins(VerletRope& rope, bool start, bool end) {
        rope.pinStart = start;
        rope.pinEnd = end;
    }
};

}  // namespace game

namespace {

using namespace engine;
using namespace game;
using testing_support::ExpectNear;

/// One physics step per frame: frames of 0.02 s.
class VerletRopeTest : public testing_support::EngineFixture {
protected:
    VerletRopeTest() {
        RegisterEngineTypes();
        game::RegisterGameTypes();
        frameTime = 0.02f;
    }

    /// A rope along a straight path from `from` to `to` (two path points), with its origin object at
    /// `from`. Not started until the first frame.
    template <class Rope = VacuumWire>
    Rope& Build(glm::vec3 from, glm::vec3 to, const char* name = "Rope") {
        SceneObject& socket = Make(std::string(name) + " origin");
        socket.GetTransform().SetPosition(from);
        SceneObject& pathObject = Make(std::string(name) + " path");
        PathObject& path = pathObject.AddComponent<PathObject>();
        path.bezierPath = BezierPath({from, to});
        PathAutoEndPoints& ends = pathObject.AddComponent<PathAutoEndPoints>();
        ends.origin = socket;
        ends.path = path;
        SceneObject& ropeObject = Make(name);
        Rope& rope = ropeObject.template AddComponent<Rope>();
        rope.pathInfo = ends;
        rope.meshHolder = Make(std::string(name) + " mesh").AddComponent<MeshFilter>();
        origin = &socket;
        return rope;
    }

    SceneObject* origin = nullptr;
};

TEST_F(VerletRopeTest, RestsAtNineteenTwentiethsOfItsPath) {
    VacuumWire& rope = Build({0.0f, 5.0f, 0.0f}, {19.0f, 5.0f, 0.0f});
    rope.gravity = 0.0f;
    Frames(1);
    ASSERT_EQ(rope.Points().size(), 20u);
    EXPECT_NEAR(rope.PointSpacing(), 0.95f, 1e-5f);
    // Sampled a unit apart, the points are pulled together towards the spacing; with no gravity the
    // rope stays on its line.
    for (const glm::vec3& p : rope.Points())
        EXPECT_NEAR(p.y, 5.0f, 1e-5f);
    VerletRopeProbe::Pins(rope, true, false);  // a free end lets the rope settle at its rest length
    Frames(300);
    for (size_t i = 1; i < rope.Points().size(); ++i)
        EXPECT_NEAR(glm::length(rope.Points()[i] - rope.Points()[i - 1]), 0.95f, 1e-3f) << "segment " << i;
    EXPECT_NEAR(rope.Points().back().x, 19.0f * 19.0f / 20.0f, 1e-2f);
}

TEST_F(VerletRopeTest, PinnedEndsFollowTheOriginAndStay) {
    VacuumWire& rope = Build({0.0f, 3.0f, 0.0f}, {6.0f, 3.0f, 0.0f});
    Frames(1);
    const glm::vec3 end = rope.Points().back();
    for (int frame = 0; frame < 40; ++frame) {
        origin->GetTransform().SetPosition({0.0f, 3.0f + 0.05f * static_cast<float>(frame), 0.1f * frame});
        Frames(1);
        EXPECT_EQ(rope.Points().front(), origin->GetTransform().Position());
        EXPECT_EQ(rope.Points().back(), end);
    }
}

TEST_F(VerletRopeTest, WithNoIterationsTheFreePointsOnlyFall) {
    struct Case {
        float damping;
        int steps;
        float drop;
    };
    // Gravity's share per step is 10 × 0.02² = 0.004; damping carries the previous step's fall.
    const Case cases[] = {{0.0f, 3, 0.012f}, {0.7f, 2, 0.004f + 0.004f * 0.7f + 0.004f}, {1.0f, 3, 0.024f}};
    for (const Case& row : cases) {
        VacuumWire& rope = Build({0.0f, 5.0f, 0.0f}, {10.0f, 5.0f, 0.0f});
        rope.iterations = 0;
        rope.damping = row.damping;
        Frames(1);  // the frame's physics step comes before the start step: the rope is sampled, at rest
        std::vector<glm::vec3> sampled = rope.Points();
        Frames(row.steps);
        for (size_t i = 1; i + 1 < sampled.size(); ++i)
            EXPECT_NEAR(sampled[i].y - row.drop - rope.Points()[i].y, 0.0f, 1e-5f)
                << "damping " << row.damping << " point " << i;
        EXPECT_EQ(rope.Points().back().y, 5.0f);
        engine.ReplaceScene(std::make_unique<Scene>("Next"));
    }
}

TEST_F(VerletRopeTest, AnUnpinnedStartLeavesTheOriginInTheSameStep) {
    VacuumWire& rope = Build({0.0f, 5.0f, 0.0f}, {10.0f, 5.0f, 0.0f});
    rope.iterations = 0;
    VerletRopeProbe::Pins(rope, false, true);
    Frames(2);
    EXPECT_NEAR(rope.Points().front().y, 5.0f - 0.004f, 1e-6f);
    EXPECT_EQ(rope.Points().front().x, 0.0f);
}

TEST_F(VerletRopeTest, TheFloorActsBeforeTheConnections) {
    VacuumWire& rope = Build({0.0f, 0.0f, 0.0f}, {19.0f, 0.0f, 0.0f});
    rope.iterations = 1;
    rope.meshThickness = 1.0f;
    Frames(2);  // sampled, then one step
    const std::vector<glm::vec3>& p = rope.Points();
    EXPECT_EQ(p.front().y, 0.0f) << "the ends are never lifted";
    EXPECT_EQ(p.back().y, 0.0f);
    // Lifted to 0.5 by the floor, the neighbours of the ends are then pulled back towards them.
    EXPECT_LT(p[1].y, 0.5f);
    EXPECT_GT(p[1].y, 0.0f);
    EXPECT_LT(p[18].y, 0.5f);
    EXPECT_NEAR(p[10].y, 0.5f, 1e-5f) << "a point far from the ends keeps the floor's height";
}

TEST_F(VerletRopeTest, TheTubeIsRebuiltInWorldSpaceOnTheHolder) {
    VacuumWire& rope = Build({0.0f, 2.0f, 0.0f}, {5.0f, 2.0f, 3.0f});
    rope.meshHolder->GetTransform().SetPosition({4.0f, 4.0f, 4.0f});
    Frames(2);
    ASSERT_NE(rope.meshHolder->mesh, nullptr);
    EXPECT_EQ(rope.meshHolder->mesh->Vertices().size(), 100u);
    ExpectNear(rope.meshHolder->GetTransform().Position(), glm::vec3(0.0f));
}

TEST_F(VerletRopeTest, BothRopeTypesMoveAlike) {
    VacuumWire& wire = Build<VacuumWire>({0.0f, 3.0f, 0.0f}, {8.0f, 1.0f, 2.0f}, "Wire");
    SceneObject& wireOrigin = *origin;
    MeshRope& rope = Build<MeshRope>({0.0f, 3.0f, 0.0f}, {8.0f, 1.0f, 2.0f}, "MeshRope");
    for (int frame = 0; frame < 60; ++frame) {
        const glm::vec3 at{0.05f * frame, 3.0f, 0.0f};
        wireOrigin.GetTransform().SetPosition(at);
        origin->GetTransform().SetPosition(at);
        Frames(1);
    }
    EXPECT_EQ(wire.Points(), rope.Points());
}

TEST_F(VerletRopeTest, EndPointsFollowTheirObjectsOnlyWhereAsked) {
    SceneObject& a = Make("A");
    a.GetTransform().SetPosition({1.0f, 0.0f, 0.0f});
    SceneObject& b = Make("B");
    b.GetTransform().SetPosition({4.0f, 1.0f, 2.0f});
    SceneObject& pathObject = Make("Path");
    pathObject.GetTransform().SetPosition({1.0f, 0.0f, 0.0f});
    PathObject& path = pathObject.AddComponent<PathObject>();
    path.bezierPath = BezierPath({glm::vec3(0.0f), glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(2.0f, 0.0f, 0.0f)});
    PathAutoEndPoints& ends = pathObject.AddComponent<PathAutoEndPoints>();
    ends.origin = a;
    ends.target = b;
    ends.path = path;
    Frames(1);
    ExpectNear(path.Point(2), {2.0f, 0.0f, 0.0f}, 1e-6f, "in play without runInPlayMode");
    ends.runInPlayMode = true;
    Frames(1);
    ExpectNear(path.Point(0), {0.0f, 0.0f, 0.0f}, 1e-6f, "origin, in the path's space");
    ExpectNear(path.Point(2), {3.0f, 1.0f, 2.0f}, 1e-6f, "target, in the path's space");

    ends.runInPlayMode = false;
    b.GetTransform().SetPosition({5.0f, 1.0f, 2.0f});
    engine.SetEditMode(true);  // while the scene is edited it acts without being asked
    Frames(1);
    engine.SetEditMode(false);
    ExpectNear(path.Point(2), {4.0f, 1.0f, 2.0f}, 1e-6f, "target, while editing");
}

}  // namespace
