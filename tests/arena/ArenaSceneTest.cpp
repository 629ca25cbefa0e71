/*
 * Plays the loaded arena with scripted keys and touches, then checks what came of it in the scene,
 * the HUD, the sound and the saved settings. Each test gets a fresh context from the fixture,
 * queues input, runs frames up to a moment on the game clock and reads the components. Times in
 * scripts and in RunUntil are absolute, so they have to rise through a test. The fixture also
 * fails a test during which anything was logged.
 */
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/EngineTypes.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderLists.h"
#include "engine/render/RenderStats.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/ResourceStore.h"
#include "engine/services/SavedSettings.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/GameRegistry.h"
#include "game/arena/PlayerController.h"
#include "game/arena/VacuumHead.h"
#include "game/sound/GameSound.h"
#include "tests/arena/ArenaSceneFixture.h"

namespace {

using namespace engine;
using namespace game;

using ArenaSceneTest = testing_support::ArenaSceneFixture;

// The test does not seed again between the two loads, so the floor has to come out equal without
// the random sequence being restarted here.
TEST_F(ArenaSceneTest, TheFloorIsTheSameOnEveryLoad) {
    RunUntil(0.1);
    const Transform& holder = Object("Floor/Holder").GetTransform();
    // Guards against an empty floor, for which the comparison below would pass without checking a
    // thing.
    ASSERT_GT(holder.ChildCount(), 10u);
    std::vector<glm::vec3> first;
    // Position and scale are added into one vector, so a change in either one alone shows up. The
    // values are copied because the holder belongs to the scene that the next load replaces.
    for (size_t i = 0; i < holder.ChildCount(); ++i)
        first.push_back(holder.Child(i).Position() + holder.Child(i).LocalScale());
    // Index 2 is the arena, the same scene that SetUp resolved by name.
    scenes->LoadNow(2);
    RunUntil(0.2);
    const Transform& again = Object("Floor/Holder").GetTransform();
    ASSERT_EQ(again.ChildCount(), first.size());
    // Compared exactly and in child order, without a tolerance: the same tiles must be made in the
    // same sequence.
    for (size_t i = 0; i < again.ChildCount(); ++i)
        EXPECT_EQ(again.Child(i).Position() + again.Child(i).LocalScale(), first[i]);
}

TEST_F(ArenaSceneTest, WalkingIntoABoxMovesItAndTheVacuumSucksItUp) {
    // Box 0 stands ahead and to the right of the character: walk up to it, then face it and suck.
    SceneObject& box = Object("Loose/Box 0");
    const glm::vec3 start = box.GetTransform().Position();
    // Both keys go down at 0.2 and w comes up at 0.7, so the walk is diagonal for half a second
    // and then straight to the right. D stays down until the next script lifts it at 1.7.
    Play("at 0.2 keydown d\nat 0.2 keydown w\nat 0.7 keyup w\n");
    RunUntil(1.6);
    const glm::vec3 pushed = box.GetTransform().Position();
    EXPECT_GT(glm::distance(pushed, start), 0.3f) << "the box was walked into";
    ASSERT_TRUE(box.ActiveInHierarchy()) << "walking into it does not suck it up";

    const PlayerController& player = *Object("Player").GetComponent<PlayerController>();
    const VacuumHead& head = *Object("Player/VacuumHead").GetComponent<VacuumHead>();
    const Transform& mouth = Object("Player/VacuumHead/Mouth").GetTransform();
    Play("at 1.7 keyup d\nat 1.7 keydown space\n");
    // Just past the key press at 1.7, so the distance taken next is from about where the pull
    // begins.
    RunUntil(1.75);
    const float before = glm::distance(box.GetTransform().Position(), mouth.Position());
    float last = before;
    // The clock limit ends the loop if the box is never taken; the assertion after it then reports
    // the distances.
    while (box.ActiveInHierarchy() && Time::GameClock() < 3.5) {
        // Measured before the frame runs, so on leaving the loop it holds the distance just before
        // the frame that took the box.
        last = glm::distance(box.GetTransform().Position(), mouth.Position());
        engine->Frame(FrameTime);
    }
    ASSERT_FALSE(box.ActiveInHierarchy()) << "still out at " << last << " from the mouth, from " << before;
    EXPECT_TRUE(head.InGhostEatingMode());
    // Taken at the nozzle: its centre about its half size plus the nozzle's from the mouth.
    EXPECT_LT(last, 1.2f) << "drawn into the mouth from " << before;
    // At least one, since other loose objects may have gone in along with this box.
    EXPECT_GE(head.SwallowedCount(), 1);

    // Gone: not drawn, and no longer a body that anything can touch or find.
    const glm::vec3 where = box.GetTransform().Position();
    // Checked for null first, because a null pointer would not be found in the draw list and the
    // next check would pass for the wrong reason.
    const MeshRenderer* crate = box.GetComponent<MeshRenderer>();
    ASSERT_NE(crate, nullptr);
    const auto& drawn = RenderLists::MeshRenderers();
    EXPECT_EQ(std::find(drawn.begin(), drawn.end(), crate), drawn.end());
    std::vector<Collider*> near;
    Physics::OverlapSphere(where, 0.5f, near);
    // Other colliders may well lie within the radius, so the test is on the owner and not on the
    // list being empty.
    for (const Collider* collider : near)
        EXPECT_NE(&collider->Owner(), &box) << "its collider is still in the physics world";
    // Space is still held, as no script lifts it, so the box must stay put with the suction on.
    RunUntil(4.0);
    EXPECT_EQ(box.GetTransform().Position(), where) << "nothing moves it any more";
    EXPECT_FALSE(box.ActiveInHierarchy());
    // The suction reaches the character and the vacuum's body too, but only loose objects go in.
    EXPECT_TRUE(Object("Player").ActiveInHierarchy());
    EXPECT_TRUE(Object("VacuumBody").ActiveInHierarchy());
    EXPECT_EQ(player.LivesRemaining(), 3);
}

TEST_F(ArenaSceneTest, AGhostHitCostsALifeThatTheHudShows) {
    RunUntil(0.2);
    // Looks the icons up anew on each call, so the same lambda serves before and after the hit.
    auto shown = [&] {
        int icons = 0;
        for (int i = 0; i < 3; ++i)
            icons += Object("Canvas/Lives/Life " + std::to_string(i)).ActiveSelf() ? 1 : 0;
        return icons;
    };
    EXPECT_EQ(shown(), 3);
    PlayerController& player = *Object("Player").GetComponent<PlayerController>();
    // The count so far is kept and the check is on the difference, so sounds started earlier do
    // not matter.
    const int hits = Audio::Started("hit");
    // Calls the hit directly, so the test need not wait for a ghost to arrive.
    player.GhostHit({2.0f, 0.0f, 0.0f});
    RunUntil(0.3);
    EXPECT_EQ(shown(), 2) << "a heart goes";
    EXPECT_FALSE(Object("Canvas/Lives/Life 2").ActiveSelf()) << "the last one first";
    // Any red at all passes, so the check does not depend on the flash's exact strength a tenth of
    // a second later.
    EXPECT_GT(player.colEffect->red, 0.0f) << "the screen flashes red";
    EXPECT_EQ(Audio::Started("hit"), hits + 1) << "and the hit is heard";
}

TEST_F(ArenaSceneTest, TheSoundButtonShowsItsStateAndATapMutesAndSavesIt) {
    SavedSettings::Close();  // a store in memory, so that no other test starts muted
    Audio::Reset();
    RunUntil(0.1);
    const Text& label = *Object("Canvas/Sound Button/Label").GetComponent<Text>();
    EXPECT_EQ(label.text, "SOUND ON");
    const auto corners = Object("Canvas/Sound Button").GetComponent<RectTransform>()->WorldCorners();
    // Corners 0 and 2 are diagonally opposite, so their mean is the middle: (10, 20) and (50, 40)
    // give (30, 30).
    const glm::vec2 centre = (glm::vec2(corners[0]) + glm::vec2(corners[2])) * 0.5f;
    // The script counts y from the top while the corners count from the bottom. On this
    // 640-pixel-high screen a centre at y = 600 is pressed at 40.
    Play("at 0.2 press " + std::to_string(centre.x) + " " +
         std::to_string(static_cast<float>(Screen::Height()) - centre.y) + "\nat 0.25 release\n");
    RunUntil(0.3);
    EXPECT_TRUE(Audio::Muted());
    EXPECT_EQ(label.text, "SOUND OFF");
    EXPECT_EQ(SavedSettings::GetInt(GameSound::MutedKey), 1);
    // Drops the muted state again, both the stored one and the live one, so that the next test in
    // the process starts with sound.
    SavedSettings::Close();
    Audio::Reset();
}

TEST_F(ArenaSceneTest, AFingerThatGoesDownOnAButtonIsNoStickWhereverItMoves) {
    RunUntil(0.1);
    auto topLeft = [](glm::vec2 screen) {
        return glm::vec2(screen.x, static_cast<float>(Screen::Height()) - screen.y);
    };
    SceneObject& character = Object("Player");
    const glm::vec3 start = character.GetTransform().Position();
    const auto corners = Object("Canvas/Sound Button").GetComponent<RectTransform>()->WorldCorners();
    const glm::vec2 centre = (glm::vec2(corners[0]) + glm::vec2(corners[2])) * 0.5f;
    // UI coordinates grow upwards, so subtracting 250 moves the finger down the screen.
    const glm::vec2 below = centre - glm::vec2(0.0f, 250.0f);
    input->Queue(InputEvent::Finger(1, TouchPhase::Began, topLeft(centre)));
    // Frames run between Began and Moved, so the press is handled on the button before the finger
    // leaves it.
    RunUntil(0.15);
    input->Queue(InputEvent::Finger(1, TouchPhase::Moved, topLeft(below)));
    RunUntil(1.0);
    // A hidden knob, a zero axis and a character that has not moved show from three sides that the
    // drag was not taken as a stick.
    EXPECT_FALSE(Object("Canvas").GetTransform().Find("Knob")->Owner().ActiveSelf());
    EXPECT_EQ(input->AxisRaw(InputAxis::Vertical), 0.0f);
    EXPECT_LT(glm::distance(character.GetTransform().Position(), start), 0.05f);
    // Finger 1 has to be lifted before the same id can begin a new touch below.
    input->Queue(InputEvent::Finger(1, TouchPhase::Ended, topLeft(below)));
    RunUntil(1.1);

    // The same drag begun off the button steers.
    input->Queue(InputEvent::Finger(1, TouchPhase::Began, topLeft(centre - glm::vec2(0.0f, 60.0f))));
    RunUntil(1.15);
    // From 60 to 250 pixels below the button is a drag of 190 downwards, hence the negative
    // vertical axis.
    input->Queue(InputEvent::Finger(1, TouchPhase::Moved, topLeft(below)));
    RunUntil(1.3);
    EXPECT_TRUE(Object("Canvas").GetTransform().Find("Knob")->Owner().ActiveSelf());
    EXPECT_LT(input->AxisRaw(InputAxis::Vertical), -0.5f);
}

TEST_F(ArenaSceneTest, OnATouchScreenAStickWalksAndTheHoldButtonSwingsTheHead) {
    RunUntil(0.1);
    // Input counts pixels from the top-left; the UI from the bottom-left.
    auto topLeft = [](glm::vec2 screen) {
        return glm::vec2(screen.x, static_cast<float>(Screen::Height()) - screen.y);
    };
    SceneObject& character = Object("Player");
    const glm::vec3 start = character.GetTransform().Position();
    const glm::vec2 down{100.0f, 300.0f};
    input->Queue(InputEvent::Finger(1, TouchPhase::Began, topLeft(down)));
    RunUntil(0.15);
    // Ends at x = 400, beyond the 360-pixel width, so the stick is pushed well to the right.
    input->Queue(InputEvent::Finger(1, TouchPhase::Moved, topLeft(down + glm::vec2(300.0f, 0.0f))));
    RunUntil(1.2);
    const glm::vec3 walked = character.GetTransform().Position() - start;
    EXPECT_GT(walked.x, 1.5f) << "a full push to the right walks right";
    EXPECT_NEAR(walked.z, 0.0f, 0.3f);
    EXPECT_TRUE(Object("Canvas").GetTransform().Find("Knob")->Owner().ActiveSelf());

    const RectTransform& hold = *Object("Canvas/Hold").GetComponent<RectTransform>();
    const auto corners = hold.WorldCorners();
    const glm::vec2 centre = (glm::vec2(corners[0]) + glm::vec2(corners[2])) * 0.5f;
    // A second finger id, so that finger 1 goes on pushing the stick: the character has to stand
    // in spite of it.
    input->Queue(InputEvent::Finger(2, TouchPhase::Began, topLeft(centre)));
    RunUntil(1.5);
    const VacuumHead& head = *Object("Player/VacuumHead").GetComponent<VacuumHead>();
    EXPECT_TRUE(head.InGhostEatingMode());
    // Taken 0.3 s after the button goes down, so that slowing to a stop does not count as
    // movement.
    const glm::vec3 standing = character.GetTransform().Position();
    RunUntil(1.8);
    EXPECT_LT(glm::distance(character.GetTransform().Position(), standing), 0.05f)
        << "it stands while space is held";

    input->Queue(InputEvent::Finger(2, TouchPhase::Ended, topLeft(centre)));
    input->Queue(InputEvent::Finger(1, TouchPhase::Ended, topLeft(down)));
    // Half a second for the head to swing back and the character to come to rest before its
    // position is taken.
    RunUntil(2.3);
    EXPECT_TRUE(head.InDustMode());
    EXPECT_FALSE(Object("Canvas").GetTransform().Find("Knob")->Owner().ActiveSelf());
    const glm::vec3 stopped = character.GetTransform().Position();
    RunUntil(2.6);
    EXPECT_LT(glm::distance(character.GetTransform().Position(), stopped), 0.05f) << "letting go stops it";
}

}  // namespace
