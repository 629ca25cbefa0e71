/*
 * Builds a chain of segments, burns it from the far end and draws a line through what is left.
 * MakeRope appends segments, MoveFuse removes the last one after a timed wait, RemoveRope cuts the
 * chain behind a given segment, and the frame step copies the remaining positions to the line
 * renderer. They share `points`, whose back is the burning end. After a removal the fuse has to be
 * given the new last segment as its parent, or it goes with the old one.
 */
#include "game/runner/character/Rope.h"

#include <algorithm>

#include "engine/anim/Tween.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/LineRenderer.h"
#include "game/runner/character/Follow.h"
#include "game/runner/level/DataManager.h"
#include "game/runner/level/GameManager.h"

namespace game {

using namespace engine;

namespace {

constexpr int32_t StartSegments = 6;
constexpr int32_t AddedSegments = 4;
constexpr float SegmentDrop = 0.1f;
constexpr float SegmentSpacing = 0.1f;
constexpr float LowestSegment = 0.1f;
constexpr float HeldBurnSeconds = 0.75f;
constexpr float ReleasedBurnSeconds = 0.45f;
constexpr float StartPollSeconds = 0.5f;

float BurnSeconds() {
    return DataManager::isMouseDown ? HeldBurnSeconds : ReleasedBurnSeconds;
}

/// The Follow a segment must carry; its absence is the scene's fault and stops the step.
Follow& FollowOf(const SceneObject& segment) {
    Follow* follow = segment.GetComponent<Follow>();
    if (follow == nullptr)
        throw MissingReferenceError("rope segment '" + segment.Path() + "' has no Follow component");
    return *follow;
}

}  // namespace

void Rope::Describe(TypeBuilder<Rope>& type) {
    type.Field("pointTemplate", &Rope::pointTemplate)
        .Field("startPoint", &Rope::startPoint)
        .State("points", &Rope::points)
        .State("line", &Rope::line)
        .Field("fuse", &Rope::fuse)
        .Field("manager", &Rope::manager);
}

void Rope::Start() {
    points.push_back(startPoint);
    line = Owner().GetComponent<LineRenderer>();
    MakeRope(StartSegments);
    StartSequence(MoveFuse());
}

void Rope::Update() {
    UpdateLine();
}

void Rope::AddRope() {
    MakeRope(AddedSegments);
}

void Rope::MakeRope(int32_t count) {
    if (points.empty())
        return;
    // The stored segment may have burnt since the last call, so growth restarts from the present
    // end.
    startPoint = points.back();
    const int32_t base = FollowOf(*startPoint).index;
    for (int32_t i = 0; i < count; ++i) {
        SceneObject& segment = Instantiate(*pointTemplate);
        Transform& placement = segment.GetTransform();
        placement.SetParent(&GetTransform(), true);
        Follow& follow = FollowOf(segment);
        follow.index = base + i + 1;
        const glm::vec3 s = startPoint->GetTransform().Position();
        // From a height of 0.35 the new segments lie at 0.25, 0.15 and then 0.1, where the floor
        // holds them, each 0.1 further back in z.
        placement.SetPosition({s.x, std::max(s.y - SegmentDrop, LowestSegment), s.z - SegmentSpacing});
        follow.followTo = &startPoint->GetTransform();
        startPoint = segment;
        points.push_back(segment);
    }
    if (count > 0) {
        Transform& end = points.back()->GetTransform();
        Transform& fuseTransform = fuse->GetTransform();
        fuseTransform.SetPosition(end.Position());
        fuseTransform.SetParent(&end, true);
    }
}

Sequence Rope::MoveFuse() {
    while (true) {
        if (!manager->isGameStarted) {
            co_await Wait(StartPollSeconds);
            continue;
        }
        // The wait length is fixed when it starts, but the chain's end is read after it, so
        // segments added meanwhile burn first.
        co_await Wait(BurnSeconds());
        // The fuse is still a child of the burnt segment: it goes with it unless the chain goes on.
        if (SceneObject* burnt = points.back().Get())
            Destroy(*burnt);
        points.pop_back();
        if (points.empty())
            co_return;
        Transform& fuseTransform = fuse->GetTransform();
        fuseTransform.SetParent(&points.back()->GetTransform(), true);
        // The held flag is read again: a release during the wait speeds up the glide, not the wait.
        Tween::MoveLocalTo(fuseTransform, glm::vec3(0.0f), BurnSeconds());
    }
}

void Rope::UpdateLine() {
    // A segment whose object is gone keeps the zero entry, so the list length still matches the
    // count given to the line.
    linePositions_.assign(points.size(), glm::vec3(0.0f));
    for (size_t i = 0; i < points.size(); ++i) {
        if (SceneObject* segment = points[i].Get())
            linePositions_[i] = segment->GetTransform().Position();
    }
    line->SetPositionCount(static_cast<int>(points.size()));
    line->SetPositions(linePositions_);
}

void Rope::RemoveRope(SceneObject& point) {
    const int32_t k = FollowOf(point).index;
    const int32_t j = k + 1;
    // With 7 segments a hit on index 4 removes 5 and 6, while a hit on 5 would remove just one and
    // is ignored. The index serves as a position in `points`, which needs the scene's first
    // segment to have index 0.
    if (j >= static_cast<int32_t>(points.size()) - 1)
        return;
    for (size_t i = static_cast<size_t>(j); i < points.size(); ++i) {
        if (SceneObject* cut = points[i].Get())
            Destroy(*cut);
    }
    Transform& fuseTransform = fuse->GetTransform();
    fuseTransform.SetParent(&points.at(static_cast<size_t>(k))->GetTransform(), true);
    points.erase(points.begin() + j, points.end());
    fuseTransform.SetLocalPosition(glm::vec3(0.0f));
}

}  // namespace game
