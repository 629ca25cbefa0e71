// The arena's round as a player meets it: won when the floor is clean, lost at no lives, the panel's
// figures, the round stopping at the death, and ghosts seen before they hit.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/KeyCode.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/arena/ArenaRound.h"
#include "game/arena/DustManager.h"
#include "game/arena/Ghost.h"
#include "game/arena/GhostMarkers.h"
#include "game/arena/PlayerController.h"
#include "game/arena/Vacuum.h"
#include "game/autoplay/ArenaBot.h"
#include "tests/arena/ArenaSceneFixture.h"

namespace {

using namespace engine;
using namespace game;

class ArenaRoundTest : public testing_support::ArenaSceneFixture {
protected:
    void SetUp() override {
        ArenaSceneFixture::SetUp();
        // Nothing here reads a pixel: the camera places and projects but draws nothing, which is what
        // an arena frame costs on a software rasterizer.
        Object("Main Camera").GetComponent<Camera>()->SetEnabled(false);
    }

    ArenaRound& Round() { return *Object("Round").GetComponent<ArenaRound>(); }
    PlayerController& Player() { return *Object("Player").GetComponent<PlayerController>(); }
    std::string Label(const std::string& path) { return Object(path).GetComponent<Text>()->text; }
    /// Walks east through the drifts by the wall, swallowing dust, until `seconds`.
    void SweepUntil(double seconds) {
        Play("at " + std::to_string(Time::GameClock() + 0.05) + " keydown d\n");
        RunUntil(seconds);
    }
};

TEST_F(ArenaRoundTest, TheRoundIsWonWhenTheFloorIsCleanAndThePanelTellsItsFigures) {
    ArenaRound& round = Round();
    const DustManager& dust = *Object("Dust").GetComponent<DustManager>();
    round.clearedShare = 0.01f;  // a floor this clean comes within a second or two of sweeping
    const int won = Audio::Started("round won");
    SweepUntil(1.0);
    while (!round.Over() && Time::GameClock() < 4.0)
        Frames(1);
    ASSERT_TRUE(round.Over());
    EXPECT_TRUE(round.Cleared());
    EXPECT_FALSE(round.Lost());
    EXPECT_GE(round.Share(), 0.01f);
    EXPECT_NEAR(round.Share(),
                static_cast<float>(dust.ConsumedCount()) / static_cast<float>(dust.numParticles), 0.002f);
    EXPECT_NEAR(round.RoundTime(), Time::GameClock(), 0.05);
    EXPECT_TRUE(Object("Canvas/Round Panel").ActiveSelf());
    EXPECT_EQ(Label("Canvas/Round Panel/Title"), "ARENA CLEAN!");
    const int seconds = static_cast<int>(round.RoundTime());
    EXPECT_EQ(Label("Canvas/Round Panel/Stats"),
              "Time 0:0" + std::to_string(seconds) + "\nDust swallowed " +
                  std::to_string(static_cast<int>(round.Share() * 100.0f)) + "%\nGhosts eaten 0");
    EXPECT_EQ(Audio::Started("round won"), won + 1);
    // The panel's two ways on.
    EXPECT_NE(engine->ActiveScene().FindPath("Canvas/Round Panel/RestartButton"), nullptr);
    EXPECT_NE(engine->ActiveScene().FindPath("Canvas/Round Panel/TitleButton"), nullptr);
    // The HUD's bar shows the share.
    EXPECT_FLOAT_EQ(Object("Canvas/Dust/Bar/Fill").GetComponent<Image>()->fillAmount, round.Share());

    // Nothing of play shows over the panel (no pause stacks on it), and a finger on the floor is no
    // stick.
    EXPECT_FALSE(Object("Canvas/Ghost Markers").ActiveSelf());
    EXPECT_FALSE(Object("Canvas/Hold").ActiveSelf());
    EXPECT_FALSE(Object("Canvas/Pause Button").ActiveSelf());
    Play("at " + std::to_string(Time::GameClock() + 0.05) + " press 60 500\n");
    RunUntil(Time::GameClock() + 0.3);
    EXPECT_FALSE(Object("Canvas/Stick Ring").ActiveSelf());

    // Once over, nothing changes the verdict.
    const float share = round.Share();
    Frames(30);
    EXPECT_EQ(round.Share(), share);
    EXPECT_TRUE(round.Cleared());
}

TEST_F(ArenaRoundTest, AtNoLivesTheFiguresStopAndTheRoundIsLostEvenIfTheFloorComesCleanMeanwhile) {
    ArenaRound& round = Round();
    SweepUntil(1.0);
    PlayerController& player = Player();
    const int lost = Audio::Started("round lost");
    for (int hit = 0; hit < 3; ++hit)
        player.GhostHit({1.0f, 0.0f, 0.0f});
    Frames(1);
    ASSERT_TRUE(round.Lost());
    const float share = round.Share();
    const float time = round.RoundTime();
    // The dead vacuum tumbles on through the dust; a floor "clean" by now must not win a lost round.
    round.clearedShare = 0.0f;
    RunUntil(Time::GameClock() + 1.0);
    EXPECT_FALSE(round.Over()) << "the panel waits for the fade to grey";
    RunUntil(Time::GameClock() + 1.1);
    ASSERT_TRUE(round.Over());
    EXPECT_FALSE(round.Cleared());
    EXPECT_EQ(Label("Canvas/Round Panel/Title"), "GAME OVER");
    EXPECT_EQ(round.Share(), share);
    EXPECT_EQ(round.RoundTime(), time);
    EXPECT_EQ(Audio::Started("round lost"), lost + 1);
    EXPECT_EQ(Label("Canvas/Dust/Percent"), std::to_string(static_cast<int>(share * 100.0f)) + "%");
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(Object("Canvas/Lives/Life " + std::to_string(i)).ActiveSelf());
    // No more ghosts come in behind the panel.
    EXPECT_FALSE(Object("Ghost Spawner").ActiveSelf());

    // TITLE goes back to the title screen.
    const auto corners =
        Object("Canvas/Round Panel/TitleButton").GetComponent<RectTransform>()->WorldCorners();
    const glm::vec2 centre = (glm::vec2(corners[0]) + glm::vec2(corners[2])) * 0.5f;
    const double now = Time::GameClock();
    Play("at " + std::to_string(now + 0.05) + " press " + std::to_string(centre.x) + " " +
         std::to_string(static_cast<float>(Screen::Height()) - centre.y) + "\nat " +
         std::to_string(now + 0.1) + " release\n");
    for (int frame = 0; frame < 20 && scenes->ActiveBuildIndex() != 0; ++frame)
        Frames(1);
    EXPECT_EQ(scenes->ActiveBuildIndex(), 0);
}

TEST_F(ArenaRoundTest, AHitAfterTheDeathRepeatsTheDeathReaction) {
    RunUntil(0.5);
    PlayerController& player = Player();
    for (int hit = 0; hit < 3; ++hit)
        player.GhostHit({0.0f, 0.0f, 0.0f});
    RunUntil(1.5);
    Rigidbody& body = *player.Body();
    EXPECT_EQ(body.constraints, RigidbodyConstraints::None);
    const glm::vec3 before = body.Velocity();
    const int hits = Audio::Started("hit");
    player.GhostHit({6.0f, 0.0f, 0.0f});
    EXPECT_EQ(player.LivesRemaining(), -1);
    EXPECT_NEAR(body.Velocity().x - before.x, 6.0f, 1e-3f) << "the knock lands as a velocity change";
    EXPECT_EQ(player.colEffect->red, 0.5f);
    EXPECT_EQ(Audio::Started("hit"), hits + 1);
}

TEST_F(ArenaRoundTest, EatingAGhostCountsItOnceWithItsSound) {
    RunUntil(0.3);
    const Transform& mouth = Object("Player/VacuumHead/Mouth").GetTransform();
    // Space held: the head swings into its ghost pose; a ghost right in front of the mouth loses its
    // shield and dies there.
    Play("at 0.35 keydown space\n");
    RunUntil(0.6);
    SceneObject& ghost =
        Instantiate(scenes->Templates().Get("Ghost"), mouth.Position() + mouth.Forward() * 1.5f,
                    glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    ASSERT_NE(ghost.GetComponent<Ghost>(), nullptr);
    const int eaten = Audio::Started("ghost eaten");
    RunUntil(3.0);
    EXPECT_EQ(Round().GhostsEaten(), 1);
    EXPECT_EQ(Audio::Started("ghost eaten"), eaten + 1);
    EXPECT_EQ(Label("Canvas/Ghosts"), "Ghosts eaten: 1");
    EXPECT_EQ(Audio::Looping(), "suction") << "the vacuum roars while the head pulls";
    Play("at " + std::to_string(Time::GameClock() + 0.05) + " keyup space\n");
    RunUntil(Time::GameClock() + 0.5);
    EXPECT_EQ(Audio::Looping(), "") << "and stops when it lets go";
}

TEST_F(ArenaRoundTest, AGhostOffScreenIsMarkedAtTheEdgeTowardsIt) {
    RunUntil(0.3);
    const GhostMarkers& markers = *Object("Canvas").GetComponent<GhostMarkers>();
    const Camera& camera = *Object("Main Camera").GetComponent<Camera>();
    const glm::vec3 player = Object("Player").GetTransform().Position();
    // Far to the east of the character, beyond the view's right edge.
    SceneObject& ghost = Instantiate(scenes->Templates().Get("Ghost"), player + glm::vec3(5.5f, 0.5f, 0.0f),
                                     glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    Frames(2);
    const glm::vec3 projected = camera.WorldToScreenPoint(ghost.GetTransform().Position());
    ASSERT_GT(projected.x, static_cast<float>(Screen::Width())) << "the ghost is off-screen to the right";
    EXPECT_EQ(markers.MarkedCount(), 1);
    EXPECT_TRUE(markers.Shows(ghost.Id()));
    const SceneObject& marker = Object("Canvas/Ghost Markers/Marker 0");
    ASSERT_TRUE(marker.ActiveSelf());
    const glm::vec3 at = marker.GetTransform().Position();
    EXPECT_GT(at.x, 0.8f * static_cast<float>(Screen::Width())) << "on the right edge";
    EXPECT_GT(at.y, 0.1f * static_cast<float>(Screen::Height()));
    EXPECT_LT(at.y, 0.9f * static_cast<float>(Screen::Height()));
    EXPECT_GT(marker.GetTransform().Child(0).LocalPosition().x, 0.0f) << "its pupil looks right";
    EXPECT_FALSE(Object("Canvas/Ghost Markers/Marker 1").ActiveSelf());

    // In view, it needs no marker.
    ghost.GetTransform().SetPosition(player + glm::vec3(1.0f, 0.5f, 1.0f));
    Frames(2);
    EXPECT_EQ(markers.MarkedCount(), 0);
    EXPECT_TRUE(markers.Shows(ghost.Id()));
    EXPECT_FALSE(marker.ActiveSelf());
}

}  // namespace

namespace {

// The sharpest turn between neighbouring segments of the hose, in degrees.
float SharpestBend(const std::vector<glm::vec3>& points) {
    float sharpest = 0.0f;
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        const glm::vec3 a = points[i] - points[i - 1];
        const glm::vec3 b = points[i + 1] - points[i];
        if (glm::length(a) < 1e-5f || glm::length(b) < 1e-5f)
            continue;
        const float cosine = glm::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f);
        sharpest = std::max(sharpest, std::acos(cosine) * 57.29578f);
    }
    return sharpest;
}

TEST_F(ArenaRoundTest, TheHoseBendsWithoutFoldingWhenTheVacuumComesClose) {
    // Walk onto the vacuum's body, then about it, so that the hose has far more length than the gap.
    Play(
        "at 0.2 keydown a\nat 0.2 keydown s\nat 0.9 keyup a\nat 0.9 keyup s\nat 1.0 keydown d\nat 1.4 keyup "
        "d\n"
        "at 1.4 keydown a\nat 1.9 keyup a\nat 2.0 keydown w\nat 2.4 keyup w\nat 2.4 keydown s\nat 2.9 keyup "
        "s\n");
    const Vacuum& vacuum = *Object("VacuumBody").GetComponent<Vacuum>();
    float sharpest = 0.0f;
    float closest = 1e9f;
    while (Time::GameClock() < 3.5) {
        Frames(1);
        sharpest = std::max(sharpest, SharpestBend(vacuum.HosePointsWorld()));
        closest = std::min(closest, glm::distance(Object("VacuumBody").GetTransform().Position(),
                                                  Object("Player").GetTransform().Position()));
    }
    EXPECT_LT(closest, 1.5f) << "the walk came close to the vacuum";
    EXPECT_LT(sharpest, 60.0f) << "a fold: one segment turns back on the last";
}

}  // namespace
