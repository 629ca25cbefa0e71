// What the render system draws comes from its lists: renderers that change within a frame, culling by
// the camera's frustum and the shadow map's box, instanced runs that look like separate draws, and
// programs compiled when a scene loads rather than on a first draw.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderStats.h"

namespace engine {
namespace {

using render_testing::ChangeInFrame;

class RenderListsTest : public render_testing::RenderFixture {
protected:
    static constexpr Color Background{0.0f, 0.0f, 0.0f, 1.0f};

    Camera& AddCamera(glm::vec3 position, glm::vec3 target) {
        SceneObject& object = Make("Main Camera");
        object.SetTag("MainCamera");
        object.GetTransform().SetPosition(position);
        object.GetTransform().LookAt(target);
        Camera& camera = object.AddComponent<Camera>();
        camera.backgroundColor = Background;
        return camera;
    }

    SceneObject& AddCube(glm::vec3 position, Color color) {
        SceneObject& object = Primitives::CreateObject(PrimitiveType::Cube);
        object.GetTransform().SetPosition(position);
        object.GetComponent<MeshRenderer>()->GetMaterial().SetColor(color);
        return object;
    }

    int FrameDrawCalls() {
        Frames(1);
        return RenderStats::DrawCalls();
    }
};

// A red cube before an unlit camera; the change runs inside the frame, before it is drawn.
struct Change {
    const char* name;
    bool startsEnabled;
    std::function<void(SceneObject& cube, SceneObject& inactiveParent)> change;
    bool drawnThisFrame;
    bool drawnNextFrame;
};

void PrintTo(const Change& c, std::ostream* out) {
    *out << c.name;
}

class RendererChanges : public RenderListsTest, public ::testing::WithParamInterface<Change> {};

TEST_P(RendererChanges, AreDrawnExactlyWhenTheyShouldBe) {
    AddCamera({0, 0, -4}, {0, 0, 0});
    SceneObject& cube = AddCube({0, 0, 0}, {1, 0, 0, 1});
    cube.GetComponent<MeshRenderer>()->SetEnabled(GetParam().startsEnabled);
    SceneObject& inactiveParent = Make("Inactive");
    inactiveParent.SetActive(false);
    Frames(1);

    SceneObject& driver = Make("Driver");
    ChangeInFrame& changer = driver.AddComponent<ChangeInFrame>();
    Frames(1);  // the driver starts
    changer.change = [&] { GetParam().change(cube, inactiveParent); };
    EXPECT_EQ(FrameDrawCalls(), GetParam().drawnThisFrame ? 1 : 0) << "the frame of the change";
    EXPECT_EQ(At(Pixels(), Size / 2, Size / 2).r > 100, GetParam().drawnThisFrame);
    EXPECT_EQ(FrameDrawCalls(), GetParam().drawnNextFrame ? 1 : 0) << "the frame after";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RendererChanges,
    ::testing::Values(
        Change{"Enabled", false,
               [](SceneObject& c, SceneObject&) { c.GetComponent<MeshRenderer>()->SetEnabled(true); }, true,
               true},
        Change{"Disabled", true,
               [](SceneObject& c, SceneObject&) { c.GetComponent<MeshRenderer>()->SetEnabled(false); }, false,
               false},
        Change{"DisabledAndEnabledAgain", true,
               [](SceneObject& c, SceneObject&) {
                   c.GetComponent<MeshRenderer>()->SetEnabled(false);
                   c.GetComponent<MeshRenderer>()->SetEnabled(true);
               },
               true, true},
        Change{"Deactivated", true, [](SceneObject& c, SceneObject&) { c.SetActive(false); }, false, false},
        Change{
            "MovedUnderAnInactiveParent", true,
            [](SceneObject& c, SceneObject& parent) { c.GetTransform().SetParent(&parent.GetTransform()); },
            false, false},
        Change{"MovedUnderAnInactiveParentAndBack", true,
               [](SceneObject& c, SceneObject& parent) {
                   c.GetTransform().SetParent(&parent.GetTransform());
                   c.GetTransform().SetParent(nullptr);
               },
               true, true},
        Change{"DestroyedAtTheEndOfTheFrame", true, [](SceneObject& c, SceneObject&) { Destroy(c); }, true,
               false},
        Change{"DestroyedAtOnce", true, [](SceneObject& c, SceneObject&) { DestroyImmediate(c); }, false,
               false}),
    [](const ::testing::TestParamInfo<Change>& param) { return std::string(param.param.name); });

// A camera at the origin looking along +z, far plane 100; one cube (or turned shape) per case.
struct Placement {
    const char* name;
    glm::vec3 position;
    bool drawn;
    PrimitiveType shape = PrimitiveType::Cube;
    glm::vec3 euler{0.0f};
};

void PrintTo(const Placement& c, std::ostream* out) {
    *out << c.name;
}

class Culling : public RenderListsTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(Culling, DrawsOnlyWhatTheCameraCanSee) {
    AddCamera({0, 0, 0}, {0, 0, 1}).farClipPlane = 100.0f;
    SceneObject& object = Primitives::CreateObject(GetParam().shape);
    object.GetTransform().SetPosition(GetParam().position);
    object.GetTransform().SetEulerAngles(GetParam().euler);
    EXPECT_EQ(FrameDrawCalls(), GetParam().drawn ? 1 : 0);
}

// The view is 60 degrees high and square: at z = 10 it reaches about 5.8 to either side. A capsule
// (2 long, 1 across) turned to lie along x reaches 1 to either side of its centre, so that turned at
// x = -6.75 its end is in view; standing, at -7 it is all beyond the edge.
INSTANTIATE_TEST_SUITE_P(
    Cases, Culling,
    ::testing::Values(
        Placement{"Ahead", {0, 0, 10}, true}, Placement{"Behind", {0, 0, -10}, false},
        Placement{"FarLeft", {-20, 0, 10}, false}, Placement{"FarAbove", {0, 20, 10}, false},
        Placement{"AcrossTheRightEdge", {6.1f, 0, 10}, true},
        Placement{"AcrossTheNearPlane", {0, 0, 0.5f}, true},
        Placement{"BeyondTheFarPlane", {0, 0, 120}, false},
        Placement{"AcrossTheFarPlane", {0, 0, 100.4f}, true},
        Placement{"TurnedAcrossTheLeftEdge", {-6.75f, 0, 10}, true, PrimitiveType::Capsule, {0, 0, 90}},
        Placement{"StandingBeyondTheLeftEdge", {-7.0f, 0, 10}, false, PrimitiveType::Capsule}),
    [](const ::testing::TestParamInfo<Placement>& param) { return std::string(param.param.name); });

// The shadow pass draws a caster the camera cannot see when its shadow falls into the view, and
// skips one whose shadow cannot.
TEST_F(RenderListsTest, TheShadowPassDrawsOnlyCastersWhoseShadowCanBeSeen) {
    AddCamera({0, 6, 0}, {0, 0, 0.01f});  // looking down at the ground
    Light& light = Make("Light").AddComponent<Light>();
    light.GetTransform().SetEulerAngles({60, 0, 0});  // down and forward: shadows fall towards +z
    light.shadowStrength = 1.0f;
    SceneObject& ground = Primitives::CreateObject(PrimitiveType::Plane);
    ground.GetComponent<MeshRenderer>()->GetMaterial().SetColor({1, 1, 1, 1});
    ground.GetTransform().SetLocalScale({4, 1, 4});
    Frames(1);
    const int groundOnly = RenderStats::DrawCalls();  // the ground in the view and in the shadow map
    const int lit = At(Pixels(), Size / 2, Size / 2).r;

    // Above the camera and behind it along the light: out of the view, its shadow on the middle.
    SceneObject& overhead = AddCube({0, 9, -5.2f}, {1, 1, 1, 1});
    overhead.GetTransform().SetLocalScale({2, 2, 2});
    overhead.GetComponent<MeshRenderer>()->GetMaterial().SetFloat("_Alone", 1.0f);
    SceneObject& far = AddCube({300, 0, 0}, {1, 1, 1, 1});
    far.GetComponent<MeshRenderer>()->GetMaterial().SetFloat("_Alone", 2.0f);
    Frames(1);
    EXPECT_EQ(RenderStats::DrawCalls(), groundOnly + 1)
        << "the overhead cube in the shadow map, nothing else";
    EXPECT_LT(At(Pixels(), Size / 2, Size / 2).r, lit - 40) << "its shadow falls on the ground in view";
}

// A grid of lit, shadowed cubes in three colours: drawn in instanced runs, the picture is the one
// that separate draws make.
TEST_F(RenderListsTest, InstancedRunsLookLikeSeparateDraws) {
    AddCamera({0, 7, -7}, {0, 0, 0});
    Light& light = Make("Light").AddComponent<Light>();
    light.GetTransform().SetEulerAngles({50, -30, 0});
    SceneObject& ground = Primitives::CreateObject(PrimitiveType::Plane);
    ground.GetTransform().SetPosition({0, -0.5f, 0});
    const Color colors[] = {{1, 0.3f, 0.3f, 1}, {0.3f, 1, 0.3f, 1}, {0.3f, 0.4f, 1, 1}};
    std::vector<MeshRenderer*> cubes;
    for (int i = 0; i < 25; ++i) {
        SceneObject& cube = AddCube(
            {static_cast<float>(i % 5 - 2) * 1.6f, 0, static_cast<float>(i / 5 - 2) * 1.6f}, colors[i % 3]);
        cube.GetTransform().SetEulerAngles({0, static_cast<float>(i) * 17.0f, 0});
        cube.GetTransform().SetLocalScale({0.8f, 0.6f + 0.1f * static_cast<float>(i % 4), 0.8f});
        cubes.push_back(cube.GetComponent<MeshRenderer>());
    }
    Frames(1);
    const int batchedCalls = RenderStats::DrawCalls();
    const std::vector<uint8_t> batched = Pixels();

    // A property the shader does not read, different on each cube, keeps every cube apart.
    for (size_t i = 0; i < cubes.size(); ++i)
        cubes[i]->GetMaterial().SetFloat("_Alone", static_cast<float>(i));
    Frames(1);
    const int separateCalls = RenderStats::DrawCalls();
    const std::vector<uint8_t> separate = Pixels();

    EXPECT_EQ(separateCalls, 2 * 25 + 2) << "each cube and the ground, in the view and in the shadow map";
    EXPECT_EQ(batchedCalls, 2 + 2) << "one run of cubes and the ground, in the view and in the shadow map";
    ASSERT_EQ(batched.size(), separate.size());
    int differing = 0;
    for (size_t i = 0; i < batched.size(); ++i)
        differing += std::abs(batched[i] - separate[i]) > 2 ? 1 : 0;
    EXPECT_EQ(differing, 0);
}

// An object that waits inactive in a newly loaded scene (the fuse, lit by the first press) draws
// with a material that nothing else in the scene uses: its program is ready before its first draw.
TEST_F(RenderListsTest, AProgramIsCompiledWhenItsSceneLoadsNotOnItsFirstDraw) {
    // Counted from before the first frame: the materials loaded by earlier tests in this process are
    // compiled for this test's new context in that frame already.
    const int before = RenderStats::ProgramsCompiled();
    AddCamera({0, 0, -4}, {0, 0, 0});
    Frames(1);

    engine.ReplaceScene(std::make_unique<Scene>("Level"));
    AddCamera({0, 0, -4}, {0, 0, 0});
    SceneObject& fuse = AddCube({0, 0, 0}, {1, 1, 1, 1});
    fuse.GetComponent<MeshRenderer>()->SetSharedMaterial(Material::Load("materials/Spark"));  // unlit
    fuse.SetActive(false);
    Frames(1);
    const int atLoad = RenderStats::ProgramsCompiled() - before;

    fuse.SetActive(true);
    Frames(1);
    EXPECT_GT(atLoad, 0) << "the scenes' first frames compile what their materials need";
    EXPECT_EQ(RenderStats::DrawCalls(), 1);
    EXPECT_EQ(RenderStats::ProgramsCompiledThisFrame(), 0) << "the first draw of the spark compiles nothing";
    const glm::ivec4 centre = At(Pixels(), Size / 2, Size / 2);
    EXPECT_GT(centre.r, 200);
    EXPECT_GT(centre.g, 150);
}

// Effect pieces fade by a colour of their own over a shared material: each shows its colour, and
// the pieces that share a mesh still go in one instanced draw (a piece alone draws by itself).
TEST_F(RenderListsTest, ColourOverridesShowEachRenderersColourAndKeepTheRunInOneDraw) {
    Camera& camera = AddCamera({0, 0, -6}, {0, 0, 0});
    const std::shared_ptr<Material> shared = Material::Create("Unlit");
    shared->SetColor({1, 1, 1, 1});
    struct Piece {
        PrimitiveType shape;
        float x;
        bool overridden;
        Color color;
    };
    const Piece pieces[] = {{PrimitiveType::Cube, -2.4f, true, {1, 0, 0, 1}},
                            {PrimitiveType::Cube, -0.8f, true, {0, 1, 0, 1}},
                            {PrimitiveType::Cube, 0.8f, false, {1, 1, 1, 1}},
                            {PrimitiveType::Sphere, 2.4f, true, {0, 0, 1, 1}}};
    for (const Piece& piece : pieces) {
        SceneObject& object = Primitives::CreateObject(piece.shape);
        object.GetTransform().SetPosition({piece.x, 0, 0});
        object.GetTransform().SetLocalScale(glm::vec3(0.9f));
        MeshRenderer& drawn = *object.GetComponent<MeshRenderer>();
        drawn.SetSharedMaterial(shared);
        if (piece.overridden)
            drawn.SetColorOverride(piece.color);
        EXPECT_EQ(drawn.DrawColor(), piece.color);
    }
    Frames(1);
    EXPECT_EQ(RenderStats::DrawCalls(), 2) << "the three cubes in one run, the sphere alone";
    const std::vector<uint8_t> pixels = Pixels();
    for (const Piece& piece : pieces) {
        const glm::vec3 screen = camera.WorldToScreenPoint({piece.x, 0, 0});
        const glm::ivec4 seen = At(pixels, static_cast<int>(screen.x), Size / 2);
        const glm::ivec4 expected(glm::vec4(piece.color.r, piece.color.g, piece.color.b, 1.0f) * 255.0f);
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(seen[channel], expected[channel], 3) << "the piece at x " << piece.x;
    }
    EXPECT_EQ(shared->GetColor(), (Color{1, 1, 1, 1})) << "the shared material is left as it was";
}

}  // namespace
}  // namespace engine
