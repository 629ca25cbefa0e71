/*
 * Runs ghosts in the full arena scene and checks their attack, shield, death, spawning and
 * borrowed particle swarms. The fixture lets the player settle first; a test then places ghosts by
 * hand or through a spawner, steps whole frames and reads the outcome from the player, the ghost
 * or the pool. A ghost's start step runs in its first frame, so its settings must be in place
 * before that. Positions are taken relative to the player or the vacuum's mouth, and expected
 * times are worked out from the game clock and the fixed frame time.
 */
#include "game/arena/Ghost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <set>
#include <vector>

#include <glm/glm.hpp>

#include "ArenaGpuFixture.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderStats.h"
#include "game/arena/GhostSpawner.h"
#include "game/arena/GhostSwarmPool.h"
#include "game/arena/PlayerController.h"
#include "game/arena/VacuumHead.h"

namespace game {

// Gives the tests a read-only look at the force a knock leaves on the player.
class PlayerControllerProbe {
public:
    static glm::vec3 ExternalForce(const PlayerController& player) { return player.externalForce; }
};

}  // namespace game

namespace game {

class GhostProbe {
public:
    static float AttackStartTime(const Ghost& ghost) { return ghost.attackStartTime; }
    static float DeathT(const Ghost& ghost) { return ghost.deathT; }
    static float TimeSinceSpawn(const Ghost& ghost) { return ghost.timeSinceSpawn; }
    // Null while the ghost holds no swarm. The buffer belongs to the swarm, so the pointer must
    // not be kept beyond it.
    static const engine::GpuBuffer* Particles(const Ghost& ghost) {
        return ghost.swarm != nullptr ? &ghost.swarm->particleBuffer : nullptr;
    }
};

}  // namespace game

namespace {

using namespace game;

using engine::SceneObject;

class GhostTest : public testing_support::ArenaGpuFixture {
protected:
    // The base set-up must come first, since it provides the engine and scene searched here. Both
    // pointers are borrowed from scene objects.
    void SetUp() override {
        ArenaGpuFixture::SetUp();
        RunUntil(1.0);  // the character settles on the floor
        player = engine->ActiveScene().FindPath("Player")->GetComponent<PlayerController>();
        head = engine->ActiveScene().FindPath("Player/VacuumHead")->GetComponent<VacuumHead>();
    }

    /// A ghost that stays where it is put unless a test gives it speed.
    Ghost& AddGhost(glm::vec3 position) {
        SceneObject& object = engine->ActiveScene().CreateObject("Ghost");
        object.GetTransform().SetPosition(position);
        Ghost& ghost = object.AddComponent<Ghost>();
        // Set after the component is added but before the next frame, so the ghost's start step
        // already sees these values.
        ghost.moveSpeed = 0.0f;
        ghost.attackDstThreshold = 1.0f;
        ghost.attackLungeDst = 1.5f;
        ghost.attackForce = 6.0f;
        ghost.attackCooldownTime = 0.5f;
        ghost.shieldDuration = 2.0f;
        ghost.ghostCompute =
            std::make_shared<engine::ComputeShader>(engine::ComputeShader::Load("GhostSwarm"));
        ghost.numParticles = 64;
        ghost.material = engine::Material::Load("materials/Ghost");
        ghost.mesh = engine::Primitives::Get(engine::PrimitiveType::Sphere);
        ghost.size = 0.05f;
        return ghost;
    }

    glm::vec3 PlayerPosition() const { return player->GetTransform().Position(); }

    PlayerController* player = nullptr;
    VacuumHead* head = nullptr;
};

// Both ghosts hover 3 above the player, far beyond the threshold of 1 if height counted. Exactly 1
// away horizontally does not trigger an attack, 0.99 does, so the comparison is strict.
TEST_F(GhostTest, AGhostAttacksOnlyWithinTheHorizontalThresholdWhateverItsHeight) {
    const glm::vec3 p = PlayerPosition();
    Ghost& atTheLimit = AddGhost(p + glm::vec3(1.0f, 3.0f, 0.0f));
    Ghost& inside = AddGhost(p + glm::vec3(0.0f, 3.0f, -0.99f));
    Frames(2);
    EXPECT_FALSE(atTheLimit.Attacking());
    EXPECT_TRUE(inside.Attacking());
}

TEST_F(GhostTest, TheKnockIsHorizontalTowardsThePlayerAndShorterFromAbove) {
    const glm::vec3 p = PlayerPosition();
    // One unit aside and one above the aim point: the unit direction is 45 degrees down.
    ASSERT_EQ(PlayerControllerProbe::ExternalForce(*player), glm::vec3(0.0f));
    // The aim point lies 0.15 above the player's position, so the offset from it is 0.8 across and
    // 0.8 up. The horizontal distance of 0.8 is inside the threshold of 1.
    Ghost& ghost = AddGhost(p + glm::vec3(0.8f, 0.15f + 0.8f, 0.0f));
    Frames(1);  // its start step, then at once its first frame step
    ASSERT_TRUE(ghost.Attacking());
    const glm::vec3 knock = PlayerControllerProbe::ExternalForce(*player);
    EXPECT_FLOAT_EQ(knock.y, 0.0f);
    // The direction is normalised in three dimensions and then loses its vertical part without
    // being stretched again: 6 * 0.7071 = 4.24 instead of the full 6.
    EXPECT_NEAR(knock.x, -6.0f * std::sqrt(0.5f), 1e-3f);
    EXPECT_NEAR(knock.z, 0.0f, 1e-3f);
    EXPECT_EQ(player->LivesRemaining(), 2);
    // The lunge: past the player along the approach, 0.65 above its feet.
    const glm::vec3 at = ghost.GetTransform().Position();
    // The lunge uses the same shortened direction: 1.5 * 0.7071 = 1.06 beyond the player, on the
    // side away from where the ghost came.
    EXPECT_NEAR(at.x, p.x - 1.5f * std::sqrt(0.5f), 1e-3f);
    EXPECT_NEAR(at.y, p.y + 0.65f, 1e-3f);
    EXPECT_FLOAT_EQ(GhostProbe::AttackStartTime(ghost), static_cast<float>(engine::Time::GameClock()));
}

TEST_F(GhostTest, TheCooldownEndsInTheFirstFrameStrictlyPastIt) {
    Ghost& ghost = AddGhost(PlayerPosition() + glm::vec3(0.5f, 0.0f, 0.0f));
    Frames(2);
    ASSERT_TRUE(ghost.Attacking());
    const float end = GhostProbe::AttackStartTime(ghost) + ghost.attackCooldownTime;
    // Looks one frame ahead: while the next frame would still not pass the end, the ghost must be
    // attacking after it. When the loop stops, the following frame is the first one past the end.
    // The clock is cast to float to round as the stored start time does.
    while (static_cast<float>(engine::Time::GameClock()) + FrameTime <= end) {
        Frames(1);
        ASSERT_TRUE(ghost.Attacking()) << "at " << engine::Time::GameClock();
    }
    ghost.attackDstThreshold = 0.0f;  // so that it does not attack again at once
    Frames(1);
    EXPECT_GT(static_cast<float>(engine::Time::GameClock()), end);
    EXPECT_FALSE(ghost.Attacking());
}

TEST_F(GhostTest, TheShieldDrainsOnlyInTheConeAndRefillsWhenTheHeadStopsEating) {
    Key(engine::KeyCode::Space, true);
    RunUntil(engine::Time::GameClock() + 0.5);
    ASSERT_TRUE(head->InGhostEatingMode());
    // A mouth that stays put: the character's own sways a little while it stands.
    SceneObject& still = engine->ActiveScene().CreateObject("Still Mouth");
    // The pitch of 25 degrees is deliberate: the cone is measured on the horizontal, so a forward
    // vector that is not flattened would give other results.
    still.GetTransform().SetPosition({1.0f, 0.4f, -1.0f});
    still.GetTransform().SetEulerAngles({25.0f, 40.0f, 0.0f});
    head->mouth = &still.GetTransform();
    // Bound after the swap above, so it refers to the still mouth and not to the character's own.
    const engine::Transform& mouth = *head->mouth;
    const glm::vec2 forward = glm::normalize(glm::vec2(mouth.Forward().x, mouth.Forward().z));
    // Turns the flattened forward direction by the given angle in the xz plane and puts the ghost
    // that far away, level with the mouth.
    auto place = [&](Ghost& ghost, float distance, float degrees) {
        const float a = glm::radians(degrees);
        const glm::vec2 d(forward.x * std::cos(a) - forward.y * std::sin(a),
                          forward.x * std::sin(a) + forward.y * std::cos(a));
        ghost.GetTransform().SetPosition(mouth.Position() + glm::vec3(d.x, 0.0f, d.y) * distance);
    };
    const float reach = head->ghostEatDst;
    // ghostEatAngle spans the whole cone, so the limit to either side of forward is half of it.
    const float half = head->ghostEatAngle * 0.5f;
    struct Case {
        float distance;
        float degrees;
        bool drains;
    };
    // Both limits are exclusive: a ghost exactly at the reach or exactly on the edge angle does
    // not drain, one just inside does. Negative angles check the other side, and 180 degrees
    // checks that nothing behind the mouth is caught.
    const Case cases[] = {
        {reach * 0.5f, 0.0f, true},        {reach * 0.999f, 0.0f, true}, {reach, 0.0f, false},
        {reach * 0.5f, half - 0.1f, true}, {reach * 0.5f, half, false},  {reach * 0.5f, half + 0.1f, false},
        {reach * 0.5f, 0.1f - half, true}, {reach * 0.5f, -half, false}, {reach * 0.5f, 180.0f, false},
    };
    std::vector<Ghost*> ghosts;
    for (size_t i = 0; i < std::size(cases); ++i) {
        Ghost& ghost = AddGhost(glm::vec3(0.0f));
        // No distance is below zero, so these ghosts cannot attack and lunge out of their places.
        ghost.attackDstThreshold = 0.0f;
        ghosts.push_back(&ghost);
    }
    Frames(1);  // start steps
    // The ghosts are put back before each frame, so that all thirty frames count at the intended
    // distance and angle.
    for (int frame = 0; frame < 30; ++frame) {
        for (size_t i = 0; i < ghosts.size(); ++i)
            place(*ghosts[i], cases[i].distance, cases[i].degrees);
        Frames(1);
    }
    for (size_t i = 0; i < ghosts.size(); ++i) {
        EXPECT_EQ(ghosts[i]->Shield() < 1.0f, cases[i].drains)
            << "at " << cases[i].distance << " and " << cases[i].degrees << " degrees";
        if (cases[i].drains) {
            // Thirty frames of 1/60 s are half a second; with a shield lasting 2 s that takes a
            // quarter, leaving 0.75.
            EXPECT_NEAR(ghosts[i]->Shield(), 1.0f - 30.0f * FrameTime / 2.0f, 1e-4f);
        }
    }

    // Out of the cone the drain pauses; the head leaving ghost-eating mode refills the shield.
    const float paused = ghosts[0]->Shield();
    place(*ghosts[0], reach * 3.0f, 0.0f);
    Frames(10);
    EXPECT_FLOAT_EQ(ghosts[0]->Shield(), paused);
    Key(engine::KeyCode::Space, false);
    RunUntil(engine::Time::GameClock() + 0.5);
    EXPECT_FLOAT_EQ(ghosts[0]->Shield(), 1.0f);
}

TEST_F(GhostTest, AnEatenGhostIsHeldAtTheMouthAndGoesAfterOneSecond) {
    Key(engine::KeyCode::Space, true);
    RunUntil(engine::Time::GameClock() + 0.5);
    const engine::Transform& mouth = *head->mouth;
    Ghost& ghost = AddGhost(glm::vec3(0.0f));
    ghost.attackDstThreshold = 0.0f;
    ghost.shieldDuration = 0.5f;
    // This reference turns null once the object is destroyed, which is how the end is noticed. The
    // plain ghost reference dangles from then on, so it is read only behind the null check.
    engine::Ref<SceneObject> object = &ghost.Owner();
    int inCone = 0;
    while (!ghost.Dying()) {
        // Here the character's own swaying mouth is used, so the ghost is set on its current axis
        // anew in each frame.
        ghost.GetTransform().SetPosition(mouth.Position() + mouth.Forward() * (head->ghostEatDst * 0.5f));
        Frames(1);
        // The limit turns a shield that never drains into a failure instead of an endless loop.
        ASSERT_LT(++inCone, 60) << "the shield of half a second never emptied";
    }
    EXPECT_NEAR(inCone, 31, 1);  // the start frame, then half a second of drain
    int dyingFrames = 0;
    while (object != nullptr) {
        Frames(1);
        ++dyingFrames;
        if (object != nullptr) {
            // While dying, the ghost must follow the mouth exactly, even as the mouth moves.
            EXPECT_EQ(object->GetTransform().Position(), mouth.Position());
            EXPECT_LE(GhostProbe::DeathT(ghost), 1.0f);
        }
        ASSERT_LT(dyingFrames, 100);
    }
    // deathT first passes 1 in the 61st frame of 1/60 s.
    EXPECT_EQ(dyingFrames, 61);
}

TEST_F(GhostTest, TheSpawnerPlacesGhostsOnThePerimeterAtShrinkingIntervalsFromItsOwnStart) {
    // Forty seconds of spawning need only the spawner: the rest of the arena (the dust, the camera,
    // the character) is switched off so that the frames cost next to nothing.
    for (const auto& object : engine->ActiveScene().Objects()) {
        // Switching off the root objects is enough, because their children become inactive with
        // them.
        if (object->GetTransform().Parent() == nullptr)
            object->SetActive(false);
    }
    // The spawner starts twenty seconds into the game, as a round entered from the title or played
    // again does: its delay and its difficulty count from its own start.
    RunUntil(20.0);
    // A bare object serves as the template: its copies do nothing and never die, so each spawn can
    // be found by name and counted.
    SceneObject& marker = engine->ActiveScene().CreateObject("Marker");
    marker.SetActive(false);
    SceneObject& spawnerObject = engine->ActiveScene().CreateObject("Spawner");
    spawnerObject.GetTransform().SetPosition({1.0f, 0.25f, -2.0f});
    GhostSpawner& spawner = spawnerObject.AddComponent<GhostSpawner>();
    spawner.ghostTemplate = &marker;
    spawner.spawnPerimeter = {10.0f, 6.0f};
    spawner.initialDelay = 3.0f;
    spawner.delayBetweenSpawnsStart = 4.0f;
    spawner.delayBetweenSpawnsEnd = 1.0f;
    spawner.timeToMaxDifficulty = 60.0f;

    std::vector<glm::vec3> spawned;
    std::vector<float> spawnTimes;
    std::vector<float> intervals;
    float started = -1.0f;
    while (spawned.size() < 16) {
        // Kept from before the frame, because a changed next time is the sign that a spawn
        // happened in it.
        const float before = spawner.NextSpawnTime();
        Frames(1);
        const float clock = static_cast<float>(engine::Time::GameClock());
        if (started < 0.0f) {
            // The start step, in the spawner's first frame, sets the first spawn.
            started = clock;
            EXPECT_NEAR(spawner.NextSpawnTime(), started + 3.0f, 1e-4f);
        } else if (spawner.NextSpawnTime() != before) {
            EXPECT_GT(clock, before);
            // The spawn belongs to the first frame past the planned time, so the clock may be late
            // by one frame at the most.
            EXPECT_LE(clock, before + FrameTime + 1e-4f);
            // Difficulty counts from the first spawn, not from the start step. For example, 33 s
            // after the start it is (33 - 3) / 60 = 0.5, which makes the interval 4 - 3 * 0.5 =
            // 2.5 s.
            const float difficulty = glm::clamp((clock - started - 3.0f) / 60.0f, 0.0f, 1.0f);
            EXPECT_NEAR(spawner.NextSpawnTime() - clock, 4.0f + (1.0f - 4.0f) * difficulty, 1e-4f);
            intervals.push_back(spawner.NextSpawnTime() - clock);
            spawnTimes.push_back(clock);
        }
        std::vector<SceneObject*> markers;
        for (const auto& object : engine->ActiveScene().Objects()) {
            if (object->Name() == "Marker" && object.get() != &marker)
                markers.push_back(object.get());
        }
        if (markers.size() > spawned.size()) {
            // Relies on new objects being listed after older ones. The spawner's own position is
            // subtracted, so the checks below see offsets from its centre.
            for (size_t i = spawned.size(); i < markers.size(); ++i)
                spawned.push_back(markers[i]->GetTransform().Position() - glm::vec3(1.0f, 0.25f, -2.0f));
        }
    }
    ASSERT_FALSE(spawnTimes.empty());
    EXPECT_NEAR(spawnTimes.front(), started + 3.0f, FrameTime + 1e-4f)
        << "the first ghost comes 3 s after the start";
    EXPECT_NEAR(intervals.front(), 4.0f, 1e-3f) << "the first interval is the gentlest";
    // Past 33 s the difficulty is above one half, so the run has covered intervals from 4 s down
    // to less than 2.5 s.
    EXPECT_GT(spawnTimes.back() - started, 33.0f);
    EXPECT_LT(intervals.back(), intervals.front());
    for (const glm::vec3& at : spawned) {
        EXPECT_FLOAT_EQ(at.y, 0.5f);
        // The perimeter of 10 by 6 has half-sizes 5 and 3. A point lies on an edge when one
        // coordinate is at its half-size and the other stays within its own; a corner satisfies
        // both.
        const bool onXEdge = std::abs(std::abs(at.x) - 5.0f) < 1e-4f && std::abs(at.z) <= 3.0f + 1e-4f;
        const bool onZEdge = std::abs(std::abs(at.z) - 3.0f) < 1e-4f && std::abs(at.x) <= 5.0f + 1e-4f;
        EXPECT_TRUE(onXEdge || onZEdge) << at.x << ", " << at.z;
    }
}

TEST_F(GhostTest, SpawnedGhostsBorrowSwarmsMadeAtLoadAndAGrowingPoolSaysSoOnce) {
    // The arena's own spawner is silenced so that all new ghosts come from the quick one; its
    // template is still borrowed below.
    Object("Ghost Spawner").SetActive(false);
    SceneObject& spawnerObject = engine->ActiveScene().CreateObject("Quick Spawner");
    // Far from the player, so that no ghost reaches it while the test runs.
    spawnerObject.GetTransform().SetPosition({30.0f, 0.0f, 30.0f});
    GhostSpawner& spawner = spawnerObject.AddComponent<GhostSpawner>();
    spawner.ghostTemplate = Object("Ghost Spawner").GetComponent<GhostSpawner>()->ghostTemplate;
    spawner.spawnPerimeter = {20.0f, 20.0f};
    spawner.initialDelay = 0.0f;
    // With equal start and end delays the difficulty has no effect, and the interval stays at 0.1
    // s.
    spawner.delayBetweenSpawnsStart = spawner.delayBetweenSpawnsEnd = 0.1f;
    spawner.timeToMaxDifficulty = 1.0f;
    // This sizes the pool made at load; it does not cap spawning, as the last part of the test
    // shows.
    spawner.maxLiveGhosts = 3;

    auto liveGhosts = [&] {
        std::vector<Ghost*> ghosts;
        for (const auto& object : engine->ActiveScene().Objects()) {
            Ghost* ghost = object->GetComponent<Ghost>();
            // Started: a ghost spawned in this frame starts in the next.
            if (ghost != nullptr && GhostProbe::TimeSinceSpawn(*ghost) > 0.0f)
                ghosts.push_back(ghost);
        }
        return ghosts;
    };
    // Each ghost is killed 0.25 s after its spawn: two or three are alive at a time.
    std::set<std::uint32_t> swarmBuffers;
    int reseededChecked = 0;
    // A failed ASSERT in here leaves only the lambda, and the test goes on after the call. The
    // first run collects the names of the pool's buffers, later ones check against them.
    auto run = [&](double seconds, bool afterWarmUp, int liveGlObjects) {
        const double end = engine::Time::GameClock() + seconds;
        // The small margin keeps rounding in the clock from adding one more frame at the end.
        while (engine::Time::GameClock() + 1e-6 < end) {
            Frames(1);
            if (afterWarmUp) {
                // Once the pool is warm, spawning and killing ghosts must neither create GL
                // objects nor change how many are alive.
                ASSERT_EQ(engine::RenderStats::GlObjectsCreated(), 0) << "at " << engine::Time::GameClock();
                ASSERT_EQ(engine::RenderStats::LiveGlObjects(), liveGlObjects);
            }
            for (Ghost* ghost : liveGhosts()) {
                const engine::GpuBuffer* particles = GhostProbe::Particles(*ghost);
                ASSERT_NE(particles, nullptr);
                if (!afterWarmUp) {
                    // One and a half frames catch a ghost in its first counted frame only, so each
                    // is checked once, before its particles have had time to spread.
                    swarmBuffers.insert(particles->GlName());
                } else if (GhostProbe::TimeSinceSpawn(*ghost) < 1.5f * FrameTime) {
                    // A borrowed swarm: one of those seen before, its particles laid out anew around
                    // this ghost, wherever the ghost before left them.
                    EXPECT_TRUE(swarmBuffers.contains(particles->GlName()));
                    std::vector<Ghost::Particle> read(static_cast<size_t>(particles->Count()));
                    particles->GetData(read.data(), particles->SizeBytes());
                    const glm::vec3 at = ghost->GetTransform().Position();
                    float farthest = 0.0f;
                    for (const Ghost::Particle& particle : read)
                        farthest = std::max(farthest, glm::length(particle.position - at));
                    // Ghosts spawn around a square 20 units wide, so particles left from an
                    // earlier borrower could lie many units away; a bound of 0.1 exposes them.
                    EXPECT_LT(farthest, 0.1f);
                    ++reseededChecked;
                }
                // The loop runs over a collected list of ghosts and not over the scene's own, so
                // destroying one here does not disturb it.
                if (GhostProbe::TimeSinceSpawn(*ghost) > 0.25f)
                    engine::Destroy(ghost->Owner());
            }
        }
    };
    run(1.0, false, 0);
    ASSERT_NE(spawner.Swarms(), nullptr);
    EXPECT_EQ(spawner.Swarms()->Size(), 3);
    EXPECT_EQ(swarmBuffers.size(), 3u);
    // The baseline is taken after the warm-up, when the pool's buffers already exist.
    const int liveGlObjects = engine::RenderStats::LiveGlObjects();
    run(2.0, true, liveGlObjects);
    // A 0.1 s interval is six frames, or seven when the spawn slips to the next one. In 120 frames
    // that gives at least 17 ghosts, so 15 leaves some room.
    EXPECT_GE(reseededChecked, 15);
    EXPECT_EQ(spawner.Swarms()->Size(), 3);

    // Ghosts that stay: the pool grows past its three, and says so once.
    engine::LogCapture log;
    // Steps the engine directly instead of through the helper, so nobody kills the ghosts and they
    // pile up beyond three.
    RunUntil(engine::Time::GameClock() + 0.75);
    EXPECT_GE(spawner.Swarms()->Lent(), 6);
    // Growth is exact: the pool makes no more swarms than are lent out.
    EXPECT_EQ(spawner.Swarms()->Size(), spawner.Swarms()->Lent());
    // The pool grows several times in this stretch, so a count of one proves that the message is
    // not repeated.
    EXPECT_EQ(std::count_if(log.Lines().begin(), log.Lines().end(),
                            [](const std::string& line) {
                                return line ==
                                       "GhostSpawner: more than 3 ghosts alive at once; their "
                                       "swarms grow past those made at load";
                            }),
              1);
}

}  // namespace
