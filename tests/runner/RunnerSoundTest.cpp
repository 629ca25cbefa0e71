// What the runner level asks to hear, headless (no device opens, so the counts are all there is): the
// fuse's hiss while it burns, the explosion, a pickup, a hit, a gem landing, the reward's ticks, and
// the sound button that mutes, saves and restores.
#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Screen.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/runner/level/Diamond.h"
#include "game/runner/level/GameManager.h"
#include "game/sound/GameSound.h"
#include "tests/runner/RunnerLevelFixture.h"

using namespace engine;
using namespace game;

namespace {

// Drives a loaded runner level and reads back what Audio recorded: how often a named sound started
// and which one is looping. That record is static state shared by all tests, so it is cleared
// before and after each one. The helpers start the run, put an object on the player or tap the
// sound button, and the tests then step frames until the sound is due.
class RunnerSound : public testing_support::RunnerLevelFixture {
protected:
    RunnerSound() { Audio::Reset(); }
    ~RunnerSound() override {
        // The time scale is static too: a test that set it to zero must not hand a stopped clock
        // to the next one, however it ended.
        Time::SetTimeScale(1.0f);
        Audio::Reset();
    }

    GameManager& Manager() {
        return Required(Object("GameManager").GetComponent<GameManager>(), "GameManager");
    }
    // Steps whole frames until `done` holds, and returns false once more than `seconds` of game
    // time have passed. `done` is asked before the first frame, so a condition that already holds
    // costs no time. The limit needs a running game clock; with the clock stopped, a condition
    // that stays false would loop forever.
    template <class Done>
    bool StepUntil(Done done, double seconds) {
        const double end = Time::GameClock() + seconds;
        while (!done()) {
            if (Time::GameClock() > end)
                return false;
            engine.Frame(FrameTime);
        }
        return true;
    }
    // The press comes at 0.5 on the game clock, so tests call this within their first few frames.
    // A failed ASSERT here leaves only this helper, and the calling test goes on.
    void Start() {
        Play("at 0.5 press 360 900\nat 0.52 release\n");
        RunUntil(0.55);
        ASSERT_TRUE(Manager().isGameStarted);
    }
    void MoveOntoPlayer(SceneObject& object) {
        object.GetTransform().SetPosition(Object("Player").GetTransform().Position());
    }
    std::string ButtonLabel() {
        return Required(Object("Canvas/Sound Button/Label").GetComponent<Text>(), "label").text;
    }
    Color ButtonColour() {
        return Required(Object("Canvas/Sound Button").GetComponent<Image>(), "image").color;
    }
    /// A tap in the middle of the sound button, through an input script starting `at` seconds.
    void TapSoundButton(double at) {
        const auto corners =
            Required(Object("Canvas/Sound Button").GetComponent<RectTransform>(), "rect").WorldCorners();
        // Corners 0 and 2 lie opposite each other, so their mean is the centre.
        const glm::vec2 centre = (glm::vec2(corners[0]) + glm::vec2(corners[2])) * 0.5f;
        // The UI counts from the bottom-left, scripts from the top-left.
        const std::string point =
            std::to_string(centre.x) + " " + std::to_string(static_cast<float>(Screen::Height()) - centre.y);
        Play("at " + std::to_string(at) + " press " + point + "\nat " + std::to_string(at + 0.05) +
             " release\n");
        // Runs past the release at `at` + 0.05, so that the whole tap has been handled when the
        // caller looks at the result.
        RunUntil(at + 0.1);
    }
};

TEST_F(RunnerSound, TheFuseHissesWhileItBurnsAndStopsWhenTheBombGoesOff) {
    LoadLevel();
    Frames(1);
    EmptyTrack();
    Frames(10);
    EXPECT_EQ(Audio::Looping(), "") << "no hiss before the run starts";
    Start();
    EXPECT_EQ(Audio::Looping(), "fuse hiss");
    EXPECT_EQ(Audio::Started("fuse hiss"), 1);
    // Stops the clock directly instead of through the pause button. The loop has to end, and on
    // resuming it is started anew, which is why the count goes from 1 to 2.
    Time::SetTimeScale(0.0f);
    Frames(2);
    EXPECT_EQ(Audio::Looping(), "") << "quiet while paused";
    Time::SetTimeScale(1.0f);
    Frames(1);
    EXPECT_EQ(Audio::Looping(), "fuse hiss");
    EXPECT_EQ(Audio::Started("fuse hiss"), 2);
    ASSERT_TRUE(StepUntil([&] { return Runner().isPlayerDead; }, 10.0));
    EXPECT_EQ(Audio::Started("explosion"), 1);
    Frames(1);
    EXPECT_EQ(Audio::Looping(), "") << "the character went, and its hiss with it";
    // The extra frames would reveal a second explosion or a hiss that starts again after the
    // death.
    Frames(120);
    EXPECT_EQ(Audio::Started("fuse hiss"), 2) << "held on through the run, restarted only after the pause";
    EXPECT_EQ(Audio::Started("explosion"), 1);
    EXPECT_EQ(Audio::Started("hit"), 0);
    EXPECT_FALSE(Audio::DeviceOpen());
}

TEST_F(RunnerSound, APickupChirpsAndADeadlyTouchHitsWithoutAnExplosion) {
    LoadLevel();
    Frames(1);
    EmptyTrack();
    Start();
    SceneObject& pickup = Object("Levels/Level 1/Rope Pickups/Rope 0");
    // The parent is switched on, not just the object, because an object under an inactive parent
    // stays inactive. This has to come after EmptyTrack.
    pickup.GetTransform().Parent()->Owner().SetActive(true);
    MoveOntoPlayer(pickup);
    Frames(2);
    EXPECT_EQ(Audio::Started("pickup"), 1);
    SceneObject& spikes = Object("Levels/Level 1/Deadly/Spikes 0");
    spikes.GetTransform().Parent()->Owner().SetActive(true);
    MoveOntoPlayer(spikes);
    ASSERT_TRUE(StepUntil([&] { return Runner().isPlayerDead; }, 1.0));
    EXPECT_EQ(Audio::Started("hit"), 1);
    Frames(1);
    EXPECT_EQ(Audio::Looping(), "");
    // Time enough for a late explosion to show: this death must count as a hit only, although the
    // fuse was burning.
    Frames(120);
    EXPECT_EQ(Audio::Started("explosion"), 0);
    EXPECT_EQ(Audio::Started("pickup"), 1);
}

TEST_F(RunnerSound, AGemSoundsWhenItsIconLandsInTheCounter) {
    LoadLevel();
    // Two frames, because the level's objects start in the second one.
    Frames(2);
    EmptyTrack();
    SceneObject& gem = Object("Levels/Level 1/Gems/Gem 0");
    gem.GetTransform().Parent()->Owner().SetActive(true);
    MoveOntoPlayer(gem);
    // Touching the gem marks it collected at once, while the counter rises only when the icon
    // arrives. Waiting for the two separately pins the sound to the second moment.
    ASSERT_TRUE(StepUntil([&] { return Required(gem.GetComponent<Diamond>(), "gem").IsCollected(); }, 1.0));
    EXPECT_EQ(Audio::Started("gem landed"), 0) << "still flying";
    ASSERT_TRUE(StepUntil([&] { return Manager().Gems().collected == 1; }, 1.0));
    EXPECT_EQ(Audio::Started("gem landed"), 1);
}

TEST_F(RunnerSound, TheRewardTicksOncePerStepOfTheCountUp) {
    LoadLevel();
    Frames(1);
    Required(Object("Canvas/Level Progress/Bar Background/Progress Fill").GetComponent<Image>(), "fill")
        .fillAmount = 1.0f;
    // 12 gems times a multiplier of 5 give the 60 steps expected at the end.
    Manager().Gems().collected = 12;
    DataManager::bonusMultiplyValue = 5;
    Manager().ShootRagdoll();
    int steps = 0;
    std::string label = Required(Object("Canvas/Gem Counter/Gem Count").GetComponent<Text>(), "t").text;
    for (int frame = 0; frame < 60 * 9; ++frame) {
        Frames(1);
        const std::string now =
            Required(Object("Canvas/Gem Counter/Gem Count").GetComponent<Text>(), "t").text;
        // At most one step is counted per frame, so two ticks in one frame, or a tick without a
        // new label, fail the comparison below.
        steps += now != label ? 1 : 0;
        label = now;
        EXPECT_EQ(Audio::Started("count tick"), steps) << "frame " << frame;
        // Stops at the first mismatch, which would otherwise be reported again for each remaining
        // frame.
        if (Audio::Started("count tick") != steps)
            break;
    }
    EXPECT_EQ(steps, 60);
}

TEST_F(RunnerSound, TheSoundButtonMutesSavesAndIsRestoredWhenTheLevelLoadsAgain) {
    LoadLevel();
    Frames(2);
    EXPECT_EQ(ButtonLabel(), "SOUND ON");
    const Color on = ButtonColour();
    TapSoundButton(0.2);
    EXPECT_TRUE(Audio::Muted());
    EXPECT_EQ(SavedSettings::GetInt(GameSound::MutedKey), 1);
    EXPECT_EQ(ButtonLabel(), "SOUND OFF");
    EXPECT_NE(ButtonColour(), on) << "the button dims";

    // A fresh process: the mixer starts unmuted, and the saved state comes back when the button starts.
    Audio::Reset();
    // Opens the settings again from the same folder, so the mute found below has to come from what
    // the tap saved.
    SavedSettings::Open(saveFolder);
    LoadLevel();
    Frames(2);
    EXPECT_TRUE(Audio::Muted());
    EXPECT_EQ(ButtonLabel(), "SOUND OFF");

    // Timed from the current clock, as the frames already run make a fixed time unreliable.
    TapSoundButton(Time::GameClock() + 0.1);
    EXPECT_FALSE(Audio::Muted());
    EXPECT_EQ(SavedSettings::GetInt(GameSound::MutedKey), 0);
    EXPECT_EQ(ButtonLabel(), "SOUND ON");
}

}  // namespace
