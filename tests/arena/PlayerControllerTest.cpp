#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "engine/cloth/Cloth.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Mathf.h"
#include "engine/core/Screen.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/arena/CameraFollow.h"
#include "game/arena/PlayerController.h"
#include "tests/arena/ArenaFixture.h"
#include "tests/support/GlmExpect.h"

namespace game {

/// Reads the character's private state.
class PlayerControllerProbe {
public:
    static glm::vec3 ExternalForce(const PlayerController& p) { return p.externalForce; }
    static glm::vec3 Velocity(const PlayerController& p) { return p.velocity; }
};

}  // namespace game

namespace {

using namespace engine;
using namespace game;
using testing_support::ExpectNear;

// Drops the height and puts z in the second component, so the result compares directly with an
// input pair of horizontal and vertical axis.
glm::vec2 Horizontal(glm::vec3 v) {
    return {v.x, v.z};
}

class PlayerControllerTest : public testing_support::ArenaFixture {
protected:
    PlayerControllerTest() {
        Floor();
        SceneObject& character = Make("Player", {0.0f, 1.0f, 0.0f});
        character.SetTag("Player");
        body = &character.AddComponent<Rigidbody>();
        // Tilting is frozen and yaw is left free, because the character must stay upright but
        // still turn to face its way. Death is later recognised by these constraints being lifted.
        body->constraints = RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ;
        CapsuleCollider& shape = character.AddComponent<CapsuleCollider>();
        shape.radius = 0.4f;
        shape.height = 2.0f;
        SceneObject& capeObject = Make("Cape", {0.0f, 1.8f, -0.4f}, &character.GetTransform());
        cape = &capeObject.AddComponent<Cloth>();
        // Starts at a value other than zero so that the test of the fatal hit can see it being
        // cleared.
        cape->randomAcceleration = {1.0f, 1.0f, 1.0f};
        capeColliders = &Make("CapeColliders", {0.0f, 1.0f, 0.0f}, &character.GetTransform());
        player = &character.AddComponent<PlayerController>();
        player->cape = cape;
        player->capeCollidersHolder = capeColliders;
        player->colEffect = effect;
        Frames(1);  // started
    }

    // The test shares ownership with the player, so the effect can still be read after the
    // character is destroyed.
    std::shared_ptr<ScreenCol> effect = std::make_shared<ScreenCol>();
    Rigidbody* body = nullptr;
    Cloth* cape = nullptr;
    SceneObject* capeColliders = nullptr;
    PlayerController* player = nullptr;
};

// Without limiting the input vector, (1, 1) would walk at about 1.41 times the speed of (1, 0).
// The first row is straight and sets the speed the others are held to.
TEST_F(PlayerControllerTest, DiagonalInputIsNoFasterThanStraight) {
    struct Case {
        float h;
        float v;
    };
    // Measured from the distance walked in a second of full speed (the floor's friction takes a little
    // off each step's set velocity, the same for every direction).
    float straight = 0.0f;
    for (const Case row : {Case{1.0f, 0.0f}, Case{1.0f, 1.0f}, Case{-1.0f, 1.0f}, Case{0.0f, -1.0f}}) {
        Axes(row.h, row.v);
        // This first second lets the character leave the previous direction and reach full speed,
        // so that the second one measures steady walking.
        Simulate(1.0f);
        const glm::vec3 from = body->Position();
        Simulate(1.0f);
        const glm::vec3 walked = body->Position() - from;
        const float speed = glm::length(Horizontal(walked));
        if (straight == 0.0f)
            straight = speed;
        EXPECT_NEAR(speed, straight, 0.01f) << row.h << ", " << row.v;
        EXPECT_NEAR(speed, player->moveSpeed, 0.1f);
        EXPECT_GT(glm::dot(glm::normalize(Horizontal(walked)), glm::normalize(glm::vec2(row.h, row.v))),
                  0.999f);
    }
}

// The facing is taken from the velocity that stands when the frame begins, so it lags the input by
// one frame. Once set, it is kept when the input stops, and the body turns towards it gradually,
// hence the loose limit of 0.8 on the dot product.
TEST_F(PlayerControllerTest, TheFirstFrameOfInputFromRestFacesNowhereThenFollowsTheVelocity) {
    Axes(1.0f, 0.0f);
    Frames(1);
    EXPECT_EQ(player->FaceDir(), glm::vec3(0.0f)) << "the velocity was still zero";
    Frames(1);
    ExpectNear(player->FaceDir(), {1.0f, 0.0f, 0.0f}, 1e-5f);
    Axes(0.0f, 0.0f);
    Simulate(1.0f);
    ExpectNear(player->FaceDir(), {1.0f, 0.0f, 0.0f}, 1e-5f, "no input keeps the facing");
    // The body has turned towards +x (yaw 90 degrees) at the turn rate.
    EXPECT_GT(glm::dot(body->Rotation() * glm::vec3(0, 0, 1), glm::vec3(1, 0, 0)), 0.8f);
}

// Half a second of walking sets the facing to -z but may not finish the turn. Space then stops the
// walking, while the turn and the knockback go on, which is why the rotation is checked last.
TEST_F(PlayerControllerTest, HoldingSpaceStandsButStillTurnsAndTakesKnockback) {
    Axes(0.0f, -1.0f);
    Simulate(0.5f);
    Key(KeyCode::Space, true);
    Frames(2);
    EXPECT_NEAR(glm::length(Horizontal(body->Velocity())), 0.0f, 1e-3f);
    player->GhostHit({4.0f, 0.0f, 0.0f});
    Frames(1);
    EXPECT_GT(body->Velocity().x, 3.0f) << "knockback moves a standing character";
    Simulate(2.0f);
    EXPECT_GT(glm::dot(body->Rotation() * glm::vec3(0, 0, 1), glm::vec3(0, 0, -1)), 0.9f)
        << "it turned to face -z";
}

// From 10 the force goes to 9, 8.1, 7.29, 6.561 and 5.9049. This holds per physics step, so the
// frame time is matched to the step for one decay a frame. The flash falls from 0.5 to 0.3 in the
// same five frames.
TEST_F(PlayerControllerTest, KnockbackKeepsNinetyPercentPerStep) {
    frameTime = 0.02f;  // one physics step per frame
    player->GhostHit({10.0f, 0.0f, 0.0f});
    for (int step = 1; step <= 5; ++step) {
        Frames(1);
        EXPECT_NEAR(PlayerControllerProbe::ExternalForce(*player).x,
                    10.0f * std::pow(0.9f, static_cast<float>(step)), 1e-4f);
    }
    EXPECT_FLOAT_EQ(effect->red, 0.5f - 2.0f * 0.02f * 5.0f) << "the flash fades by 2 per second";
}

// Two hits cost a life and flash the screen but leave the body upright. The third frees its
// rotation, switches off the cape's colliders and ends control by input.
TEST_F(PlayerControllerTest, TheThirdHitKillsAndTheScreenFadesToGrey) {
    for (int hit = 1; hit <= 2; ++hit) {
        player->GhostHit({0.0f, 0.0f, 1.0f});
        EXPECT_EQ(player->LivesRemaining(), 3 - hit);
        EXPECT_FLOAT_EQ(effect->red, 0.5f);
        EXPECT_NE(body->constraints, RigidbodyConstraints::None);
        EXPECT_TRUE(capeColliders->ActiveSelf());
        // Gives the flash time to fade, so that finding 0.5 after the next hit proves it was set
        // anew.
        Frames(10);
    }
    player->GhostHit({0.0f, 0.0f, 2.0f});
    EXPECT_EQ(player->LivesRemaining(), 0);
    EXPECT_EQ(body->constraints, RigidbodyConstraints::None);
    EXPECT_FALSE(capeColliders->ActiveSelf());
    EXPECT_EQ(cape->randomAcceleration, glm::vec3(0.0f));
    EXPECT_GT(glm::length(body->AngularVelocity()), 0.0f) << "the body tumbles";
    Axes(1.0f, 0.0f);
    Simulate(0.5f);
    // The grey rises by about one per second: near 0.5 after half a second, and capped at 1 after
    // 1.1 seconds.
    EXPECT_NEAR(effect->greyScale, 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(effect->red, 0.5f) << "the fatal flash stays under the grey";
    EXPECT_EQ(PlayerControllerProbe::Velocity(*player), glm::vec3(0.0f)) << "input no longer moves it";
    Simulate(0.6f);
    EXPECT_FLOAT_EQ(effect->greyScale, 1.0f);
}

TEST_F(PlayerControllerTest, TheTintIsClearedWhenTheCharacterGoes) {
    // Three hits within one frame are enough to kill, as no waiting time separates them. The zero
    // vector keeps knockback out of the test.
    for (int hit = 0; hit < 3; ++hit)
        player->GhostHit(glm::vec3(0.0f));
    Simulate(0.5f);
    ASSERT_GT(effect->greyScale, 0.0f);
    // player and body belong to the destroyed object and must not be used from here on. The checks
    // below read the effect alone.
    DestroyImmediate(player->Owner());
    EXPECT_EQ(effect->red, 0.0f);
    EXPECT_EQ(effect->greyScale, 0.0f);
}

TEST_F(PlayerControllerTest, RunningIntoBodiesPushesThemUnlessTheyIgnoreForce) {
    struct Box {
        const char* tag;
        bool tossed;
    };
    for (const Box row : {Box{"Untagged", true}, Box{"IgnoreForce", false}}) {
        SceneObject& box = Make("Box", {2.0f, 0.5f, 0.0f});
        box.SetTag(row.tag);
        box.AddComponent<BoxCollider>();
        box.AddComponent<Rigidbody>().mass = 1.0f;
        // Puts the character back at the start at rest, since the previous row left it further
        // along x.
        body->SetPosition({0.0f, 1.0f, 0.0f});
        body->SetVelocity(glm::vec3(0.0f));
        Axes(1.0f, 0.0f);
        float highest = 0.0f;
        // Tracks the highest point over the whole run, because a tossed box may have landed again
        // by the last frame.
        for (int frame = 0; frame < 60; ++frame) {
            Frames(1);
            highest = std::max(highest, box.GetTransform().Position().y);
        }
        // The push is 5 × (forward + 1.25 up): a tossed box flies well above its resting height.
        EXPECT_EQ(highest > 1.2f, row.tossed) << row.tag << " rose to " << highest;
        EXPECT_GT(box.GetTransform().Position().x, 2.1f) << row.tag << ": walked into, it moved";
        Axes(0.0f, 0.0f);
        // Removes the box before the next row, so that one row's box cannot get in the way of the
        // other's.
        DestroyImmediate(box);
        Frames(1);
    }
}

}  // namespace

namespace {

using namespace engine;

// With no gravity and no floor there is no friction or fall to disturb the velocity. At 0.02 s a
// frame, a dash of 0.2 s lasts 10 frames and the cooldown of 0.5 s lasts 25.
class PlayerDash : public testing_support::ArenaFixture {
protected:
    PlayerDash() {
        SceneObject& character = Make("Player", {0.0f, 1.0f, 0.0f});
        body = &character.AddComponent<Rigidbody>();
        body->useGravity = false;
        character.AddComponent<CapsuleCollider>();
        SceneObject& capeObject = Make("Cape", {0.0f, 1.8f, -0.4f}, &character.GetTransform());
        player = &character.AddComponent<PlayerController>();
        player->cape = capeObject.AddComponent<Cloth>();
        player->capeCollidersHolder = Make("CapeColliders", glm::vec3(0.0f), &character.GetTransform());
        player->colEffect = std::make_shared<ScreenCol>();
        player->dashDuration = 0.2f;
        player->dashSpeed = 12.0f;
        player->dashCooldown = 0.5f;
        frameTime = 0.02f;
        Frames(1);
        Axes(1.0f, 0.0f);
        Frames(5);  // walking along +x: the facing follows
    }
    Rigidbody* body = nullptr;
    PlayerController* player = nullptr;
};

// The first dash takes the pressed frame and nine more. The second press comes in frame 13, 0.26 s
// after the dash began, so it is refused whether the cooldown counts from the start or the end of
// the dash. It is not remembered either: a new press is needed after the wait.
TEST_F(PlayerDash, TheDashKeyDrivesTheFacingAtDashSpeedThenCoolsDown) {
    Key(PlayerController::DashKey, true);
    Frames(1);
    EXPECT_NEAR(PlayerControllerProbe::Velocity(*player).x, 12.0f, 1e-4f) << "a dash drives its own frame";
    Key(PlayerController::DashKey, false);
    Frames(9);  // 0.2 s of dash in all
    EXPECT_NEAR(PlayerControllerProbe::Velocity(*player).x, 12.0f, 1e-4f);
    Frames(2);
    EXPECT_LT(PlayerControllerProbe::Velocity(*player).x, 12.0f) << "the dash has ended";
    Key(PlayerController::DashKey, true);
    Frames(1);
    Key(PlayerController::DashKey, false);
    EXPECT_LT(PlayerControllerProbe::Velocity(*player).x, 12.0f) << "still cooling down";
    Frames(30);  // past the cooldown
    Key(PlayerController::DashKey, true);
    Frames(1);
    EXPECT_NEAR(PlayerControllerProbe::Velocity(*player).x, 12.0f, 1e-4f);
}

}  // namespace

namespace {

using namespace engine;

/// The follow camera over the standing character, on a screen of a given size: where it comes to rest,
/// read through the camera's own rays, so that what is checked is what the player sees.
class CameraFollowRest : public PlayerControllerTest {
protected:
    struct Setup {
        int width = 720;
        int height = 1280;
        float angle = 0.0f;  // 0: the scene looks straight down
        float cameraHeight = 9.0f;
        float viewRadius = 0.0f;
        glm::vec2 arenaHalfSize{0.0f};
        float topInset = 0.0f;
    };

    ~CameraFollowRest() override { Screen::SetSize(savedWidth, savedHeight); }

    /// A camera that starts at the character's first place; the character is then moved to `at` (on the
    /// floor, x and z) and the camera given three seconds to follow and settle.
    Transform& RestingCamera(const Setup& setup, glm::vec2 at) {
        Screen::SetSize(setup.width, setup.height);
        SceneObject& object = Make("Main Camera", {0.0f, 20.0f, 0.0f});
        object.SetTag("MainCamera");
        object.GetTransform().SetEulerAngles({90.0f, 0.0f, 0.0f});
        camera = &object.AddComponent<Camera>();
        CameraFollow& follow = object.AddComponent<CameraFollow>();
        follow.player = player;
        follow.height = setup.cameraHeight;
        follow.smoothTime = 0.3f;
        follow.angle = setup.angle;
        follow.viewRadius = setup.viewRadius;
        follow.arenaHalfSize = setup.arenaHalfSize;
        follow.topInset = setup.topInset;
        Frames(1);
        body->SetPosition({at.x, 1.0f, at.y});
        body->SetVelocity(glm::vec3(0.0f));
        Simulate(3.0f);
        return object.GetTransform();
    }

    /// Where the ray through a screen point (as fractions of the width and height from the bottom-left)
    /// meets the floor.
    glm::vec3 FloorSeenAt(float x, float y) const {
        const Ray ray = camera->ScreenPointToRay(
            glm::vec2(x * static_cast<float>(Screen::Width()), y * static_cast<float>(Screen::Height())));
        return ray.GetPoint(-ray.origin.y / ray.direction.y);
    }

    glm::vec3 FloorUnderTheCharacter() const { return {body->Position().x, 0.0f, body->Position().z}; }

    Camera* camera = nullptr;
    int savedWidth = Screen::Width();
    int savedHeight = Screen::Height();
};

TEST_F(CameraFollowRest, ComesToRestWithTheCharacterAtTheMiddleOfTheView) {
    struct Row {
        const char* name;
        Setup setup;
    };
    const Row rows[] = {
        {"looking straight down", {.angle = 0.0f, .cameraHeight = 11.0f}},
        {"tilted, portrait", {.angle = 65.0f}},
        {"tilted, landscape", {.width = 1280, .height = 720, .angle = 40.0f, .cameraHeight = 6.0f}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Transform& view = RestingCamera(row.setup, {2.5f, -4.0f});
        ASSERT_NEAR(body->Position().x, 2.5f, 0.01f) << "the character stands where it was put";
        ExpectNear(FloorSeenAt(0.5f, 0.5f), FloorUnderTheCharacter(), 1e-3f, row.name);
        EXPECT_NEAR(view.Position().y, row.setup.cameraHeight, 1e-3f);
        if (row.setup.angle > 0.0f) {
            EXPECT_NEAR(view.EulerAngles().x, row.setup.angle, 1e-3f);
        }
        const glm::vec3 rested = view.Position();
        Simulate(0.5f);
        ExpectNear(view.Position(), rested, 1e-4f, "at rest it stays");
        DestroyImmediate(view.Owner());
    }
}

TEST_F(CameraFollowRest, ClimbsUntilTheViewRadiusShowsAcrossTheShorterSide) {
    // A low camera height: the radius decides. Portrait: the floor beside the character to the left and
    // right edges; landscape (straight down): to the bottom and top edges.
    const Setup portrait{.angle = 65.0f, .cameraHeight = 2.0f, .viewRadius = 3.6f};
    const Transform& tall = RestingCamera(portrait, {1.0f, 1.0f});
    EXPECT_GT(tall.Position().y, 2.5f);
    EXPECT_NEAR(glm::distance(FloorSeenAt(0.0f, 0.5f), FloorUnderTheCharacter()), 3.6f, 1e-3f);
    EXPECT_NEAR(glm::distance(FloorSeenAt(1.0f, 0.5f), FloorUnderTheCharacter()), 3.6f, 1e-3f);
    DestroyImmediate(tall.Owner());

    const Setup landscape{.width = 1280, .height = 720, .cameraHeight = 2.0f, .viewRadius = 3.6f};
    const Transform& wide = RestingCamera(landscape, {1.0f, 1.0f});
    EXPECT_GT(wide.Position().y, 2.5f);
    EXPECT_NEAR(glm::distance(FloorSeenAt(0.5f, 0.0f), FloorUnderTheCharacter()), 3.6f, 1e-3f);
    EXPECT_NEAR(glm::distance(FloorSeenAt(0.5f, 1.0f), FloorUnderTheCharacter()), 3.6f, 1e-3f);
    EXPECT_GT(glm::distance(FloorSeenAt(0.0f, 0.5f), FloorUnderTheCharacter()), 3.6f + 1.0f);
}

TEST_F(CameraFollowRest, NearAWallTheViewEndsAtTheWall) {
    // The arena's own values: 6.45 to the walls' outer faces, the HUD over the top 14 % of the screen.
    const Setup arena{.angle = 65.0f, .viewRadius = 3.6f, .arenaHalfSize = {6.45f, 6.45f}, .topInset = 0.14f};
    struct Row {
        const char* name;
        glm::vec2 at;
        glm::vec2 edge;  // the screen point whose floor lies on the wall
        int axis;        // 0: x, 2: z
        float wall;
    };
    const Row rows[] = {
        {"right", {6.0f, 0.0f}, {1.0f, 0.5f}, 0, 6.45f},
        {"left", {-6.0f, 0.0f}, {0.0f, 0.5f}, 0, -6.45f},
        {"far, below the HUD", {0.0f, 6.0f}, {0.5f, 0.86f}, 2, 6.45f},
        {"near", {0.0f, -6.0f}, {0.5f, 0.0f}, 2, -6.45f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Transform& view = RestingCamera(arena, row.at);
        EXPECT_NEAR(FloorSeenAt(row.edge.x, row.edge.y)[row.axis], row.wall, 2e-3f);
        // Held back from the wall: the character is off the middle, towards the wall.
        EXPECT_GT(std::abs(FloorUnderTheCharacter()[row.axis]),
                  std::abs(FloorSeenAt(0.5f, 0.5f)[row.axis]) + 0.5f);
        DestroyImmediate(view.Owner());
    }

    // An arena smaller than the view: the camera comes down until it spans the arena, centred on it,
    // and across a free axis it still follows. Across: the side edges; in depth (tilted): the bottom
    // edge and the top one, less the HUD's band.
    struct Small {
        const char* name;
        Setup setup;
        glm::vec2 low;
        glm::vec2 high;
        int axis;
        int free;
    };
    const Small small[] = {
        {"narrow", {.cameraHeight = 11.0f, .arenaHalfSize = {2.0f, 0.0f}}, {0.0f, 0.5f}, {1.0f, 0.5f}, 0, 2},
        {"shallow, tilted",
         {.angle = 65.0f, .cameraHeight = 11.0f, .arenaHalfSize = {0.0f, 2.0f}, .topInset = 0.14f},
         {0.5f, 0.0f},
         {0.5f, 0.86f},
         2,
         0},
    };
    for (const Small& row : small) {
        SCOPED_TRACE(row.name);
        const Transform& view = RestingCamera(row.setup, {1.5f, 1.0f});
        EXPECT_LT(view.Position().y, 11.0f);
        EXPECT_NEAR(FloorSeenAt(row.low.x, row.low.y)[row.axis], -2.0f, 2e-3f);
        EXPECT_NEAR(FloorSeenAt(row.high.x, row.high.y)[row.axis], 2.0f, 2e-3f);
        EXPECT_NEAR(FloorSeenAt(0.5f, 0.5f)[row.free], FloorUnderTheCharacter()[row.free], 1e-3f);
        DestroyImmediate(view.Owner());
    }
}

}  // namespace
