/*
 * Plays the arena by turning what stands in the scene into touch and key events, one decision per
 * Act call. Act first deals with the end panel and with a changed player; then Observe refills
 * ghosts_ and loose_, Decide picks a goal from them and sets wantStick_, wantSpace_ and wantDash_,
 * and the last part of Act turns these into queued events. Observe has to run before Decide, which
 * holds pointers into the two lists while it works. Goals last over frames through goal_, target_
 * and goalSince_. LetGo is the common way out, lifting whatever is held.
 */
#include "game/autoplay/ArenaBot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/arena/VirtualStick.h"

using namespace engine;

namespace game {

namespace {

// Where the stick finger goes down, as fractions of the screen (from the bottom-left): the open floor
// left of the middle, away from the buttons in the corners and the hold square at the bottom right.
constexpr float StickAnchorX = 0.3f;
constexpr float StickAnchorY = 0.3f;
// A goal reached: the character within this of its waypoint.
constexpr float WaypointReach = 0.5f;
// Less than this much walked in StuckTime is no headway.
constexpr float Headway = 0.3f;
// A ghost whose eating timed out is left alone this long before the next try.
constexpr double GhostRetry = 2.0;
// A dodge: steer away for this long (so that the facing, which the dash follows, turns with it), dashing
// once the turn is under way.
constexpr double DodgeTime = 0.35;
constexpr double DodgeDashAfter = 0.1;
// 9.6 / 1.6 + 1 gives 7 lanes, at x = -4.8, -3.2 and so on to 4.8, so both outer edges of the
// swept square get a lane.
constexpr int SweepLanes = static_cast<int>(2.0f * ArenaBot::SweepHalfSize / ArenaBot::LaneSpacing) + 1;

float Flat(glm::vec3 a, glm::vec3 b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

// Unit direction on the floor as (x, z), which is used unchanged as the stick's (right, up).
// Points closer than 1e-4 give zero, meaning stand still, instead of a division by almost nothing.
glm::vec2 Towards(glm::vec3 from, glm::vec3 to) {
    const glm::vec2 d(to.x - from.x, to.z - from.z);
    const float length = glm::length(d);
    return length > 1e-4f ? d / length : glm::vec2(0.0f);
}

float LaneX(int lane) {
    return -ArenaBot::SweepHalfSize + ArenaBot::LaneSpacing * static_cast<float>(lane);
}

glm::vec2 TopLeft(glm::vec2 screen) {
    return {screen.x, static_cast<float>(Screen::Height()) - screen.y};
}

bool HasComponentNamed(const SceneObject& object, const char* type) {
    for (const auto& component : object.Components()) {
        if (component->IsActiveAndEnabled() && component->Type().Name() == type)
            return true;
    }
    return false;
}

}  // namespace

ArenaBot::ArenaBot(const Engine& engine, InputSystem& input, bool careless)
    : engine_(engine), input_(input), careless_(careless) {
    ghosts_.reserve(32);
    loose_.reserve(32);
    gaveUp_.reserve(32);
}

Scene& ArenaBot::Shown() const {
    return engine_.ActiveScene();
}

void ArenaBot::Act() {
    if (finished_)
        return;
    const double clock = Time::GameClock();
    if (AnswerPanel(clock))
        return;

    SceneObject* player = Shown().FindWithTag("Player");
    // Without a player everything held is let go, but playerId_ stays, so the same player coming
    // back goes on with its round and its time limit.
    if (player == nullptr) {
        LetGo();
        return;
    }
    // A different player id marks a new round; it restarts the clock that both MaxRoundSeconds and
    // StartDelay are measured on.
    if (!havePlayer_ || player->Id() != playerId_)
        StartRound(*player, clock);
    // ClockTolerance makes an elapsed time that rounding left just short of the limit count as
    // reached.
    if (clock - roundSince_ + Time::ClockTolerance >= MaxRoundSeconds) {
        Log::Write("Autoplay: the round is still on after " +
                   std::to_string(static_cast<int>(MaxRoundSeconds)) + " s; the bot stops at frame " +
                   std::to_string(Time::FrameCount()));
        LetGo();
        goal_ = Goal::Over;
        finished_ = true;
        return;
    }
    if (clock - roundSince_ + Time::ClockTolerance < StartDelay)
        return;

    Observe();
    const Transform& body = player->GetTransform();
    const glm::vec3 position = body.Position();
    const Transform* mouth = body.Find("VacuumHead/Mouth");
    const glm::vec3 mouthAt = mouth != nullptr ? mouth->Position() : position + body.Forward();
    Decide(position, mouthAt, clock);

    // The finger goes down once and stays on the stick; its travel from there is the push.
    if (!fingerDown_) {
        const VirtualStick* stick = nullptr;
        for (const auto& object : Shown().Objects()) {
            if (object->ActiveInHierarchy() && (stick = object->GetComponent<VirtualStick>()) != nullptr)
                break;
        }
        // With no active stick in the scene a radius of 110 pixels is assumed, which gives a push
        // of 137.5 pixels.
        stickPixels_ = StickReach * (stick != nullptr ? stick->PixelRadius() : 110.0f);
        stickOrigin_ = {StickAnchorX * static_cast<float>(Screen::Width()),
                        StickAnchorY * static_cast<float>(Screen::Height())};
        input_.Queue(InputEvent::Finger(0, TouchPhase::Began, TopLeft(stickOrigin_)));
        fingerDown_ = true;
        stickSent_ = glm::vec2(0.0f);
        if (firstRun_.firstPress < 0)
            firstRun_.firstPress = static_cast<long long>(Time::FrameCount()) + 1;
    } else {
        Stick(wantStick_);
    }
    Space(wantSpace_);
    // The dash is a tap: a key pressed in one Act is lifted in the next, and that lift comes
    // before any new press.
    if (dashDown_) {
        input_.Queue(InputEvent::KeyUp(KeyCode::LeftShift));
        dashDown_ = false;
    } else if (wantDash_) {
        input_.Queue(InputEvent::KeyDown(KeyCode::LeftShift));
        dashDown_ = true;
        ++dashes_;
    }
}

bool ArenaBot::AnswerPanel(double clock) {
    SceneObject* button = Shown().Find("RestartButton");
    if (button == nullptr)
        return false;
    // panelSince_ is negative until the panel is first seen, so the let-go, the frame number and
    // the log happen once.
    if (panelSince_ < 0.0) {
        panelSince_ = clock;
        goal_ = Goal::Over;
        LetGo();
        const long long frame = static_cast<long long>(Time::FrameCount());
        if (firstRun_.result < 0)
            firstRun_.result = frame;
        Log::Write("Autoplay: the round's panel shows at frame " + std::to_string(frame));
    }
    if (clock - panelSince_ + Time::ClockTolerance >= PanelWatch) {
        finished_ = true;
        if (firstRun_.answered < 0)
            firstRun_.answered = static_cast<long long>(Time::FrameCount());
    }
    return true;
}

void ArenaBot::StartRound(const SceneObject& player, double clock) {
    havePlayer_ = true;
    playerId_ = player.Id();
    roundSince_ = clock;
    goal_ = Goal::Wait;
    gaveUp_.clear();
    sweepStarted_ = false;
    LetGo();
}

void ArenaBot::Observe() {
    ghosts_.clear();
    loose_.clear();
    for (const auto& owned : Shown().Objects()) {
        const SceneObject& object = *owned;
        if (!object.ActiveInHierarchy())
            continue;
        if (HasComponentNamed(object, "Ghost")) {
            // A careless bot leaves the ghosts out of the list, yet still skips them here, so that
            // a ghost with a body and renderer is not taken for a loose object.
            if (!careless_)
                ghosts_.push_back({object.Id(), object.GetTransform().Position()});
            continue;
        }
        // A drawn body of its own that physics moves: a crate or a barrel.
        const MeshRenderer* shown = object.GetComponent<MeshRenderer>();
        const Rigidbody* body = object.GetComponent<Rigidbody>();
        if (shown != nullptr && shown->IsActiveAndEnabled() && body != nullptr && body->IsActiveAndEnabled())
            loose_.push_back({object.Id(), object.GetTransform().Position()});
    }
    std::erase_if(gaveUp_, [](const GaveUp& entry) { return entry.until < Time::GameClock(); });
}

// Points into the list it was given, so the result is good only until the next Observe refills it.
// Null when the list is empty or all of it is given up; the strict comparison keeps the first of
// equally near things.
const ArenaBot::Seen* ArenaBot::Nearest(const std::vector<Seen>& things, glm::vec3 from, bool skipGivenUp,
                                        double clock) const {
    const Seen* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const Seen& thing : things) {
        if (skipGivenUp && GivenUp(thing.id, clock))
            continue;
        const float distance = Flat(thing.position, from);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = &thing;
        }
    }
    return best;
}

bool ArenaBot::GivenUp(ObjectId id, double clock) const {
    return std::any_of(gaveUp_.begin(), gaveUp_.end(),
                       [&](const GaveUp& entry) { return entry.id == id && entry.until >= clock; });
}

void ArenaBot::GiveUp(ObjectId id, double clock) {
    gaveUp_.push_back({id, clock + GiveUpTime});
}

void ArenaBot::Decide(glm::vec3 player, glm::vec3 mouth, double clock) {
    wantSpace_ = false;
    wantDash_ = false;
    wantStick_ = glm::vec2(0.0f);
    auto find = [](const std::vector<Seen>& things, ObjectId id) -> const Seen* {
        for (const Seen& thing : things) {
            if (thing.id == id)
                return &thing;
        }
        return nullptr;
    };
    // Restarts the goal's clock and the headway window, so call it only when the goal or target
    // changes; calling it each frame would keep the timeouts and StuckTime from running out.
    auto begin = [&](Goal goal, ObjectId target) {
        goal_ = goal;
        target_ = target;
        goalSince_ = clock;
        progressAt_ = player;
        progressSince_ = clock;
    };
    // Measured from the goal held on entry and not updated by begin; the branches that read it
    // first check that such a goal still stands.
    const double inGoal = clock - goalSince_ + Time::ClockTolerance;

    // Ghosts first: one being eaten is eaten to the end; one too near is dodged; one in reach is eaten.
    if (goal_ == Goal::EatGhost) {
        const Seen* ghost = find(ghosts_, target_);
        if (ghost != nullptr && inGoal < EatTimeout) {
            wantSpace_ = true;
            wantStick_ = Towards(mouth, ghost->position);
            return;
        }
        if (ghost != nullptr)
            gaveUp_.push_back({target_, clock + GhostRetry});
        begin(Goal::Wait, ObjectId());
    }
    if (goal_ == Goal::Dodge && inGoal < DodgeTime) {
        const Seen* ghost = find(ghosts_, target_);
        if (ghost != nullptr) {
            // Away from the ghost and across its path, so that its lunge misses.
            const glm::vec2 away = Towards(ghost->position, player);
            // Adding the quarter turn gives a course 45 degrees off straight away: away = (1, 0)
            // becomes (1, 1), then about (0.71, 0.71).
            wantStick_ = glm::normalize(away + glm::vec2(-away.y, away.x));
            if (!dodgeDashed_ && inGoal >= DodgeDashAfter) {
                wantDash_ = true;
                dodgeDashed_ = true;
            }
            return;
        }
    }
    if (const Seen* ghost = Nearest(ghosts_, player, true, clock)) {
        const float distance = Flat(ghost->position, player);
        if (distance < TooClose) {
            begin(Goal::Dodge, ghost->id);
            // Cleared per dodge, so that each one dashes at most once.
            dodgeDashed_ = false;
            wantStick_ = Towards(ghost->position, player);
            return;
        }
        if (distance < EatRange) {
            begin(Goal::EatGhost, ghost->id);
            ++ghostsEngaged_;
            wantSpace_ = true;
            wantStick_ = Towards(mouth, ghost->position);
            return;
        }
    }

    // A loose object being sucked stays the goal until it is gone or the suction gives up on it.
    if (goal_ == Goal::Suck) {
        const Seen* object = find(loose_, target_);
        // A target no longer in loose_ counts as fetched, whatever took it away.
        if (object == nullptr) {
            ++objectsFetched_;
        } else if (inGoal < SuckTimeout) {
            wantSpace_ = true;
            wantStick_ = Towards(mouth, object->position);
            return;
        } else {
            GiveUp(target_, clock);
        }
        begin(Goal::Wait, ObjectId());
    }

    // Headway: a walk that gets nowhere gives up its goal.
    if (clock - progressSince_ + Time::ClockTolerance >= StuckTime) {
        const bool stuck = Flat(player, progressAt_) < Headway;
        progressAt_ = player;
        progressSince_ = clock;
        if (stuck && goal_ == Goal::Fetch) {
            GiveUp(target_, clock);
            goal_ = Goal::Wait;
        } else if (stuck && goal_ == Goal::Sweep) {
            NextLane();
        }
    }

    if (const Seen* object = Nearest(loose_, player, true, clock)) {
        if (goal_ != Goal::Fetch || target_ != object->id)
            begin(Goal::Fetch, object->id);
        if (Flat(object->position, mouth) < SuckRange) {
            begin(Goal::Suck, object->id);
            wantSpace_ = true;
        }
        // While sucking, the mouth must point at the object, so the direction is taken from the
        // mouth; while walking it is taken from the body.
        wantStick_ = Towards(goal_ == Goal::Suck ? mouth : player, object->position);
        return;
    }

    // Nothing to fetch: sweep the dust, lane by lane.
    if (!sweepStarted_) {
        sweepStarted_ = true;
        // Starts on the nearest lane and heads for its far end: x = 1.0 gives (1.0 + 4.8) / 1.6 =
        // 3.625, so lane 4 at x = 1.6. Lanes 0 to 2 step right and the others left, so the side
        // with more lanes comes first. After a break for a ghost or an object the sweep resumes at
        // the lane it left, as sweepStarted_ stays set.
        lane_ = std::clamp(static_cast<int>(std::lround((player.x + SweepHalfSize) / LaneSpacing)), 0,
                           SweepLanes - 1);
        laneEnd_ = player.z > 0.0f ? -1 : 1;
        laneStep_ = lane_ < SweepLanes / 2 ? 1 : -1;
        crossing_ = false;
    }
    if (goal_ != Goal::Sweep)
        begin(Goal::Sweep, ObjectId());
    glm::vec3 waypoint(LaneX(lane_), 0.0f, static_cast<float>(laneEnd_) * SweepHalfSize);
    if (Flat(player, waypoint) < WaypointReach) {
        NextLane();
        waypoint = glm::vec3(LaneX(lane_), 0.0f, static_cast<float>(laneEnd_) * SweepHalfSize);
    }
    wantStick_ = Towards(player, waypoint);
}

void ArenaBot::NextLane() {
    // At a lane's end the bot steps across to the next lane, then walks it to its other end; at the last
    // lane it turns back.
    if (!crossing_) {
        if (lane_ + laneStep_ < 0 || lane_ + laneStep_ >= SweepLanes)
            laneStep_ = -laneStep_;
        lane_ += laneStep_;
        crossing_ = true;
    } else {
        laneEnd_ = -laneEnd_;
        crossing_ = false;
    }
}

void ArenaBot::Stick(glm::vec2 direction) {
    // Only changes are queued. Zero brings the finger back to where it went down without lifting
    // it, which is how the bot stands still.
    if (direction == stickSent_)
        return;
    stickSent_ = direction;
    input_.Queue(InputEvent::Finger(0, TouchPhase::Moved, TopLeft(stickOrigin_ + direction * stickPixels_)));
}

void ArenaBot::Space(bool down) {
    if (down == spaceDown_)
        return;
    spaceDown_ = down;
    input_.Queue(down ? InputEvent::KeyDown(KeyCode::Space) : InputEvent::KeyUp(KeyCode::Space));
}

// Can be called in any state, since each part checks what is held. stickSent_ keeps its value here
// because the lift must happen where the finger last was; the next touch-down resets it.
void ArenaBot::LetGo() {
    if (fingerDown_) {
        input_.Queue(
            InputEvent::Finger(0, TouchPhase::Ended, TopLeft(stickOrigin_ + stickSent_ * stickPixels_)));
        fingerDown_ = false;
    }
    Space(false);
    if (dashDown_) {
        input_.Queue(InputEvent::KeyUp(KeyCode::LeftShift));
        dashDown_ = false;
    }
    wantStick_ = glm::vec2(0.0f);
    wantSpace_ = false;
    wantDash_ = false;
}

}  // namespace game
