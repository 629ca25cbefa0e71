#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Object.h"
#include "game/autoplay/Autoplayer.h"

namespace engine {
class Camera;
class Engine;
class InputSystem;
class Scene;
class SceneObject;
}  // namespace engine

namespace game {

/// Plays the runner level with one finger, the way a careful player does.
///
/// What it looks at, each frame, is what the screen shows: the character (tagged "Player") where it
/// stands, the visible shape of every deadly object (tagged "Obstacle") and tail cutter (an
/// `Obstacle` component), of the rope pickups (`BombFuse`) and of the gems still shown (`Diamond`),
/// how those shapes moved and turned since the last frame, the main camera, and the buttons of the
/// result panels ("NextLevelButton", "RestartButton"). Game components are recognised by their
/// registered type name, so the bot needs none of their classes.
///
/// How it decides: the track ahead (Horizon units) is cut into slices SliceLength apart and the
/// width the character may use into lanes LaneWidth apart. Each cell of that grid costs what the
/// character would meet there at the moment it gets there: every shape is carried forward at the
/// velocity and turn rate it was last seen with, widened by the character's radius and a margin that
/// grows with the look-ahead. Touching a deadly object is forbidding, touching a cutter nearly so (a
/// cutter is also checked a little after the character passes, since the tail lies there then);
/// passing closer than the margin costs much, the nearer the more, and the cells just beyond it cost
/// a little. A rope pickup or a gem within its drawn reach lowers the cost of its cell, pickups far
/// more than gems (a longer fuse is what wins a level). Moving sideways costs a little per lane, more
/// the further ahead the move lies, so that the path makes room as soon as it sees the need; lanes
/// near the middle are preferred a little. The cheapest path through the grid, with at most
/// MaxLanesPerSlice lanes of sideways travel per slice, is found by dynamic programming every frame,
/// and the character is steered towards where that path stands two slices ahead.
///
/// How it steers: the character slides sideways by a fraction of the finger's sideways travel over
/// the ground in each step (and, as the camera follows the character sideways, by about that fraction
/// of its own last slide again). The finger rests on the screen where the ground FingerAhead units ahead
/// of the character is drawn; the bot converts the ground travel it wants into pixels through the
/// main camera's world-to-screen, learns the fraction from how the character answered, and cancels
/// the echo of the last slide. When the finger would leave the screen it lifts and is put down again
/// on the other side, as a thumb does; that frame the character stands.
///
/// The run: after a second on the waiting screen the first press starts the level; if the character has not
/// moved after a few frames of holding (the press that started the level may not count as a hold), the finger
/// lifts and presses again. When the run is over the finger lifts; when a result panel shows, the bot taps
/// its button: after a failure FailPanelWait seconds later; after a success once the reward show is over,
/// that is once nothing of the interface has moved and no number on it has changed for QuietPanel seconds (a
/// count-up step can take up to 1.4 s), and not before MinWinPanel nor after MaxWinPanel seconds.
///
/// Deterministic: no random numbers, no wall clock, objects in scene order, ties broken by the
/// lowest lane.
class RunnerBot : public Autoplayer {
public:
    enum class Outcome { None, Won, Lost };

    static constexpr float LaneWidth = 0.1f;
    static constexpr float TrackHalfWidth = 1.8f;  // the steering's own limit
    static constexpr float SliceLength = 0.5f;
    static constexpr float Horizon = 18.0f;
    static constexpr int MaxLanesPerSlice = 3;
    static constexpr float FingerAhead = 24.0f;
    static constexpr float MinWinPanel = 1.0f;
    static constexpr float QuietPanel = 1.5f;
    static constexpr float MaxWinPanel = 12.0f;
    static constexpr float FailPanelWait = 1.0f;

    /// Looks at the active scene of `engine` and queues on `input`; both must outlive the bot.
    RunnerBot(const engine::Engine& engine, engine::InputSystem& input);

    void Act() override;
    bool Finished() const override { return finished_; }
    Span FirstRun() const override { return firstRun_; }

    /// The result panel of the last run that showed one.
    Outcome LastOutcome() const { return lastOutcome_; }
    int Wins() const { return wins_; }
    int Losses() const { return losses_; }
    /// Where the current plan wants the character two slices ahead (world x).
    float PlannedX() const { return plannedX_; }
    /// Times the finger was put down during the current run (the first press included).
    int PressesThisRun() const { return pressesThisRun_; }

private:
    static constexpr int Lanes = 37;   // 2 * TrackHalfWidth / LaneWidth + 1
    static constexpr int Slices = 37;  // Horizon / SliceLength + 1

    enum class Kind { Deadly, Cutter, Rope, Gem };

    /// Something on the track as last seen: its visible box in its own placement (position and
    /// rotation, scale baked in), and how that placement moved.
    struct Thing {
        engine::ObjectId id;
        Kind kind = Kind::Deadly;
        glm::vec3 localMin{0.0f};
        glm::vec3 localMax{0.0f};
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 velocity{0.0f};
        glm::vec3 spin{0.0f};  // axis times radians per second
        bool seen = false;
    };
    struct Box {
        glm::vec3 min;
        glm::vec3 max;
    };

    void ResetRun();
    void Observe(const engine::SceneObject& player, float deltaTime);
    void See(const engine::SceneObject& object, Kind kind, float deltaTime);
    static bool VisibleBox(const engine::SceneObject& root, const glm::mat4& toRoot, glm::vec3& min,
                           glm::vec3& max);
    static Box Predict(const Thing& thing, float seconds);
    void Plan(glm::vec3 player);
    void Steer(const engine::Camera& camera, glm::vec3 player, float deltaTime);
    bool AnswerPanel(double clock);
    /// A digest of where the interface's elements stand and of the numbers it shows.
    std::uint64_t InterfaceDigest() const;

    void Press(glm::vec2 screen);
    void Drag(glm::vec2 screen);
    void Release();

    engine::Scene& Shown() const;

    const engine::Engine& engine_;
    engine::InputSystem& input_;

    // The finger, in screen pixels (origin bottom-left).
    bool down_ = false;
    glm::vec2 finger_{0.0f};
    long long pressFrame_ = -1;
    float zAtPress_ = 0.0f;
    bool regrab_ = false;
    float regrabX_ = 0.0f;  // where the finger goes down again, as a fraction of the screen width

    // The character as last seen.
    engine::ObjectId playerId_;
    bool havePlayer_ = false;
    glm::vec3 lastPlayer_{0.0f};
    float lastSlide_ = 0.0f;        // the character's sideways step in the last frame
    float commandedGround_ = 0.0f;  // the finger's sideways ground travel queued for the last frame
    bool commandValid_ = false;
    float fraction_ = 0.1f;  // learnt: sideways step per unit of ground travel (with the echo)
    float speed_ = 6.0f;     // learnt: forward units per second while held

    std::vector<Thing> things_;
    std::array<std::array<float, Lanes>, Slices> cost_{};
    std::array<std::array<float, Lanes>, Slices> best_{};
    std::array<std::array<signed char, Lanes>, Slices> from_{};
    float plannedX_ = 0.0f;
    int pressesThisRun_ = 0;
    double runSince_ = 0.0;  // game clock when the current level was first seen

    // The result panel.
    double panelSince_ = -1.0;
    std::uint64_t panelDigest_ = 0;
    double panelChanged_ = -1.0;  // game clock of the last change of the interface seen on the panel
    bool tapDown_ = false;
    double tappedAt_ = -1.0;
    bool finished_ = false;
    Outcome lastOutcome_ = Outcome::None;
    int wins_ = 0;
    int losses_ = 0;
    Span firstRun_;
};

}  // namespace game
