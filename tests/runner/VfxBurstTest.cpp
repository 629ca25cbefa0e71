// The small mesh effects of the runner level: they play on activation, fly apart, shrink, and end.
#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "engine/core/AllocationCounter.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/runner/level/VfxBurst.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GlmExpect.h"

namespace {

using namespace game;

using testing_support::ExpectNear;

// Deactivate has no flag of its own in VfxBurst: the test gets it by leaving both destroyWhenDone
// and loop false.
enum class End { Deactivate, Destroy, Loop };

void PrintTo(End end, std::ostream* out) {
    *out << (end == End::Deactivate ? "Deactivates" : end == End::Destroy ? "Destroys" : "Loops");
}

// TEST_P runs once for each End value, and GetParam() gives the ending that the run has to check.
class VfxBurstTest : public testing_support::EngineFixture, public ::testing::WithParamInterface<End> {};

TEST_P(VfxBurstTest, PiecesFlyOutAndShrinkOverTheDurationThenTheEffectEnds) {
    engine::SceneObject& effect = Make("Effect");
    engine::SceneObject& piece = Make("Piece");
    piece.GetTransform().SetParent(&effect.GetTransform(), false);
    // The flight scales this rest offset, so a piece resting at the origin would show no spread,
    // only the rise.
    piece.GetTransform().SetLocalPosition({0.5f, 0.0f, 0.0f});
    piece.GetTransform().SetLocalScale(glm::vec3(0.2f));
    VfxBurst& burst = effect.AddComponent<VfxBurst>();
    burst.duration = 0.5f;
    // Spread and rise count per second, while the scale follows the share of the duration that has
    // passed: after 0.25 s of 0.5 s the spread adds 2 · 0.25, but the size has gone half of the
    // way from 0.2 to 0.
    burst.spread = 2.0f;
    burst.rise = 1.0f;
    burst.endScale = 0.0f;
    burst.destroyWhenDone = GetParam() == End::Destroy;
    burst.loop = GetParam() == End::Loop;
    // Played from activation: switch it off and on as a shared effect is replayed.
    effect.SetActive(false);
    effect.SetActive(true);
    Simulate(0.25f);
    // Halfway: 0.5 · (1 + 2 · 0.25) out, 0.25 up, half the size.
    ExpectNear(piece.GetTransform().LocalPosition(), {0.75f, 0.25f, 0.0f}, 1e-3f);
    ExpectNear(piece.GetTransform().LocalScale(), glm::vec3(0.1f), 1e-3f);
    // This brings the total to 0.55 s, just past the 0.5 s duration, so a looping effect is about
    // 0.05 s into its second round.
    Simulate(0.3f);
    switch (GetParam()) {
        case End::Deactivate:
            EXPECT_FALSE(effect.ActiveSelf());
            effect.SetActive(true);
            // No time is simulated after the reactivation, so activation itself has to put the
            // piece back.
            ExpectNear(piece.GetTransform().LocalPosition(), {0.5f, 0.0f, 0.0f}, 1e-5f,
                       "replayed from its rest pose");
            ExpectNear(piece.GetTransform().LocalScale(), glm::vec3(0.2f), 1e-5f);
            break;
        case End::Destroy:
            // The effect has been destroyed here, so the reference `effect` must not be used; the
            // scene is asked by path instead.
            EXPECT_EQ(scene().FindPath("Effect"), nullptr);
            break;
        case End::Loop:
            EXPECT_TRUE(effect.ActiveSelf());
            EXPECT_LT(burst.Elapsed(), 0.1f) << "playing again";
            // At 0.05 s into the new round x is about 0.5 · (1 + 2 · 0.05) = 0.55; the bound of
            // 0.6 is the position at 0.1 s.
            EXPECT_LT(piece.GetTransform().LocalPosition().x, 0.6f);
            break;
    }
}

// The lambda supplies the suffix of each test's name; googletest needs these to be unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Ends, VfxBurstTest, ::testing::Values(End::Deactivate, End::Destroy, End::Loop),
                         [](const auto& test) {
                             return test.param == End::Deactivate ? "Deactivates"
                                    : test.param == End::Destroy  ? "Destroys"
                                                                  : "Loops";
                         });

// A fading piece shows its own colour over the material it shares with the other pieces (and with
// every other copy of the effect): the fade copies no material and allocates nothing.
class VfxBurstFade : public testing_support::EngineFixture {};

TEST_F(VfxBurstFade, PiecesFadeByTheirOwnColourAndLeaveTheSharedMaterialAlone) {
    engine::SceneObject& effect = Make("Effect");
    const std::shared_ptr<engine::Material> shared = engine::Material::Create("UnlitFade");
    shared->SetColor({1.0f, 0.5f, 0.0f, 0.8f});
    engine::MeshRenderer* pieces[2];
    // The loop variable is a reference to the pointer, so assigning it fills the array.
    for (engine::MeshRenderer*& piece : pieces) {
        engine::SceneObject& object = Make("Piece");
        object.GetTransform().SetParent(&effect.GetTransform(), false);
        piece = &object.AddComponent<engine::MeshRenderer>();
        piece->SetSharedMaterial(shared);
    }
    VfxBurst& burst = effect.AddComponent<VfxBurst>();
    burst.duration = 1.0f;
    effect.SetActive(false);
    effect.SetActive(true);
    Simulate(0.1f);
    // Read after 0.1 s of play, so what starting the effect allocates is not counted.
    const uint64_t before = engine::AllocationCounter::Count();
    Simulate(0.4f);
    EXPECT_EQ(engine::AllocationCounter::Count() - before, 0u) << "0.4 s of fading";
    for (const engine::MeshRenderer* piece : pieces) {
        EXPECT_TRUE(piece->HasColorOverride());
        const engine::Color shown = piece->DrawColor();
        // Elapsed() is used rather than a fixed 0.5 s, so rounding to whole simulation steps does
        // not matter; at half time the alpha is about 0.4.
        EXPECT_NEAR(shown.a, 0.8f * (1.0f - burst.Elapsed() / burst.duration), 1e-4f);
        // Red and green are compared exactly, because the fade may change nothing but the alpha.
        EXPECT_EQ(shown.r, 1.0f);
        EXPECT_EQ(shown.g, 0.5f);
        EXPECT_EQ(&piece->SharedMaterial(), shared.get()) << "no copy of its own";
    }
    EXPECT_EQ(shared->GetColor().a, 0.8f);
}

}  // namespace
