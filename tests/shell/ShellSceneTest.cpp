// The title and the levels' way back and pause, in the scenes from the repository's assets, tapped and
// keyed through the input system as a player would.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/RunState.h"
#include "engine/core/Screen.h"
#include "engine/input/InputEvent.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/runner/level/DataManager.h"
#include "tests/runner/RunnerLevelFixture.h"

using namespace engine;
using namespace game;

namespace {

// Build index of the title scene. In the cases below, 1 is the runner level and 2 the arena.
constexpr int Title = 0;

// Shared base for the scene tests: loads a scene by build index and acts on it with queued input,
// stepping frames so that the input is handled.
class ShellScene : public testing_support::RunnerLevelFixture {
protected:
    void TearDown() override {
        RunnerLevelFixture::TearDown();
        // The run state is static, so a pause or quit request left by one test would otherwise
        // carry over into the next.
        RunState::Reset();
    }
    void Load(int buildIndex) {
        scenes.LoadNow(buildIndex);
        // Runs two frames after the load, so a test's first tap or check meets a scene that has
        // already been stepped.
        Frames(2);
    }
    /// Presses and releases the pointer over the middle of an element, one frame each.
    void Tap(const std::string& path) {
        auto* rect = Object(path).GetComponent<RectTransform>();
        // A failed ASSERT leaves only this helper; the calling test goes on without the tap.
        ASSERT_NE(rect, nullptr) << path;
        auto corners = rect->WorldCorners();
        // Corners 0 and 2 lie diagonally opposite, so their average is the centre.
        glm::vec2 middle = (glm::vec2(corners[0]) + glm::vec2(corners[2])) * 0.5f;
        // The interface measures y from the bottom and the pointer from the top, so y is flipped:
        // on a screen 1280 high, a centre at y 100 is pressed at y 1180.
        glm::vec2 topLeft{middle.x, static_cast<float>(Screen::Height()) - middle.y};
        input.Queue(InputEvent::Press(topLeft));
        Frames(1);
        input.Queue(InputEvent::Release());
        Frames(1);
    }
    void Key(KeyCode key) {
        // Down and up are handled in separate frames, so two frames have run by the time this
        // returns.
        input.Queue(InputEvent::KeyDown(key));
        Frames(1);
        input.Queue(InputEvent::KeyUp(key));
        Frames(1);
    }
    std::string Label(const std::string& path) {
        return Required(Object(path).GetComponent<Text>(), path.c_str()).text;
    }
};

// The name serves twice: it is printed for the case and is also the scene name expected after the
// tap.
struct ButtonCase {
    const char* name;
    const char* button;
    int scene;
};

// GoogleTest finds this overload by argument type and prints the name instead of the struct's raw
// bytes.
void PrintTo(const ButtonCase& c, std::ostream* out) {
    *out << c.name;
}

class TitleButton : public ShellScene, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(TitleButton, LoadsItsScene) {
    Load(Title);
    Tap(GetParam().button);
    // No further frames are needed here: the scene change must be complete within the two frames
    // that Tap runs.
    EXPECT_EQ(scenes.ActiveBuildIndex(), GetParam().scene);
    EXPECT_EQ(engine.ActiveScene().Name(), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Buttons, TitleButton,
                         ::testing::Values(ButtonCase{"runner", "Canvas/Runner Button", 1},
                                           ButtonCase{"arena", "Canvas/Arena Button", 2}));

// One way of leaving a level: which level to start in and which key to press.
struct WayBack {
    const char* name;
    int level;
    KeyCode key;  // None: the back button
};

void PrintTo(const WayBack& c, std::ostream* out) {
    *out << c.name;
}

class BackToTitle : public ShellScene, public ::testing::WithParamInterface<WayBack> {};

TEST_P(BackToTitle, LeavesTheLevelForTheTitle) {
    Load(GetParam().level);
    // Makes sure the test did not begin on the title, where the final check would pass without any
    // input.
    ASSERT_EQ(scenes.ActiveBuildIndex(), GetParam().level);
    if (GetParam().key == KeyCode::None)
        Tap("Canvas/Back Button");
    else
        Key(GetParam().key);
    EXPECT_EQ(scenes.ActiveBuildIndex(), Title);
    // The same keys quit when pressed on the title, so the press that leaves the level must not
    // also be taken by the title once it loads.
    EXPECT_FALSE(RunState::QuitRequested());
}

// Two levels with three ways each: the on-screen button, Escape and the phone's back key.
INSTANTIATE_TEST_SUITE_P(Ways, BackToTitle,
                         ::testing::Values(WayBack{"RunnerBackButton", 1, KeyCode::None},
                                           WayBack{"RunnerEscape", 1, KeyCode::Escape},
                                           WayBack{"RunnerPhoneBack", 1, KeyCode::Back},
                                           WayBack{"ArenaBackButton", 2, KeyCode::None},
                                           WayBack{"ArenaEscape", 2, KeyCode::Escape},
                                           WayBack{"ArenaPhoneBack", 2, KeyCode::Back}));

TEST_F(ShellScene, TheTitlesEscapeAndBackKeyQuit) {
    for (KeyCode key : {KeyCode::Escape, KeyCode::Back}) {
        // The first key leaves a quit request standing, which must be cleared before the second
        // key is tried.
        RunState::Reset();
        Load(Title);
        EXPECT_FALSE(RunState::QuitRequested());
        Key(key);
        EXPECT_TRUE(RunState::QuitRequested()) << static_cast<int>(key);
        EXPECT_EQ(scenes.ActiveBuildIndex(), Title);
    }
}

TEST_F(ShellScene, TheTitleShowsTheSavedLevelAndGemsAndWritesNothing) {
    Load(Title);
    // The saved level counts from zero: a missing key reads 0 and shows "Level 1", and the 3 saved
    // below shows "Level 4".
    EXPECT_EQ(Label("Canvas/Progress/Level"), "Level 1");
    EXPECT_EQ(Label("Canvas/Progress/Gem Count"), std::to_string(DataManager::gemsInHand));
    // Showing the default gem count must not store it as though the player had earned it.
    EXPECT_FALSE(SavedSettings::HasKey("gems"));

    SavedSettings::SetInt("level", 3);
    SavedSettings::SetInt("gems", 427);
    // The title is loaded again so that it takes up the values just saved.
    Load(Title);
    EXPECT_EQ(Label("Canvas/Progress/Level"), "Level 4");
    EXPECT_EQ(Label("Canvas/Progress/Gem Count"), "427");
    EXPECT_TRUE(RunState::Still());
}

TEST_F(ShellScene, ThePauseButtonStopsTheRunnerUntilResumed) {
    Load(1);
    Play("at 0.1 press 360 900\nat 0.6 release\n");  // starts the level and runs a little
    RunUntil(1.0);
    // The pause only means something once the level is under way, so the test stops here if it
    // still waits to start.
    ASSERT_FALSE(RunState::Waiting());
    Tap("Canvas/Pause Button");
    ASSERT_TRUE(RunState::PausedBy(RunState::Reason::Player));
    // The panel and the pause button trade places: one is active while the other is not.
    EXPECT_TRUE(Object("Canvas/Paused Panel").ActiveSelf());
    EXPECT_FALSE(Object("Canvas/Pause Button").ActiveSelf());
    const double clock = Time::GameClock();
    const glm::vec3 where = Object("Player").GetTransform().Position();

    // Holding the screen while paused runs nothing.
    input.Queue(InputEvent::Press({360.0f, 900.0f}));
    // Sixty frames with the screen held would move the player if any part of the run still
    // advanced.
    Frames(60);
    input.Queue(InputEvent::Release());
    Frames(1);
    // Exact equality is intended: the game clock must not advance at all while paused.
    EXPECT_EQ(Time::GameClock(), clock);
    EXPECT_EQ(Object("Player").GetTransform().Position(), where);

    Tap("Canvas/Paused Panel/ResumeButton");
    EXPECT_FALSE(RunState::Paused());
    EXPECT_FALSE(Object("Canvas/Paused Panel").ActiveSelf());
    EXPECT_TRUE(Object("Canvas/Pause Button").ActiveSelf());
    input.Queue(InputEvent::Press({360.0f, 900.0f}));
    // The pointer is held down throughout, the same gesture that had no effect during the pause,
    // so the movement checked below comes from resuming.
    Frames(30);
    EXPECT_GT(Time::GameClock(), clock);
    EXPECT_GT(Object("Player").GetTransform().Position().z, where.z);
}

TEST_F(ShellScene, EscapeLeavesAPausedLevelAndTheTitleStartsUnpaused) {
    Load(2);
    Tap("Canvas/Pause Button");
    ASSERT_TRUE(RunState::Paused());
    Key(KeyCode::Escape);
    EXPECT_EQ(scenes.ActiveBuildIndex(), Title);
    // The pause state outlives the scene that set it, so leaving the level has to clear it.
    EXPECT_FALSE(RunState::Paused());
}

// One screen size in pixels, with a name for the test case.
struct TitleSize {
    const char* name;
    int width;
    int height;
};

void PrintTo(const TitleSize& c, std::ostream* out) {
    *out << c.name;
}

class TitleLayout : public ShellScene, public ::testing::WithParamInterface<TitleSize> {
protected:
    void TearDown() override {
        // Restores the size before the base fixture is torn down, as the screen size is shared by
        // all tests in the process.
        Screen::SetSize(width_, height_);
        ShellScene::TearDown();
    }
    // Initialised when the fixture is constructed, before the test body changes the size.
    int width_ = Screen::Width();
    int height_ = Screen::Height();
};

TEST_P(TitleLayout, NothingOnTheTitleOverlapsAndAllOfItIsOnScreen) {
    // Set before loading, so the title is built and laid out for this size from its first frame.
    Screen::SetSize(GetParam().width, GetParam().height);
    Load(Title);
    Required(context.Ui(), "interface").Layout();
    struct Box {
        std::string name;
        glm::vec2 lo;
        glm::vec2 hi;
    };
    std::vector<Box> boxes;
    const Transform& canvas = Object("Canvas").GetTransform();
    // Looks at the canvas's direct children only. A group such as Progress counts as one box, and
    // overlaps within it are not checked.
    for (size_t i = 0; i < canvas.ChildCount(); ++i) {
        const SceneObject& element = canvas.Child(i).Owner();
        const auto* rect = element.GetComponent<RectTransform>();
        // Hidden elements and those without a rectangle take up no visible room, so they are left
        // out.
        if (rect == nullptr || !element.ActiveInHierarchy())
            continue;
        const auto corners = rect->WorldCorners();
        boxes.push_back({element.Name(), glm::vec2(corners[0]), glm::vec2(corners[2])});
    }
    // Guards against an empty pass: with few or no boxes, the loops below would have nothing to
    // compare.
    ASSERT_GE(boxes.size(), 7u) << "the name, tagline, progress, two buttons, hint and sound button";
    const glm::vec2 screen(static_cast<float>(GetParam().width), static_cast<float>(GetParam().height));
    for (size_t a = 0; a < boxes.size(); ++a) {
        EXPECT_GE(boxes[a].lo.x, 0.0f) << boxes[a].name;
        EXPECT_GE(boxes[a].lo.y, 0.0f) << boxes[a].name;
        EXPECT_LE(boxes[a].hi.x, screen.x) << boxes[a].name;
        EXPECT_LE(boxes[a].hi.y, screen.y) << boxes[a].name;
        // Starting at a + 1 compares each pair once and never a box with itself; seven boxes give
        // 21 pairs.
        for (size_t b = a + 1; b < boxes.size(); ++b) {
            // Two boxes are apart if a gap separates them on either axis. Touching edges are
            // allowed: one ending at x 100 and one starting at x 100 do not overlap.
            const bool apart = boxes[a].hi.x <= boxes[b].lo.x || boxes[b].hi.x <= boxes[a].lo.x ||
                               boxes[a].hi.y <= boxes[b].lo.y || boxes[b].hi.y <= boxes[a].lo.y;
            EXPECT_TRUE(apart) << boxes[a].name << " overlaps " << boxes[b].name;
        }
    }
}

// Wide, tall and nearly square shapes; 720 by 1560 is the 9 to 19.5 phone, spelled "And5" because
// test names cannot contain a dot.
INSTANTIATE_TEST_SUITE_P(Shapes, TitleLayout,
                         ::testing::Values(TitleSize{"Landscape16By9", 1280, 720},
                                           TitleSize{"Portrait9By16", 720, 1280},
                                           TitleSize{"Phone9By19And5", 720, 1560},
                                           TitleSize{"Tablet4By3", 1024, 768},
                                           TitleSize{"Portrait3By4", 768, 1024}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
