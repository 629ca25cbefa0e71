#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "game/autoplay/Autoplayer.h"

namespace engine {
class Engine;
class InputSystem;
class Scene;
class SceneObject;
}  // namespace engine

namespace game {

/// Plays the vacuum arena the way a player on a phone with a keyboard beside it would: one finger on the
/// touch stick walks, the space bar holds the head in its ghost-eating pose, left shift dashes.
///
/// What it looks at, each frame, is what the screen shows: the character (tagged "Player") where it stands,
/// the vacuum's mouth (the character's "VacuumHead/Mouth"), every ghost's swarm (an object with a `Ghost`
/// component, recognised by its registered type name) and every loose object (a drawn object with a rigid
/// body of its own: the crates and barrels), and the round's panel ("RestartButton"). It cannot see single
/// grains of dust (they live on the GPU), so it sweeps the floor for them.
///
/// How it decides, in this order:
/// - a ghost nearer than EatRange is eaten: the bot holds space (the character stands) and pushes the
///   stick towards the ghost, which turns the character and the mouth's cone onto it, until the ghost is
///   gone, comes closer than TooClose, or EatTimeout has passed;
/// - a ghost nearer than TooClose that is not being eaten is dodged: a dash sideways and away from it;
/// - otherwise the nearest loose object is fetched: the bot walks until the mouth is within SuckRange of
///   it, then holds space facing it while the suction draws it into the mouth, until it is gone or
///   SuckTimeout has passed (then it leaves that object alone for GiveUpTime);
/// - otherwise it sweeps the floor in lanes LaneSpacing apart, up and down the arena, the head in its
///   dust pose, which draws in the dust near the mouth.
/// A walk that makes no headway for StuckTime gives up its goal: an object (pinned in a corner, say) for
/// GiveUpTime, a sweep lane for the next one.
///
/// The round: the first touch goes down StartDelay seconds after the arena shows. When the round's panel
/// shows (the floor is clean or the character is dead), the finger and keys let go, and PanelWatch seconds
/// later the bot is done, without tapping PLAY AGAIN, so that the panel is what a recorded run ends on. A
/// round still on after MaxRoundSeconds ends the bot's play there (a headless run would otherwise last as
/// long as the character survives; three minutes are more than a round that can be won takes).
///
/// A careless bot (`careless`) plays the same but never minds the ghosts: it neither eats nor dodges
/// them, as a player who only sweeps would, and the ghosts win most rounds.
///
/// Deterministic: no random numbers, no wall clock, objects in scene order, ties to the first seen.
class ArenaBot : public Autoplayer {
public:
    enum class Goal { Wait, Sweep, Fetch, Suck, EatGhost, Dodge, Over };

    static constexpr float StartDelay = 0.5f;
    static constexpr float MaxRoundSeconds = 180.0f;
    static constexpr float PanelWatch = 1.5f;
    static constexpr float EatRange = 3.6f;
    static constexpr float TooClose = 1.3f;
    static constexpr float EatTimeout = 3.5f;
    static constexpr float SuckRange = 2.5f;
    static constexpr float SuckTimeout = 3.0f;
    static constexpr float GiveUpTime = 8.0f;
    static constexpr float StuckTime = 1.5f;
    static constexpr float LaneSpacing = 1.6f;
    static constexpr float SweepHalfSize = 4.8f;  // the walls stand at ±6.25
    /// How far the stick finger is pushed from where it went down, in the stick's full pushes: a little
    /// past it, so that every push is a full one. The stick's size follows the screen, so the gesture does.
    static constexpr float StickReach = 1.25f;

    /// Looks at the active scene of `engine` and queues on `input`; both must outlive the bot.
    ArenaBot(const engine::Engine& engine, engine::InputSystem& input, bool careless = false);

    void Act() override;
    bool Finished() const override { return finished_; }
    Span FirstRun() const override { return firstRun_; }

    Goal CurrentGoal() const { return goal_; }
    /// Times the bot held space at a ghost, at a loose object, and dashed away from a ghost.
    int GhostsEngaged() const { return ghostsEngaged_; }
    int ObjectsFetched() const { return objectsFetched_; }
    int Dashes() const { return dashes_; }
    /// The round's panel showed while the bot played.
    bool SawPanel() const { return panelSince_ >= 0.0; }

private:
    struct Seen {
        engine::ObjectId id;
        glm::vec3 position{0.0f};
    };
    struct GaveUp {
        engine::ObjectId id;
        double until = 0.0;
    };

    void Observe();
    bool AnswerPanel(double clock);
    void StartRound(const engine::SceneObject& player, double clock);
    /// Goal of this frame; sets the stick direction (zero: stand), space and the dash.
    void Decide(glm::vec3 player, glm::vec3 mouth, double clock);
    const Seen* Nearest(const std::vector<Seen>& things, glm::vec3 from, bool skipGivenUp,
                        double clock) const;
    bool GivenUp(engine::ObjectId id, double clock) const;
    void GiveUp(engine::ObjectId id, double clock);
    void NextLane();

    void Stick(glm::vec2 direction);
    void Space(bool down);
    void LetGo();

    engine::Scene& Shown() const;

    const engine::Engine& engine_;
    engine::InputSystem& input_;
    bool careless_ = false;

    engine::ObjectId playerId_;
    bool havePlayer_ = false;
    double roundSince_ = 0.0;

    std::vector<Seen> ghosts_;
    std::vector<Seen> loose_;
    std::vector<GaveUp> gaveUp_;

    Goal goal_ = Goal::Wait;
    engine::ObjectId target_;
    double goalSince_ = 0.0;
    // Headway of the current walk: where the character was StuckTime ago at the latest.
    glm::vec3 progressAt_{0.0f};
    double progressSince_ = 0.0;

    // The sweep: lane index (x) and the end of the lane walked to (+1 north, -1 south).
    int lane_ = 0;
    int laneEnd_ = 1;
    int laneStep_ = 1;
    bool crossing_ = false;  // stepping across to lane_ at the end laneEnd_
    bool sweepStarted_ = false;
    bool dodgeDashed_ = false;

    // The input held now.
    bool fingerDown_ = false;
    glm::vec2 stickOrigin_{0.0f};  // screen pixels, bottom-left origin
    glm::vec2 stickSent_{0.0f};
    float stickPixels_ = 0.0f;  // the push in pixels, from the stick's size on this screen
    bool spaceDown_ = false;
    bool dashDown_ = false;
    glm::vec2 wantStick_{0.0f};
    bool wantSpace_ = false;
    bool wantDash_ = false;

    double panelSince_ = -1.0;
    bool finished_ = false;
    int ghostsEngaged_ = 0;
    int objectsFetched_ = 0;
    int dashes_ = 0;
    Span firstRun_;
};

}  // namespace game
