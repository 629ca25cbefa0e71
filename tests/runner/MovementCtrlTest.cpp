/*
 * Drives a MovementCtrl with scripted presses, moves and releases, and compares the runner's
 * position, held flags and animator triggers with values worked out in the tests. SetUp builds the
 * camera, ground, level controller and runner and runs two frames, so a fixture test begins with a
 * runner that has started. Step plays events into the next frame; PixelOver and GroundX convert
 * between ground and pixels, and SlidTo predicts the sideways slide. DataManager::isMouseDown and
 * the screen size are static, so the fixture resets them around each test. The layer mask tests
 * use no scene and go through the type registry.
 */
#include "game/runner/input/MovementCtrl.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/AllocationCounter.h"
#include "engine/core/FieldInfo.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/TypeInfo.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Camera.h"
#include "game/GameRegistry.h"
#include "game/runner/level/DataManager.h"
#include "game/runner/level/GameManager.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace game;

using engine::LayerMask;

constexpr int GroundLayer = 8;
constexpr int CanopyLayer = 9;
// Box takes full sizes, so SetUp passes twice this value, 5 units. GroundX counts a point more
// than 2.5 from the centre line as off the strip.
constexpr float GroundHalfWidth = 2.5f;
constexpr float PlayerY = 0.5f;

/// A character on a ground strip (layer 8) under a camera that looks straight down through a canopy on
/// layer 9, which the steering's mask must see through. The level controller's own steps stay off: the
/// tests set its level state themselves.
class MovementCtrlTest : public testing_support::EngineFixture {
protected:
    MovementCtrlTest() : EngineFixture(testing_support::Only({.input = true, .physics = true})) {}

    engine::InputSystem& input = *context.Input();
    engine::Camera* camera = nullptr;
    GameManager* manager = nullptr;
    MovementCtrl* ctrl = nullptr;
    engine::Animator* animator = nullptr;

    void SetUp() override {
        // The screen size is static and outlives the test, so the old one is kept for TearDown.
        // The tests' pixels, such as 715 across in the missed-ray test, count on a width of 720.
        savedWidth_ = engine::Screen::Width();
        savedHeight_ = engine::Screen::Height();
        engine::Screen::SetSize(720, 1280);
        DataManager::isMouseDown = false;

        engine::SceneObject& eye = Make("Main Camera");
        eye.SetTag("MainCamera");
        eye.GetTransform().SetPosition({0.0f, 10.0f, 5.0f});
        eye.GetTransform().LookAt({0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, 1.0f});
        camera = &eye.AddComponent<engine::Camera>();

        // The strip is 1 high and centred at y -0.5, which puts its top face at y 0, the plane
        // that PixelOver and PlaneX work with. The canopy at y 5 lies between that face and the
        // camera at y 10, so a ray that did not honour the mask would stop there first.
        Box("Ground", GroundLayer, {0.0f, -0.5f, 20.0f}, {2.0f * GroundHalfWidth, 1.0f, 60.0f});
        Box("Canopy", CanopyLayer, {0.0f, 5.0f, 20.0f}, {40.0f, 1.0f, 60.0f});

        engine::SceneObject& level = Make("GameManager");
        level.SetTag("GameManager");
        manager = &level.AddComponent<GameManager>();
        manager->SetEnabled(false);
        // The steering ignores a press while the level has not started, so without this flag no
        // test would see the runner move. The test of an early press clears it again.
        manager->isGameStarted = true;

        engine::SceneObject& player = Make("Player");
        player.SetTag("Player");
        player.GetTransform().SetPosition({0.0f, PlayerY, 0.0f});
        animator = &player.AddComponent<engine::Animator>();
        ctrl = &player.AddComponent<MovementCtrl>();
        ctrl->speed = 4.0f;
        ctrl->layerMask = LayerMask::Of({GroundLayer});
        ctrl->animator = animator;

        Frames(2);  // start steps, and a physics step so that the colliders are in the world
    }

    // The base class tears down first, while the test's screen size is still in force; the static
    // size and flag are put back last, so that the next test does not inherit them.
    void TearDown() override {
        EngineFixture::TearDown();
        engine::Screen::SetSize(savedWidth_, savedHeight_);
        DataManager::isMouseDown = false;
    }

    void Box(const std::string& name, int layer, glm::vec3 position, glm::vec3 size) {
        engine::SceneObject& object = Make(name);
        object.SetLayer(layer);
        object.GetTransform().SetPosition(position);
        object.AddComponent<engine::BoxCollider>().size = size;
    }

    engine::Transform& Player() { return ctrl->GetTransform(); }
    glm::vec3 PlayerPosition() { return Player().Position(); }
    // Puts the runner back at z 0 as well, which lets a test read the distance run along the track
    // straight from its z.
    void PlacePlayer(float x) { Player().SetPosition({x, PlayerY, 0.0f}); }

    /// The whole pixel (counted from the top-left, as scripts give them) over a point on the ground.
    glm::vec2 PixelOver(float groundX, float groundZ = 5.0f) const {
        // The camera counts screen y from the bottom and scripts count it from the top, hence the
        // flip: on a screen 1280 high, a y of 1000 becomes 280. Rounding to a whole pixel moves
        // the point slightly, so tests that need the exact place ask GroundX for it afterwards.
        const glm::vec3 screen = camera->WorldToScreenPoint({groundX, 0.0f, groundZ});
        return {std::round(screen.x), std::round(static_cast<float>(engine::Screen::Height()) - screen.y)};
    }
    /// Where the ray through a pixel meets the plane of the ground's top face.
    float PlaneX(glm::vec2 pixel) const {
        const engine::Ray ray = camera->ScreenPointToRay(
            glm::vec2(pixel.x, static_cast<float>(engine::Screen::Height()) - pixel.y));
        // Solves origin.y + t * direction.y = 0 for t. A ray that starts at height 10 and goes
        // straight down, with direction.y -1, gives t = 10. The ray must not be level, or the
        // division has no finite result.
        return ray.GetPoint(-ray.origin.y / ray.direction.y).x;
    }
    /// The ground point's x under a pixel, or 0 where the ray misses the ground strip.
    float GroundX(glm::vec2 pixel) const {
        const float x = PlaneX(pixel);
        // Zero stands for a miss because the steering takes the origin as the finger's place then;
        // the expected travel in the tests has to follow the same rule.
        return std::abs(x) <= GroundHalfWidth ? x : 0.0f;
    }

    /// Plays the events (script lines without their time) in the next frame, and runs that frame.
    void Step(std::initializer_list<std::string> events) {
        // Each event gets its own line with time 0, so they all fall due in the same frame and
        // keep the order of the list. A press followed by a release is thus a tap within one
        // frame.
        std::string text;
        for (const std::string& event : events)
            text += "at 0 " + event + "\n";
        input.Play(engine::InputScript::Parse(text, "test.input"));
        Frames(1);
    }
    static std::string Press(glm::vec2 pixel) { return "press " + Pixels(pixel); }
    static std::string Move(glm::vec2 pixel) { return "move " + Pixels(pixel); }
    static std::string Pixels(glm::vec2 pixel) {
        // The cast cuts off any fraction, which loses nothing here because the pixels passed in
        // are already whole numbers.
        return std::to_string(static_cast<int>(pixel.x)) + " " + std::to_string(static_cast<int>(pixel.y));
    }

    /// The sideways rule: close the fraction slideSpeed * dt (at most 1) of the gap to the clamped target.
    float SlidTo(float x, float fingerTravel) const {
        // The target is clamped before the share is taken, so the limit slows the approach as well
        // as ending it. With k at 0.25, a runner at x 0 and a travel of 0.8 gives 0.2. The result
        // holds for one frame at the current frameTime.
        const float target = std::clamp(x + fingerTravel, MovementCtrl::MinX, MovementCtrl::MaxX);
        const float k = std::clamp(ctrl->slideSpeed * frameTime, 0.0f, 1.0f);
        return x + (target - x) * k;
    }

private:
    int savedWidth_ = 0;
    int savedHeight_ = 0;
};

struct SlideCase {
    float frameTime;
    float startX;
    float fingerUnits;  // how far right the finger travels on the ground in one step

    friend void PrintTo(const SlideCase& c, std::ostream* out) {
        *out << "dt " << c.frameTime << ", x " << c.startX << ", finger " << c.fingerUnits;
    }
};

class MovementCtrlSlide : public MovementCtrlTest, public ::testing::WithParamInterface<SlideCase> {};

TEST_P(MovementCtrlSlide, ClosesItsShareOfTheGapToTheFingersTravelWithinTheLimits) {
    const SlideCase& c = GetParam();
    frameTime = c.frameTime;
    PlacePlayer(c.startX);
    // The finger starts at 0.2 instead of 0 so that its travel differs from its position. For a
    // travel of 0.8 it ends near 1.0, and a runner steered by position instead of travel would aim
    // at the wrong x.
    const glm::vec2 from = PixelOver(0.2f);
    const glm::vec2 to = PixelOver(GroundX(from) + c.fingerUnits);
    const float travel = GroundX(to) - GroundX(from);
    // Both ends are rounded to whole pixels, so the real travel is only close to the one asked
    // for. From here on the test uses the measured travel, which allows the tight 1e-4 tolerance
    // below.
    ASSERT_NEAR(travel, c.fingerUnits, 0.02f);

    Step({Press(from)});
    ASSERT_FLOAT_EQ(PlayerPosition().x, c.startX) << "a press alone sets no sideways target";
    Step({Move(to)});

    const glm::vec3 position = PlayerPosition();
    EXPECT_NEAR(position.x, SlidTo(c.startX, travel), 1e-4f);
    EXPECT_FLOAT_EQ(position.y, PlayerY);
    // Both the press frame and the move frame carry the runner forward. At a frame time of 0.1 and
    // speed 4 that is 2 * 4 * 0.1 = 0.8.
    EXPECT_NEAR(position.z, 2.0f * ctrl->speed * frameTime, 1e-5f);
    const float target = std::clamp(c.startX + travel, MovementCtrl::MinX, MovementCtrl::MaxX);
    // Only the long frames get here. The check repeats the target without SlidTo's formula, so a
    // full step is also tested against the plain clamped sum.
    if (ctrl->slideSpeed * frameTime >= 1.0f) {
        EXPECT_NEAR(position.x, target, 1e-4f) << "k is 1: straight to the target";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MovementCtrlSlide,
                         ::testing::Values(SlideCase{1.0f / 60.0f, 0.0f, 0.8f}, SlideCase{0.1f, -0.5f, -0.9f},
                                           SlideCase{0.2f, 0.0f, -0.8f}, SlideCase{0.3f, 0.4f, 1.2f},
                                           // From 1.5 a unit to the right aims at 1.8, not 2.5.
                                           SlideCase{0.25f, 1.5f, 1.0f}, SlideCase{0.05f, 1.5f, 1.0f},
                                           SlideCase{0.05f, -1.5f, -1.0f}));

// The finger's place is unrelated to the runner's on purpose: a runner at 1.2 with a finger at
// -1.5 must not be drawn towards it.
struct HoldCase {
    float yawDegrees;
    float startX;
    float fingerX;  // where on the ground the finger rests

    friend void PrintTo(const HoldCase& c, std::ostream* out) {
        *out << "yaw " << c.yawDegrees << ", x " << c.startX << ", finger at " << c.fingerX;
    }
};

class MovementCtrlHold : public MovementCtrlTest, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(MovementCtrlHold, AStillFingerGoesStraightAlongLocalForwardAtSpeedWithoutDrift) {
    const HoldCase& c = GetParam();
    frameTime = 0.05f;
    PlacePlayer(c.startX);
    Player().SetEulerAngles({0.0f, c.yawDegrees, 0.0f});
    const glm::vec3 start = PlayerPosition();
    // Read once before the run, so that a turn during the run shows up as a departure from the
    // expected line.
    const glm::vec3 forward = Player().Forward();

    Step({Press(PixelOver(c.fingerX))});
    // Step has already run the press frame, which counts as frame 1, so the position is checked
    // before the next frame is run.
    for (int frame = 1; frame <= 12; ++frame) {
        // Measured from the start each time instead of from the previous frame, so small errors
        // add up and become visible. By frame 12 the runner has covered 4 * 0.05 * 12 = 2.4 units,
        // of which 1.2 are sideways at a yaw of 30 degrees.
        const glm::vec3 expected = start + forward * (ctrl->speed * frameTime * static_cast<float>(frame));
        const glm::vec3 position = PlayerPosition();
        ASSERT_NEAR(position.x, expected.x, 1e-4f) << "frame " << frame;
        ASSERT_NEAR(position.y, expected.y, 1e-5f) << "frame " << frame;
        ASSERT_NEAR(position.z, expected.z, 1e-4f) << "frame " << frame;
        Frames(1);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MovementCtrlHold,
                         ::testing::Values(HoldCase{0.0f, 1.2f, -1.5f}, HoldCase{30.0f, 0.0f, 1.0f},
                                           HoldCase{-45.0f, 0.5f, -2.0f}));

TEST_F(MovementCtrlTest, APressAndAReleaseInOneFrameLeaveItReleasedAfterRunThenIdle) {
    Step({Press(PixelOver(0.5f)), "release"});
    EXPECT_FALSE(ctrl->isMouseDown);
    EXPECT_FALSE(DataManager::isMouseDown);
    // Two triggers show that the press was handled and then undone by the release. Looking at the
    // final held flag alone could not tell this from a tap that was missed altogether.
    EXPECT_EQ(animator->TriggerCount(), 2);
    EXPECT_TRUE(animator->IsTriggerSet("run"));
    EXPECT_EQ(animator->LastTrigger(), "idle");

    const glm::vec3 before = PlayerPosition();
    Frames(5);
    EXPECT_EQ(PlayerPosition(), before) << "released: it stands still";
}

TEST_F(MovementCtrlTest, TheHeldFlagFollowsPressAndReleaseOnlyWhileTheLevelRuns) {
    const glm::vec2 pixel = PixelOver(0.0f);
    struct Action {
        const char* event;
        bool gameOver;
        bool held;     // expected afterwards, here and in DataManager
        int triggers;  // fired so far
    };
    // The rows run in order on one runner and each builds on the state left by the one before.
    // After the fourth row the flags stay true with no finger down, so the fifth press changes
    // nothing and the trigger count stays at 3.
    const Action actions[] = {
        {"press", false, true, 1}, {"release", false, false, 2},
        {"press", false, true, 3}, {"release", true, true, 3},  // the level is over: the release goes unseen
        {"press", true, true, 3},
    };
    for (const Action& action : actions) {
        SCOPED_TRACE(std::string(action.event) + (action.gameOver ? " after the game is over" : ""));
        if (action.gameOver)
            manager->EndRun();  // the rows that end the run come last: it is never resumed
        const glm::vec3 before = PlayerPosition();
        Step({std::string(action.event) == "press" ? Press(pixel) : std::string("release")});
        EXPECT_EQ(ctrl->isMouseDown, action.held);
        EXPECT_EQ(DataManager::isMouseDown, action.held);
        EXPECT_EQ(animator->TriggerCount(), action.triggers);
        if (action.gameOver) {
            EXPECT_EQ(PlayerPosition(), before) << "no movement once the level is over";
        } else {
            // Compares two booleans, so it fails both when a held runner stands still and when a
            // released one moves.
            EXPECT_EQ(PlayerPosition() != before, action.held) << "it moves while held";
        }
    }
}

TEST_F(MovementCtrlTest, APressSeenBeforeTheLevelStartsIsIgnoredUntilTheNextPress) {
    manager->isGameStarted = false;
    const glm::vec2 pixel = PixelOver(0.0f);
    const glm::vec3 start = PlayerPosition();
    Step({Press(pixel)});
    manager->isGameStarted = true;
    // The finger is still down from the early press and now slides with the level running. Neither
    // the hold nor the slide may start the runner; it takes a new press.
    Step({Move(PixelOver(1.0f))});
    Frames(5);
    EXPECT_EQ(PlayerPosition(), start);
    EXPECT_FALSE(ctrl->isMouseDown);
    EXPECT_FALSE(DataManager::isMouseDown);
    EXPECT_EQ(animator->TriggerCount(), 0);

    Step({"release"});
    Step({Press(pixel)});
    EXPECT_TRUE(ctrl->isMouseDown);
    EXPECT_TRUE(DataManager::isMouseDown);
    EXPECT_GT(PlayerPosition().z, start.z);
}

TEST_F(MovementCtrlTest, ARayThatMissesTheGroundCountsAsTheOrigin) {
    frameTime = 0.25f;  // k is 1: each step lands on its target
    const float startX = 0.3f;
    PlacePlayer(startX);
    const glm::vec2 miss = {715.0f, 640.0f};
    ASSERT_GT(std::abs(PlaneX(miss)), GroundHalfWidth) << "the pixel must lie off the ground strip";
    const glm::vec2 pixels[] = {miss, PixelOver(0.9f), miss, PixelOver(-1.0f)};

    // The loop keeps its own model of the runner and the finger. The press sets only the finger,
    // to 0. The finger at 0.9 then takes x from 0.3 to about 1.2, the miss brings it back to 0.3,
    // and the finger at -1.0 leaves it near -0.7.
    float x = startX;
    float finger = 0.0f;
    for (size_t i = 0; i < std::size(pixels); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        Step({i == 0 ? Press(pixels[i]) : Move(pixels[i])});
        const float ground = GroundX(pixels[i]);
        if (i > 0)
            x = SlidTo(x, ground - finger);
        finger = ground;
        ASSERT_NEAR(PlayerPosition().x, x, 1e-4f);
    }
    // Off the ground and back cancels out; the press off the ground made the origin the start.
    EXPECT_NEAR(x, startX + GroundX(pixels[3]), 1e-4f);
}

TEST_F(MovementCtrlTest, WithoutALevelControllerItStaysPutAndSaysSoOnce) {
    // Capturing starts before the component exists, so a message from its very first step is
    // counted too.
    engine::LogCapture log;
    engine::SceneObject& other = Make("Runner");
    other.GetTransform().SetPosition({0.0f, PlayerY, 0.0f});
    auto& lone = other.AddComponent<MovementCtrl>();
    lone.speed = 4.0f;
    lone.layerMask = LayerMask::Of({GroundLayer});
    // The controller goes before the new runner has had a frame, so that runner never finds one.
    // The pointer is cleared because its component is destroyed with the object.
    engine.DestroyImmediate(manager->Owner());
    manager = nullptr;

    Step({Press(PixelOver(0.0f))});
    // The further frames would bring more log lines if the message were repeated every frame.
    Frames(5);
    EXPECT_EQ(other.GetTransform().Position(), glm::vec3(0.0f, PlayerY, 0.0f));
    EXPECT_FALSE(lone.isMouseDown);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("no GameManager"));
}

TEST_F(MovementCtrlTest, SteeringAHeldFingerAllocatesNothing) {
    frameTime = 0.05f;
    // The whole script is built and parsed before counting starts, since strings and parsing
    // allocate. The press comes at 0.2 s and the moves follow every 0.05 s, one per frame, up to
    // 2.2 s.
    std::string script = "at 0.2 press " + Pixels(PixelOver(0.0f)) + "\n";
    for (int i = 1; i <= 40; ++i) {
        const float x = 1.5f * std::sin(0.3f * static_cast<float>(i));
        script += "at " + std::to_string(0.2 + 0.05 * i) + " move " + Pixels(PixelOver(x)) + "\n";
    }
    input.Play(engine::InputScript::Parse(script, "test.input"));
    Frames(10);  // pressed, and warmed up
    ASSERT_TRUE(ctrl->isMouseDown);

    const uint64_t before = engine::AllocationCounter::Count();
    const glm::vec3 from = PlayerPosition();
    // Ten frames of warm-up and these twenty end at about 1.5 s, well before the script's last
    // move, so the finger is moving throughout the measured stretch.
    Frames(20);
    EXPECT_EQ(engine::AllocationCounter::Count(), before);
    EXPECT_NE(PlayerPosition().x, from.x) << "it did steer meanwhile";
}

// Reading a field needs a reader that can look up objects. A layer list names none, so a lookup
// here is an error and throws.
class NoReferences final : public engine::FieldReader {
public:
    engine::SceneObject& FindObject(std::string_view) override { throw engine::FieldError("no objects"); }
    engine::SceneObject& FindTemplate(std::string_view) override { throw engine::FieldError("no templates"); }
};

// The layers are listed in ascending order, because the written mask is compared with them as a
// list. For rejected input they are not looked at.
struct MaskCase {
    const char* json;
    bool valid;
    std::vector<int> layers;

    friend void PrintTo(const MaskCase& c, std::ostream* out) { *out << c.json; }
};

class MovementCtrlLayerMask : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MovementCtrlLayerMask, SceneFilesGiveTheMaskAsALayerList) {
    const MaskCase& c = GetParam();
    // The registry knows MovementCtrl only after this call; without it Find has nothing to return.
    game::RegisterGameTypes();
    const engine::TypeInfo* type = engine::TypeRegistry::Find("MovementCtrl");
    ASSERT_NE(type, nullptr);
    const engine::FieldInfo* field = type->FindField("layerMask");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->typeName, "LayerMask");
    EXPECT_FALSE(field->isState);

    MovementCtrl ctrl;
    NoReferences references;
    const nlohmann::json json = nlohmann::json::parse(c.json);
    if (!c.valid) {
        EXPECT_THROW(field->read(&ctrl, json, references), engine::FieldError);
        return;
    }
    field->read(&ctrl, json, references);
    // Goes through all 32 layers instead of just the listed ones, so a layer set by mistake is
    // caught as well as a missing one.
    for (int layer = 0; layer < 32; ++layer) {
        const bool listed = std::find(c.layers.begin(), c.layers.end(), layer) != c.layers.end();
        EXPECT_EQ(ctrl.layerMask.Contains(layer), listed) << "layer " << layer;
    }
    EXPECT_EQ(field->write(&ctrl), nlohmann::json(c.layers)) << "written back as the sorted list";
}

// Layers 0 and 31 are the ends of the accepted range, and -1 and 32 lie just outside it. An empty
// list is valid and gives a mask with no layers, while a name or a bare number is refused.
INSTANTIATE_TEST_SUITE_P(Cases, MovementCtrlLayerMask,
                         ::testing::Values(MaskCase{"[8]", true, {8}}, MaskCase{"[9, 8]", true, {8, 9}},
                                           MaskCase{"[0, 31]", true, {0, 31}}, MaskCase{"[]", true, {}},
                                           MaskCase{"[32]", false, {}}, MaskCase{"[-1]", false, {}},
                                           MaskCase{"[\"Ground\"]", false, {}}, MaskCase{"256", false, {}}));

}  // namespace
