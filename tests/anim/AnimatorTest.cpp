/*
 * Checks an Animator that is driven by named triggers: a trigger that names one of its states
 * switches to it and is used up, while an unknown one stays set until it is reset. No frames are
 * stepped, so the results must be there as soon as SetTrigger returns. The last test goes through
 * the type registry instead, filling and reading the fields as JSON.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimTypes.h"
#include "engine/anim/Animator.h"
#include "engine/core/FieldInfo.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class AnimatorTest : public testing_support::EngineFixture {
protected:
    Animator& MakeAnimator(std::vector<std::string> states) {
        SceneObject& object = Make("Player");
        object.SetActive(false);  // so that the states are set before it awakes, as a scene load does
        Animator& animator = object.AddComponent<Animator>();
        animator.states = std::move(states);
        object.SetActive(true);
        return animator;
    }
};

TEST_F(AnimatorTest, StartsInItsFirstState) {
    EXPECT_EQ(MakeAnimator({"idle", "run"}).CurrentState(), "idle");
    // Without states there is no first one to enter, and the current state is the empty string.
    EXPECT_EQ(MakeAnimator({}).CurrentState(), "");
}

struct TriggerCase {
    const char* name;
    std::vector<std::string> triggers;
    std::string state;
    std::string last;
    std::vector<std::string> stillSet;
};

void PrintTo(const TriggerCase& c, std::ostream* out) {
    *out << c.name;
}

class Triggers : public AnimatorTest, public ::testing::WithParamInterface<TriggerCase> {};

// Each case sends its triggers in order to an animator that starts in "idle", then compares the
// final state, the last trigger, the number sent and the flags left over.
TEST_P(Triggers, SwitchToTheStateTheyNameAndKeepTheOthersSet) {
    const TriggerCase& c = GetParam();
    Animator& animator = MakeAnimator({"idle", "run"});
    for (const std::string& trigger : c.triggers)
        animator.SetTrigger(trigger);
    EXPECT_EQ(animator.CurrentState(), c.state);
    EXPECT_EQ(animator.LastTrigger(), c.last);
    EXPECT_EQ(animator.TriggerCount(), static_cast<int>(c.triggers.size()));
    // Covers the names used in the cases below; a case with a new trigger name needs it added
    // here, or its flag goes unchecked.
    for (const char* name : {"idle", "run", "jump", "wave"}) {
        const bool expected = std::find(c.stillSet.begin(), c.stillSet.end(), name) != c.stillSet.end();
        EXPECT_EQ(animator.IsTriggerSet(name), expected) << name;
    }
}

// In the last case "jump" and "wave" match no state and stay set, then "run" switches and is used
// up without clearing them.
INSTANTIATE_TEST_SUITE_P(
    Sequences, Triggers,
    ::testing::Values(TriggerCase{"Run", {"run"}, "run", "run", {}},
                      TriggerCase{"PressAndReleaseInOneFrame", {"run", "idle"}, "idle", "idle", {}},
                      TriggerCase{"RunTwice", {"run", "run"}, "run", "run", {}},
                      TriggerCase{"UnknownTriggerStaysSet", {"jump"}, "idle", "jump", {"jump"}},
                      TriggerCase{"UnknownThenRun", {"jump", "wave", "run"}, "run", "run", {"jump", "wave"}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(AnimatorTest, ResetTriggerClearsASetTrigger) {
    Animator& animator = MakeAnimator({"idle"});
    animator.SetTrigger("jump");
    animator.ResetTrigger("jump");
    EXPECT_FALSE(animator.IsTriggerSet("jump"));
    // Resetting clears the flag but not the record of what was sent last.
    EXPECT_EQ(animator.LastTrigger(), "jump");
}

// Reads fields that refer to no objects: a lookup of either kind throws, so a read that wrongly
// asked for one would fail the test.
class NoObjects : public FieldReader {
public:
    SceneObject& FindObject(std::string_view path) override { throw FieldError(std::string(path)); }
    SceneObject& FindTemplate(std::string_view name) override { throw FieldError(std::string(name)); }
};

TEST_F(AnimatorTest, IsRegisteredWithItsStatesAndItsStateFields) {
    RegisterAnimTypes();
    const TypeInfo* type = TypeRegistry::Find("Animator");
    ASSERT_NE(type, nullptr);
    ASSERT_TRUE(type->IsComponent());

    const FieldInfo* states = type->FindField("states");
    ASSERT_NE(states, nullptr);
    EXPECT_FALSE(states->isState);
    for (const char* name : {"currentState", "lastTrigger"}) {
        const FieldInfo* field = type->FindField(name);
        ASSERT_NE(field, nullptr) << name;
        EXPECT_TRUE(field->isState) << name;
    }

    // The same order as MakeAnimator, with the states filled from JSON while the object is
    // inactive, so that activating it enters "idle".
    SceneObject& object = Make("Runner");
    object.SetActive(false);
    Component& component = object.AddComponent(*type);
    NoObjects reader;
    states->read(FieldSelf(component), nlohmann::json::parse(R"(["idle", "run"])"), reader);
    object.SetActive(true);
    auto& animator = dynamic_cast<Animator&>(component);
    EXPECT_EQ(animator.CurrentState(), "idle");
    animator.SetTrigger("run");
    EXPECT_EQ(type->FindField("currentState")->write(FieldSelf(component)), "run");
}

}  // namespace
