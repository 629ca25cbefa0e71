// Presses that begin on a button belong to the interface for their whole life; the game, reading
// Input, sees every other press whole.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/input/Input.h"

namespace engine {
namespace {

using render_testing::Clicks;

/// What the game saw of the presses, frame by frame, through Input.
class GameInput : public Component {
public:
    int downs = 0;
    int ups = 0;
    // Rises on every frame in which Input reports the primary press held, so its value depends on
    // how many frames a press spans; the test only compares it with zero.
    int heldFrames = 0;
    std::vector<int> fingersBegan;  // finger ids, as their touches began
    int touchFrames = 0;            // frames with any touch

protected:
    void Update() override {
        // Down and up are counted separately, so a press and release reported in the same frame
        // add one to each.
        downs += Input::PrimaryDown() ? 1 : 0;
        ups += Input::PrimaryUp() ? 1 : 0;
        heldFrames += Input::PrimaryHeld() ? 1 : 0;
        touchFrames += Input::TouchCount() > 0 ? 1 : 0;
        // Touches are scanned anew each frame and only those in phase Began are noted, so a finger
        // is listed once per press, and twice if it presses twice.
        for (int i = 0; i < Input::TouchCount(); ++i) {
            if (Input::GetTouch(i).phase == TouchPhase::Began)
                fingersBegan.push_back(Input::GetTouch(i).fingerId);
        }
    }
};

// A 100 x 100 button in the middle of the 256 x 256 screen.
constexpr glm::vec2 OnButton{128, 128};
// The button spans 78 to 178 on both axes, so this point is still inside it, 8 pixels from the
// right edge.
constexpr glm::vec2 OnButtonEdge{170, 100};
constexpr glm::vec2 Elsewhere{20, 230};
constexpr glm::vec2 ElsewhereToo{230, 20};

using Frame = std::vector<InputEvent>;

// The points above have their origin at the bottom-left and events count from the top: Elsewhere
// {20, 230} is queued as {20, 26}.
InputEvent Press(glm::vec2 at) {
    return InputEvent::Press(render_testing::UiFixture::TopLeft(at));
}
InputEvent Move(glm::vec2 at) {
    return InputEvent::Move(render_testing::UiFixture::TopLeft(at));
}
InputEvent Finger(int finger, TouchPhase phase, glm::vec2 at) {
    return InputEvent::Finger(finger, phase, render_testing::UiFixture::TopLeft(at));
}

struct PressCase {
    const char* name;
    // Each inner vector is queued whole before one engine frame, so events listed together arrive
    // in the same frame.
    std::vector<Frame> frames;
    int clicks;
    int gameDowns;  // and as many ups
    // Ids in the order the touches began; a plain Press is expected to appear as finger 0.
    std::vector<int> gameFingers;
    // Last and defaulted, so that a case may leave it out of its braces.
    bool interactable = true;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const PressCase& c, std::ostream* out) {
    *out << c.name;
}

// GoogleTest builds a new fixture for each case, so the engine and all counters start afresh.
class PressOwner : public render_testing::UiFixture, public ::testing::WithParamInterface<PressCase> {};

TEST_P(PressOwner, GivesTheWholePressToTheInterfaceOrToTheGame) {
    const PressCase& c = GetParam();
    SceneObject& canvas = AddCanvas("Canvas", 0);
    SceneObject& square = AddSquare("Button", canvas, OnButton, 100, {0.3f, 0.3f, 0.3f, 1});
    Clicks& clicks = AddButton(square);
    square.GetComponent<Button>()->interactable = c.interactable;
    GameInput& game = Make("Game").AddComponent<GameInput>();
    Frames(1);
    for (const Frame& frame : c.frames) {
        for (const InputEvent& event : frame)
            input.Queue(event);
        Frames(1);
    }
    // One more frame without new events, so that anything reported a frame after the last event is
    // still counted.
    Frames(1);
    EXPECT_EQ(clicks.count, c.clicks);
    EXPECT_EQ(game.downs, c.gameDowns);
    // Compared with the downs expected, so neither a release without its press nor a press without
    // its release can pass.
    EXPECT_EQ(game.ups, c.gameDowns);
    EXPECT_EQ(game.fingersBegan, c.gameFingers);
    // A touch that reached the game only midway, say after a drag off the button, would have no
    // Began to record; these two counters reveal it.
    if (c.gameFingers.empty()) {
        EXPECT_EQ(game.heldFrames, 0);
        EXPECT_EQ(game.touchFrames, 0);
    }

    // The hold ended with the press: the same finger's next press elsewhere is the game's.
    const int downs = game.downs;
    Tap(Elsewhere);
    // Relative to the count taken before the tap, because the case itself may already have given
    // the game a press.
    EXPECT_EQ(game.downs, downs + 1);
    EXPECT_EQ(clicks.count, c.clicks);
}

// A click needs both ends on the button: dragging off and releasing elsewhere gives 0, coming back
// to the edge before release gives 1. With two touches each finger has its own owner: when finger
// 0 begins on the button and finger 1 elsewhere, the game sees touch 1 but no primary down.
INSTANTIATE_TEST_SUITE_P(
    Cases, PressOwner,
    ::testing::Values(
        PressCase{"TapOnTheButton", {{Press(OnButton)}, {InputEvent::Release()}}, 1, 0, {}},
        PressCase{"TapOnTheButtonWithinOneFrame", {{Press(OnButton), InputEvent::Release()}}, 1, 0, {}},
        PressCase{"TapElsewhere", {{Press(Elsewhere)}, {InputEvent::Release()}}, 0, 1, {0}},
        PressCase{"PressElsewhereThenDragOverTheButtonAndReleaseThere",
                  {{Press(Elsewhere)}, {Move(OnButtonEdge)}, {Move(OnButton)}, {InputEvent::Release()}},
                  0,
                  1,
                  {0}},
        PressCase{"PressOnTheButtonThenDragOffAndReleaseElsewhere",
                  {{Press(OnButton)}, {Move(Elsewhere)}, {Move(ElsewhereToo)}, {InputEvent::Release()}},
                  0,
                  0,
                  {}},
        PressCase{"PressOnTheButtonDragOffAndBack",
                  {{Press(OnButton)}, {Move(Elsewhere)}, {Move(OnButtonEdge)}, {InputEvent::Release()}},
                  1,
                  0,
                  {}},
        PressCase{"TouchOnTheButtonCancelled",
                  {{Finger(0, TouchPhase::Began, OnButton)}, {Finger(0, TouchPhase::Cancelled, OnButton)}},
                  0,
                  0,
                  {}},
        PressCase{"TwoTouchesTheSecondOnTheButton",
                  {{Finger(0, TouchPhase::Began, Elsewhere)},
                   {Finger(1, TouchPhase::Began, OnButton)},
                   {Finger(1, TouchPhase::Moved, OnButtonEdge), Finger(0, TouchPhase::Moved, OnButton)},
                   {Finger(1, TouchPhase::Ended, OnButtonEdge)},
                   {Finger(0, TouchPhase::Ended, OnButton)}},
                  1,
                  1,
                  {0}},
        PressCase{"TwoTouchesTheFirstOnTheButton",
                  {{Finger(0, TouchPhase::Began, OnButton)},
                   {Finger(1, TouchPhase::Began, Elsewhere)},
                   {Finger(1, TouchPhase::Moved, OnButton)},
                   {Finger(0, TouchPhase::Ended, OnButton)},
                   {Finger(1, TouchPhase::Ended, OnButton)}},
                  1,
                  0,
                  {1}},
        PressCase{"TapOnAButtonThatIsNotInteractable",
                  {{Press(OnButton)}, {InputEvent::Release()}},
                  0,
                  1,
                  {0},
                  false}),
    [](const ::testing::TestParamInfo<PressCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace engine
