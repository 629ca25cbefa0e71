/*
 * Plays the runner level by steering one held finger, and taps the button of the panel that ends a
 * run. In each Act, AnswerPanel comes first and takes over while a panel is up; otherwise the last
 * frame's movement is used to learn speed_ and fraction_, Observe tracks the objects around the
 * character in things_, Plan searches a grid of slices along the track and lanes across it for the
 * cheapest path, and Steer drags the finger towards the plannedX_ that Plan left. Positions are
 * differenced between calls, so Act has to run once per frame.
 */
#include "game/autoplay/RunnerBot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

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
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace game {

namespace {

// The character: a capsule of radius 0.35 and height 1.8 standing on the track.
constexpr float CharacterRadius = 0.35f;
constexpr float CharacterTop = 2.2f;
// Kept between the character's edge and a hazard's, beyond which a near pass only costs a little.
constexpr float HazardMargin = 0.2f;
// Closer than this is taken as a touch: the character's and the hazard's edges are only what is drawn.
constexpr float TouchMargin = 0.05f;
// The costs set the order of what matters: at full weight a risky pass costs 5000 or more against
// the 400 a rope pays, and a touch costs far more again, so one pickup does not buy a pass too
// close to a hazard.
constexpr float RiskyCost = 5000.0f;
constexpr float NearZone = 0.5f;
constexpr float NearCost = 40.0f;
constexpr float DeadlyCost = 1.0e6f;
constexpr float CutterCost = 2.0e5f;
// A cutter is also looked for where the tail will lie, this long after the character passes.
constexpr std::array<float, 3> CutterLater{0.0f, 0.25f, 0.5f};
constexpr std::array<float, 3> CutterLaterWeight{1.0f, 0.6f, 0.3f};
constexpr float RopeReward = 400.0f;
constexpr float GemReward = 120.0f;
constexpr float LaneChangeCost = 1.0f;
constexpr float LateChangeCost = 3.0f;  // a slide at the horizon costs this much more than one now
constexpr float OffCentreCost = 0.1f;   // per slice and unit of distance from the middle
// Motion is carried forward this long at most; beyond, only the margin grows.
constexpr float MaxExtrapolation = 1.2f;
constexpr float MarginGrowth = 0.15f;  // per second of look-ahead and unit per second of motion
constexpr float MaxSlideSpeed = 4.5f;  // sideways units per second the bot asks for
// Objects this far behind or beyond the horizon are not looked at.
constexpr float BehindWindow = 4.0f;
constexpr float BeyondWindow = 12.0f;
constexpr float StartDelay = 1.0f;   // seconds of looking at the waiting level before the first press
constexpr int HoldCheckFrames = 3;   // frames of holding after which a character that stands means a lift
constexpr float FingerMinX = 0.06f;  // of the screen width
constexpr float FingerMaxX = 0.94f;
constexpr double TapAnswerTime = 1.0;  // seconds a tapped button is given to act
constexpr double FinishAfterTap = 0.5;

float LaneX(int lane) {
    return -RunnerBot::TrackHalfWidth + static_cast<float>(lane) * RunnerBot::LaneWidth;
}

glm::vec2 TopLeft(glm::vec2 screen) {
    return {screen.x, static_cast<float>(Screen::Height()) - screen.y};
}

const char* OutcomeName(RunnerBot::Outcome outcome) {
    return outcome == RunnerBot::Outcome::Won ? "success" : "failure";
}

}  // namespace

RunnerBot::RunnerBot(const Engine& engine, InputSystem& input) : engine_(engine), input_(input) {
    things_.reserve(64);
}

// speed_ and fraction_ are left alone: they describe how the character answers the finger, so a
// new run starts from the last estimate. With pressesThisRun_ back at zero, the first press waits
// StartDelay again.
void RunnerBot::ResetRun() {
    things_.clear();
    regrab_ = false;
    lastSlide_ = 0.0f;
    commandValid_ = false;
    pressesThisRun_ = 0;
    plannedX_ = 0.0f;
    runSince_ = Time::GameClock();
}

Scene& RunnerBot::Shown() const {
    return engine_.ActiveScene();
}

void RunnerBot::Act() {
    const double clock = Time::GameClock();
    const float deltaTime = Time::DeltaTime() > 0.0f ? Time::DeltaTime() : 1.0f / 60.0f;
    if (tappedAt_ >= 0.0 && clock - tappedAt_ + Time::ClockTolerance >= FinishAfterTap)
        finished_ = true;
    if (AnswerPanel(clock))
        return;

    SceneObject* player = Shown().FindWithTag("Player");
    Camera* camera = Camera::Main();
    if (player == nullptr || camera == nullptr) {
        // The run is over (or there is nothing to play): the finger comes off the screen.
        if (down_)
            Release();
        regrab_ = false;
        return;
    }
    const glm::vec3 position = player->GetTransform().Position();
    if (!havePlayer_ || player->Id() != playerId_) {
        // A new level: what was seen belongs to the old one.
        havePlayer_ = true;
        playerId_ = player->Id();
        // Set before the differences are taken, so that the jump from the old level's position
        // does not pass for movement.
        lastPlayer_ = position;
        ResetRun();
    }

    // What the last frame did with the finger's travel.
    const float slide = position.x - lastPlayer_.x;
    const float forward = position.z - lastPlayer_.z;
    // Speed is a running average that takes in a fifth of each new reading: 5 with a reading of 6
    // becomes 5.2. Frames without forward motion, such as the wait before the start, are left out.
    if (down_ && forward > 1e-4f)
        speed_ = 0.8f * speed_ + 0.2f * forward / deltaTime;
    // lastSlide_ still holds the slide before this one, as the model needs; it is replaced further
    // down. The ratio is the share of the push that became movement. Small pushes, places near the
    // track's edge and ratios outside 0.005 to 1.5 are left out, so fraction_ is not pulled down
    // to zero, by which Steer would divide.
    const float pushed = commandedGround_ + lastSlide_;
    if (commandValid_ && std::abs(pushed) > 0.05f && std::abs(position.x) < TrackHalfWidth - 0.1f) {
        const float ratio = slide / pushed;
        if (ratio > 0.005f && ratio < 1.5f)
            fraction_ = 0.8f * fraction_ + 0.2f * ratio;
    }
    lastSlide_ = slide;
    lastPlayer_ = position;
    // Stays false unless Steer drags in this frame, so that a frame after a press or a lift
    // teaches nothing.
    commandValid_ = false;

    // Runs before the early returns below because velocities come from the difference to the
    // previous call, which must lie one frame back.
    Observe(*player, deltaTime);

    if (!down_) {
        if (!regrab_ && pressesThisRun_ == 0 && clock - runSince_ + Time::ClockTolerance < StartDelay)
            return;
        const glm::vec3 row =
            camera->WorldToScreenPoint({camera->GetTransform().Position().x, 0.0f, position.z + FingerAhead});
        const float x = (regrab_ ? regrabX_ : 0.5f) * static_cast<float>(Screen::Width());
        Press({x, row.y});
        pressFrame_ = static_cast<long long>(Time::FrameCount()) + 1;
        zAtPress_ = position.z;
        ++pressesThisRun_;
        if (firstRun_.firstPress < 0)
            firstRun_.firstPress = pressFrame_;
        regrab_ = false;
        return;
    }
    // A hold that the character does not answer was not counted (the press that started the level
    // may not be): lift, and press again next frame.
    if (static_cast<long long>(Time::FrameCount()) - pressFrame_ >= HoldCheckFrames &&
        position.z - zAtPress_ < 1e-3f) {
        Release();
        return;
    }
    Plan(position);
    Steer(*camera, position, deltaTime);
}

// Works through the panel over several frames, returning true throughout so that Act does not
// play: a finger left from the run is lifted, the panel is given time, the button is pressed, and
// the call after that releases it. If the panel is still there TapAnswerTime after the release, it
// taps again.
bool RunnerBot::AnswerPanel(double clock) {
    SceneObject* button = Shown().Find("NextLevelButton");
    const bool won = button != nullptr;
    if (button == nullptr)
        button = Shown().Find("RestartButton");
    if (button == nullptr) {
        panelSince_ = -1.0;
        tapDown_ = false;
        return false;
    }
    if (panelSince_ < 0.0) {
        panelSince_ = clock;
        panelDigest_ = InterfaceDigest();
        panelChanged_ = clock;
        lastOutcome_ = won ? Outcome::Won : Outcome::Lost;
        (won ? wins_ : losses_) += 1;
        const long long frame = static_cast<long long>(Time::FrameCount());
        if (firstRun_.result < 0)
            firstRun_.result = frame;
        Log::Write(std::string("Autoplay: the ") + OutcomeName(lastOutcome_) + " panel shows at frame " +
                   std::to_string(frame));
    }
    // Tested before down_, since a tap also sets down_; the other order would lift the finger
    // without noting the tap.
    if (tapDown_) {
        Release();
        tapDown_ = false;
        tappedAt_ = clock;
        return true;
    }
    if (down_) {
        Release();
        return true;
    }
    if (tappedAt_ >= panelSince_ && clock - tappedAt_ + Time::ClockTolerance < TapAnswerTime)
        return true;
    const std::uint64_t digest = InterfaceDigest();
    if (digest != panelDigest_) {
        panelDigest_ = digest;
        panelChanged_ = clock;
    }
    const double shown = clock - panelSince_ + Time::ClockTolerance;
    if (!won && shown < FailPanelWait)
        return true;
    // A won panel is tapped once its contents have been still for QuietPanel, but not before
    // MinWinPanel, and at MaxWinPanel even if something still moves.
    if (won && shown < MaxWinPanel &&
        (shown < MinWinPanel || clock - panelChanged_ + Time::ClockTolerance < QuietPanel))
        return true;
    const RectTransform* rect = button->GetComponent<RectTransform>();
    if (rect == nullptr)
        return true;
    glm::vec3 centre(0.0f);
    for (const glm::vec3& corner : rect->WorldCorners())
        centre += corner * 0.25f;
    Press(glm::vec2(centre));
    tapDown_ = true;
    if (firstRun_.answered < 0)
        firstRun_.answered = static_cast<long long>(Time::FrameCount()) + 1;
    Log::Write(std::string("Autoplay: taps ") + button->Name());
    return true;
}

// Two equal digests are taken to mean that nothing moved or counted in between. Texts with
// anything but digits are left out, so a change of wording alone does not restart the quiet time.
std::uint64_t RunnerBot::InterfaceDigest() const {
    // FNV-1a over the elements' places (to a tenth of a pixel) and the all-digit texts, in scene order.
    std::uint64_t digest = 14695981039346656037ull;
    auto mix = [&digest](std::uint64_t value) {
        for (int byte = 0; byte < 8; ++byte) {
            digest ^= (value >> (8 * byte)) & 0xffu;
            digest *= 1099511628211ull;
        }
    };
    for (const auto& owned : Shown().Objects()) {
        const SceneObject& object = *owned;
        if (!object.ActiveInHierarchy() || object.GetComponent<RectTransform>() == nullptr)
            continue;
        const glm::vec3 at = object.GetTransform().Position();
        // Rounding hides movement too small to matter: 12.34 becomes 123, and so does 12.31. Going
        // through a signed type gives places left of zero a well-defined value too.
        mix(static_cast<std::uint64_t>(static_cast<std::int64_t>(std::lround(at.x * 10.0f))));
        mix(static_cast<std::uint64_t>(static_cast<std::int64_t>(std::lround(at.y * 10.0f))));
        if (const Text* label = object.GetComponent<Text>()) {
            const std::string& text = label->text;
            if (!text.empty() &&
                std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                for (char c : text)
                    mix(static_cast<std::uint64_t>(c));
            }
        }
    }
    return digest;
}

// Marks all known things as unseen, lets See mark the ones still there, then drops the rest. A
// thing that leaves the window and returns therefore starts over as a new entry, without its
// earlier motion.
void RunnerBot::Observe(const SceneObject& player, float deltaTime) {
    for (Thing& thing : things_)
        thing.seen = false;
    const float z = player.GetTransform().Position().z;
    for (const auto& owned : Shown().Objects()) {
        const SceneObject& object = *owned;
        if (!object.ActiveInHierarchy())
            continue;
        const float objectZ = object.GetTransform().Position().z;
        if (objectZ < z - BehindWindow || objectZ > z + Horizon + BeyondWindow)
            continue;
        if (object.CompareTag("Obstacle")) {
            See(object, Kind::Deadly, deltaTime);
            continue;
        }
        for (const auto& component : object.Components()) {
            if (!component->IsActiveAndEnabled())
                continue;
            const std::string& type = component->Type().Name();
            if (type == "Obstacle") {
                See(object, Kind::Cutter, deltaTime);
            } else if (type == "BombFuse") {
                // The pickup sits on a child of what the player sees, and that goes when it is taken.
                const Transform* parent = object.GetTransform().Parent();
                See(parent != nullptr ? parent->Owner() : object, Kind::Rope, deltaTime);
            } else if (type == "Diamond") {
                const MeshRenderer* shown = object.GetComponent<MeshRenderer>();
                // A gem whose renderer is switched off is skipped as no longer shown; one without
                // a renderer of its own still counts.
                if (shown == nullptr || shown->IsActiveAndEnabled())
                    See(object, Kind::Gem, deltaTime);
            }
        }
    }
    std::erase_if(things_, [](const Thing& thing) { return !thing.seen; });
}

void RunnerBot::See(const SceneObject& object, Kind kind, float deltaTime) {
    const Transform& transform = object.GetTransform();
    const glm::vec3 position = transform.Position();
    const glm::quat rotation = transform.Rotation();
    auto found = std::find_if(things_.begin(), things_.end(), [&](const Thing& thing) {
        return thing.id == object.Id() && thing.kind == kind;
    });
    Thing* thing = nullptr;
    if (found == things_.end()) {
        things_.push_back({});
        thing = &things_.back();
        thing->id = object.Id();
        thing->kind = kind;
    } else {
        thing = &*found;
        if (thing->seen)
            return;  // a second pickup component on the same visible object
        thing->velocity = (position - thing->position) / deltaTime;
        // The turn from the last rotation to this one. q and -q are the same rotation, and the one
        // with w >= 0 is the shorter way round, at most half a turn.
        glm::quat turn = rotation * glm::inverse(thing->rotation);
        if (turn.w < 0.0f)
            turn = -turn;
        // Rounding can push w just past 1, where acos gives no number. A quarter turn has w =
        // 0.707 and gives 1.571 radians.
        const float angle = 2.0f * std::acos(std::clamp(turn.w, -1.0f, 1.0f));
        const glm::vec3 axis(turn.x, turn.y, turn.z);
        const float axisLength = glm::length(axis);
        thing->spin = axisLength > 1e-6f ? axis / axisLength * (angle / deltaTime) : glm::vec3(0.0f);
    }
    thing->seen = true;
    thing->position = position;
    thing->rotation = rotation;
    // Position and rotation only, without scale: the box is then in world units, and Predict needs
    // only to turn and move it.
    const glm::mat4 toThing =
        glm::inverse(glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation));
    glm::vec3 min(std::numeric_limits<float>::max());
    glm::vec3 max(std::numeric_limits<float>::lowest());
    if (!VisibleBox(object, toThing, min, max)) {
        // Nothing drawn: a small box where the object stands, so that it is not ignored.
        min = glm::vec3(-0.25f);
        max = glm::vec3(0.25f);
    }
    thing->localMin = min;
    thing->localMax = max;
}

// Grows min and max by the drawn meshes of root and its active descendants, so the caller has to
// start them inside out, as See does, for the first point to set both ends. Returns false, leaving
// them untouched, when nothing is drawn.
bool RunnerBot::VisibleBox(const SceneObject& root, const glm::mat4& toRoot, glm::vec3& min, glm::vec3& max) {
    bool any = false;
    const MeshFilter* filter = root.GetComponent<MeshFilter>();
    const MeshRenderer* renderer = root.GetComponent<MeshRenderer>();
    if (filter != nullptr && filter->mesh != nullptr && renderer != nullptr &&
        renderer->IsActiveAndEnabled()) {
        const Bounds& bounds = filter->mesh->GetBounds();
        const glm::mat4 toLocal = toRoot * root.GetTransform().LocalToWorldMatrix();
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 offset((corner & 1) != 0 ? 1.0f : -1.0f, (corner & 2) != 0 ? 1.0f : -1.0f,
                                   (corner & 4) != 0 ? 1.0f : -1.0f);
            const glm::vec3 point =
                glm::vec3(toLocal * glm::vec4(bounds.center + bounds.extents * offset, 1.0f));
            min = glm::min(min, point);
            max = glm::max(max, point);
        }
        any = true;
    }
    const Transform& transform = root.GetTransform();
    for (size_t i = 0; i < transform.ChildCount(); ++i) {
        const SceneObject& child = transform.Child(i).Owner();
        // The recursive call stands left of the or, since any being true would otherwise skip the
        // remaining children.
        if (child.ActiveInHierarchy())
            any = VisibleBox(child, toRoot, min, max) || any;
    }
    return any;
}

// Carries the thing on at its measured velocity and spin, then puts an axis-aligned box round its
// eight turned corners. That box is never smaller than the turned one, so a tilted thing is judged
// a little wide.
RunnerBot::Box RunnerBot::Predict(const Thing& thing, float seconds) {
    const float moving = std::min(seconds, MaxExtrapolation);
    const glm::vec3 position = thing.position + thing.velocity * moving;
    glm::quat rotation = thing.rotation;
    const float rate = glm::length(thing.spin);
    // A spin of zero has no axis, so it must not reach the division by rate; the turn itself is
    // capped at half a circle.
    if (rate * moving > 1e-4f) {
        const float angle = std::min(rate * moving, glm::pi<float>());
        rotation = glm::angleAxis(angle, thing.spin / rate) * rotation;
    }
    Box box{glm::vec3(std::numeric_limits<float>::max()), glm::vec3(std::numeric_limits<float>::lowest())};
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 local((corner & 1) != 0 ? thing.localMax.x : thing.localMin.x,
                              (corner & 2) != 0 ? thing.localMax.y : thing.localMin.y,
                              (corner & 4) != 0 ? thing.localMax.z : thing.localMin.z);
        const glm::vec3 point = position + rotation * local;
        box.min = glm::min(box.min, point);
        box.max = glm::max(box.max, point);
    }
    return box;
}

void RunnerBot::Plan(glm::vec3 player) {
    for (auto& slice : cost_)
        slice.fill(0.0f);
    // At least 1, since a character that stands or has just started would make the arrival times
    // below endless.
    const float speed = std::max(speed_, 1.0f);
    for (const Thing& thing : things_) {
        const bool hazard = thing.kind == Kind::Deadly || thing.kind == Kind::Cutter;
        if (hazard) {
            const float reach = glm::length(glm::max(glm::abs(thing.localMin), glm::abs(thing.localMax)));
            const float motion = glm::length(thing.velocity) + glm::length(thing.spin) * reach;
            const int looks = thing.kind == Kind::Cutter ? static_cast<int>(CutterLater.size()) : 1;
            const float hard = thing.kind == Kind::Cutter ? CutterCost : DeadlyCost;
            for (int i = 1; i < Slices; ++i) {
                const float z = player.z + static_cast<float>(i) * SliceLength;
                for (int look = 0; look < looks; ++look) {
                    const float t = static_cast<float>(i) * SliceLength / speed + CutterLater[look];
                    const Box box = Predict(thing, t);
                    if (box.min.y > CharacterTop || box.max.y < 0.0f)
                        continue;
                    // Uncertainty grows with time and motion: 2 units per second seen 1 s ahead
                    // gives 0.3, so touch becomes 0.55 and reachOut 0.85.
                    const float growth = MarginGrowth * t * motion;
                    const float touch = CharacterRadius + TouchMargin + 0.5f * growth;
                    const float reachOut = CharacterRadius + HazardMargin + growth;
                    if (z < box.min.z - reachOut || z > box.max.z + reachOut)
                        continue;
                    // Along the track only touching counts: the slices are closer than any margin.
                    // ... and the character slides between two slices, so half a slice more.
                    const float alongReach = touch + 0.5f * SliceLength;
                    const bool alongTouch = z >= box.min.z - alongReach && z <= box.max.z + alongReach;
                    const float weight = CutterLaterWeight[look];
                    for (int lane = 0; lane < Lanes; ++lane) {
                        const float x = LaneX(lane);
                        // Sideways distance to the box, zero inside it: for a box from 1 to 2, x =
                        // 0.4 gives 0.6 and x = 1.5 gives 0. Without growth, a gap of 0.3 is a
                        // touch if the slice is alongside too, 0.44 costs 5000 * (2 - 0.8) = 6000
                        // and 0.8 costs 40 * 0.5 = 20, each times the look's weight.
                        const float gap = std::max({box.min.x - x, x - box.max.x, 0.0f});
                        if (gap < touch && alongTouch)
                            cost_[i][lane] += hard * weight;
                        else if (gap < reachOut)
                            cost_[i][lane] += RiskyCost * weight * (2.0f - gap / reachOut);
                        else if (gap < reachOut + NearZone)
                            cost_[i][lane] += NearCost * weight * (1.0f - (gap - reachOut) / NearZone);
                    }
                }
            }
        } else {
            const float ahead = thing.position.z - player.z;
            if (ahead <= 0.0f)
                continue;
            const Box box = Predict(thing, ahead / speed);
            const glm::vec3 centre = (box.min + box.max) * 0.5f;
            const int slice = static_cast<int>(std::lround((centre.z - player.z) / SliceLength));
            if (slice < 1 || slice >= Slices)
                continue;
            // Lanes from which the character would overlap the pickup by at least 0.1: a width of
            // 0.6 gives 0.35 + 0.3 - 0.1 = 0.55. Things narrower than 0.2 count as 0.2 wide.
            const float reach = CharacterRadius + std::max(0.1f, (box.max.x - box.min.x) * 0.5f) - 0.1f;
            const float reward = thing.kind == Kind::Rope ? RopeReward : GemReward;
            for (int lane = 0; lane < Lanes; ++lane) {
                if (std::abs(LaneX(lane) - centre.x) <= reach)
                    cost_[slice][lane] -= reward;
            }
        }
    }

    const int start =
        std::clamp(static_cast<int>(std::lround((player.x + TrackHalfWidth) / LaneWidth)), 0, Lanes - 1);
    constexpr float Unreachable = std::numeric_limits<float>::max();
    // Only the lane the character is in can be a start; the others stay unreachable, and so do
    // lanes too far to get to at MaxLanesPerSlice per slice.
    best_[0].fill(Unreachable);
    best_[0][start] = 0.0f;
    for (int i = 1; i < Slices; ++i) {
        // Sliding later costs more, so that the path makes room as soon as it sees the need.
        const float change = LaneChangeCost * (1.0f + LateChangeCost * static_cast<float>(i) / Slices);
        for (int lane = 0; lane < Lanes; ++lane) {
            float cheapest = Unreachable;
            int step = 0;
            for (int d = -MaxLanesPerSlice; d <= MaxLanesPerSlice; ++d) {
                const int previous = lane + d;
                if (previous < 0 || previous >= Lanes || best_[i - 1][previous] == Unreachable)
                    continue;
                const float value = best_[i - 1][previous] + change * static_cast<float>(std::abs(d));
                if (value < cheapest) {
                    cheapest = value;
                    step = d;
                }
            }
            from_[i][lane] = static_cast<signed char>(step);
            best_[i][lane] = cheapest == Unreachable
                                 ? Unreachable
                                 : cheapest + cost_[i][lane] + OffCentreCost * std::abs(LaneX(lane));
        }
    }
    int lane = static_cast<int>(std::min_element(best_[Slices - 1].begin(), best_[Slices - 1].end()) -
                                best_[Slices - 1].begin());
    // Follows the offsets back from the cheapest end lane, stopping with the lane at slice 2;
    // Steer divides by the time to that same slice.
    for (int i = Slices - 1; i > 2; --i)
        lane += from_[i][lane];
    plannedX_ = LaneX(lane);
}

void RunnerBot::Steer(const Camera& camera, glm::vec3 player, float deltaTime) {
    // Time to slice 2, where plannedX_ lies. For example, 1.0 to go in 0.2 s asks for 5 and is
    // held to 4.5; over 0.02 s that is a slide of 0.09. With fraction_ at 0.3 it takes a total
    // push of 0.3, and a last slide of 0.05 leaves 0.25 for the finger.
    const float slicesTime = 2.0f * SliceLength / std::max(speed_, 1.0f);
    const float velocity = std::clamp((plannedX_ - player.x) / slicesTime, -MaxSlideSpeed, MaxSlideSpeed);
    // The character slides by fraction_ of (the finger's ground travel + its own last slide).
    const float ground = velocity * deltaTime / fraction_ - lastSlide_;

    const float cameraX = camera.GetTransform().Position().x;
    const glm::vec3 row = camera.WorldToScreenPoint({cameraX, 0.0f, player.z + FingerAhead});
    // Two ground points one unit apart show how many pixels a unit takes on the finger's row;
    // another row would not do, as perspective changes the scale with distance.
    const glm::vec3 oneRight = camera.WorldToScreenPoint({cameraX + 1.0f, 0.0f, player.z + FingerAhead});
    const float pixelsPerUnit = oneRight.x - row.x;
    const float x = finger_.x + ground * pixelsPerUnit;
    const float width = static_cast<float>(Screen::Width());
    // Near the screen's edge the finger is lifted and put down on the other side, with room to go
    // on: at 0.12 of the width when it moves right, at 0.88 when left.
    if (x < FingerMinX * width || x > FingerMaxX * width) {
        Release();
        regrab_ = true;
        regrabX_ = ground > 0.0f ? 2.0f * FingerMinX : 1.0f - 2.0f * FingerMinX;
        return;
    }
    Drag({x, row.y});
    // Has to be worked out before finger_ is overwritten, which Drag itself does not do. The next
    // Act compares it with the real slide.
    commandedGround_ = (x - finger_.x) / pixelsPerUnit;
    commandValid_ = true;
    finger_ = {x, row.y};
}

void RunnerBot::Press(glm::vec2 screen) {
    input_.Queue(InputEvent::Press(TopLeft(screen)));
    down_ = true;
    finger_ = screen;
}

void RunnerBot::Drag(glm::vec2 screen) {
    input_.Queue(InputEvent::Move(TopLeft(screen)));
}

void RunnerBot::Release() {
    input_.Queue(InputEvent::Release());
    down_ = false;
}

}  // namespace game
