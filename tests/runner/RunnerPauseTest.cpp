// The runner level's pause control: a tap on it is the interface's, never a press of the game.
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/RunState.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/TypeBuilder.h"
#include "engine/input/InputEvent.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/runner/character/Rope.h"
#include "game/runner/level/DataManager.h"
#include "game/runner/level/GameManager.h"
#include "game/shell/LevelShell.h"
#include "tests/runner/RunnerLevelFixture.h"

using namespace engine;
using namespace game;

namespace {

class RunnerPause : public testing_support::RunnerLevelFixture {
protected:
    GameManager& Manager() {
        return Required(Object("GameManager").GetComponent<GameManager>(), "GameManager");
    }
    /// The middle of an element, as input events count pixels (from the top-left).
    glm::vec2 Middle(const std::string& path) {
        Required(context.Ui(), "interface").Layout();
        const auto corners = Required(Object(path).GetComponent<RectTransform>(), "rectangle").WorldCorners();
        const glm::vec2 middle = (glm::vec2(corners[0]) + glm::vec2(corners[2])) * 0.5f;
        return {middle.x, static_cast<float>(Screen::Height()) - middle.y};
    }
    /// The unscaled time after which the level controller shows its next frame-rate readout.
    float NextReadout() {
        for (const FieldInfo& field : TypeRegistry::Of<GameManager>().Fields()) {
            if (field.name == "_timer")
                return std::get<float>(field.value(&Manager()));
        }
        throw std::runtime_error("GameManager has no _timer");
    }
    /// Live events, so that they apply while the game clock stands still too.
    void Tap(glm::vec2 topLeft) {
        input.Queue(InputEvent::Press(topLeft));
        Frames(1);
        input.Queue(InputEvent::Release());
        Frames(1);
    }
};

TEST_F(RunnerPause, TappingThePauseButtonAtTheStartPausesWithoutStartingTheRun) {
    LoadLevel();
    Frames(2);
    Tap(Middle("Canvas/Pause Button"));
    EXPECT_TRUE(RunState::PausedBy(RunState::Reason::Player));
    EXPECT_TRUE(Object("Canvas/Paused Panel").ActiveSelf());
    EXPECT_FALSE(Manager().isGameStarted);
    EXPECT_FALSE(DataManager::isMouseDown);

    Tap(Middle("Canvas/Paused Panel/ResumeButton"));
    EXPECT_FALSE(RunState::Paused());
    Frames(30);
    EXPECT_FALSE(Manager().isGameStarted) << "the resume tap started nothing either";
    EXPECT_TRUE(Object("Canvas/Tap To Start").ActiveSelf());
    EXPECT_FALSE(Manager().rope->fuse->ActiveSelf());

    // A press on the track is the game's.
    input.Queue(InputEvent::Press({360, 900}));
    Frames(1);
    EXPECT_TRUE(Manager().isGameStarted);
    EXPECT_TRUE(DataManager::isMouseDown);
}

TEST_F(RunnerPause, WhileAResultPanelIsUpThePauseButtonHidesAndATapOnItsPlaceDoesNotPause) {
    LoadLevel();
    Frames(1);
    EmptyTrack();
    const glm::vec2 pausePlace = Middle("Canvas/Pause Button");
    SceneObject& spikes = Object("Levels/Level 1/Deadly/Spikes 0");
    spikes.GetTransform().Parent()->Owner().SetActive(true);
    spikes.GetTransform().SetPosition({0.0f, 0.0f, 6.0f});
    input.Queue(InputEvent::Press({360, 900}));
    for (int i = 0; i < 400 && !Object("Canvas/Panel Level Fail").ActiveSelf(); ++i)
        Frames(1);
    ASSERT_TRUE(Object("Canvas/Panel Level Fail").ActiveSelf());
    input.Queue(InputEvent::Release());
    Frames(1);
    EXPECT_FALSE(Object("Canvas/Pause Button").ActiveSelf());

    Tap(pausePlace);
    EXPECT_FALSE(RunState::Paused());
    EXPECT_FALSE(Object("Canvas/Paused Panel").ActiveSelf());
    // A call that comes anyway (the button's click in the frame the panel showed) pauses nothing either.
    Object("Canvas").GetComponent<LevelShell>()->Pause();
    EXPECT_FALSE(RunState::Paused());
    EXPECT_FALSE(Object("Canvas/Paused Panel").ActiveSelf());
    EXPECT_TRUE(Object("Canvas/Panel Level Fail").ActiveSelf());
}

/// The place under the canvas, among its children, of the branch that holds `element`.
size_t PlaceUnderCanvas(const Transform& element) {
    const Transform* at = &element;
    while (at->Parent() != nullptr && at->Parent()->Owner().Name() != "Canvas")
        at = at->Parent();
    return at->SiblingIndex();
}

TEST_F(RunnerPause, FlyingGemIconsAreDrawnUnderThePanelsDimming) {
    LoadLevel();
    Frames(2);  // the shown level's objects start in the second frame
    EmptyTrack();
    SceneObject& gem = Object("Levels/Level 1/Gems/Gem 0");
    gem.GetTransform().Parent()->Owner().SetActive(true);
    gem.GetTransform().SetPosition(Object("Player").GetTransform().Position());
    Frames(3);
    SceneObject* icon = nullptr;
    for (const auto& object : engine.ActiveScene().Objects())
        icon = object->Name() == "GemIcon" ? object.get() : icon;
    ASSERT_NE(icon, nullptr) << "the gem flies to the counter";
    // The interface draws later siblings over earlier ones.
    const size_t place = PlaceUnderCanvas(icon->GetTransform());
    for (const char* panel : {"Canvas/Panel Level Success", "Canvas/Panel Level Fail", "Canvas/Paused Panel"})
        EXPECT_LT(place, Object(panel).GetTransform().SiblingIndex()) << panel;
    EXPECT_GT(place, Object("Canvas/Gem Counter").GetTransform().SiblingIndex())
        << "an icon lands over the counter's icon";
}

TEST_F(RunnerPause, TheFrameRateReadoutCountsOnlyUnpausedFramesAndTime) {
    LoadLevel();
    const Text& readout = Required(Object("Canvas/FPS").GetComponent<Text>(), "readout");
    // 20 frames a second for a while, then the pause button, ten seconds of paused frames (the game's
    // clock stands still), the resume button.
    auto frame = [&](float seconds) { engine.Frame(seconds); };
    for (int i = 0; i < 50; ++i)
        frame(0.05f);
    ASSERT_EQ(readout.text, "FPS: 20");
    // Just short of the next readout, so that it falls due in the first frame after the pause.
    const float due = NextReadout() - 1e-4f;
    while (static_cast<float>(Time::UnscaledTime()) + 0.05f < due)
        frame(0.05f);
    frame(due - static_cast<float>(Time::UnscaledTime()));
    ASSERT_LT(static_cast<float>(Time::UnscaledTime()), NextReadout());
    Object("Canvas").GetComponent<LevelShell>()->Pause();
    for (int i = 0; i < 600; ++i)
        engine.Frame(0.0f);
    Object("Canvas").GetComponent<LevelShell>()->Resume();
    // The windowed loop measures the first frame after a pause from the last paused one: a sliver.
    std::vector<std::string> shown;
    frame(0.0005f);
    shown.push_back(readout.text);
    for (int i = 0; i < 60; ++i) {
        frame(0.05f);
        shown.push_back(readout.text);
    }
    for (const std::string& text : shown) {
        ASSERT_EQ(text.rfind("FPS: ", 0), 0u) << text;
        const int rate = std::stoi(text.substr(5));
        EXPECT_GE(rate, 19) << text;
        EXPECT_LE(rate, 21) << text;
    }
}

}  // namespace
