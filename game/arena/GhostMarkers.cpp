/*
 * Points out off-screen ghosts by placing canvas markers on the edge of an inset screen rectangle.
 * LateUpdate rebuilds everything from scratch: it projects the live ghosts through the camera,
 * assigns markers from the front of the list to those outside the rectangle, and hides the rest.
 * Along the way it records the ids that are in view or marked, which Shows then looks up until the
 * next LateUpdate.
 */
#include "game/arena/GhostMarkers.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "game/arena/Ghost.h"

namespace game {

using namespace engine;

void GhostMarkers::Describe(TypeBuilder<GhostMarkers>& type) {
    type.Field("camera", &GhostMarkers::camera)
        .Field("markers", &GhostMarkers::markers)
        .Field("margin", &GhostMarkers::margin)
        .Field("topInset", &GhostMarkers::topInset);
}

bool GhostMarkers::Shows(ObjectId id) const {
    // The search stops at shownCount_ because the slots behind it still hold ids from earlier
    // frames.
    const auto end = shown_.begin() + static_cast<std::ptrdiff_t>(shownCount_);
    return std::find(shown_.begin(), end, id) != end;
}

void GhostMarkers::LateUpdate() {
    shownCount_ = 0;
    marked_ = 0;
    const Camera* view = camera.Get();
    const float width = static_cast<float>(Screen::Width());
    const float height = static_cast<float>(Screen::Height());
    const Canvas* canvas = Owner().GetComponent<Canvas>();
    const float inset = margin * (canvas != nullptr ? canvas->ScaleFactor() : 1.0f);
    // The rectangle, in pixels from the bottom-left, inside which a ghost is in view and on whose edge
    // the markers stand.
    const glm::vec2 low(inset, inset);
    // On a 1000 by 500 screen with an inset of 40 and a topInset of 0.1, low is (40, 40) and high
    // is (960, 410), which puts middle at (500, 225).
    const glm::vec2 high(width - inset, height * (1.0f - std::clamp(topInset, 0.0f, 0.5f)) - inset);
    const glm::vec2 middle = (low + high) * 0.5f;
    size_t next = 0;
    if (view != nullptr && high.x > low.x && high.y > low.y) {
        for (const auto& object : Engine::Current().ActiveScene().Objects()) {
            if (!object->ActiveInHierarchy())
                continue;
            const Ghost* ghost = object->GetComponent<Ghost>();
            if (ghost == nullptr || ghost->Dying())
                continue;
            const glm::vec3 screen = view->WorldToScreenPoint(object->GetTransform().Position());
            glm::vec2 at(screen.x, screen.y);
            const bool inView =
                screen.z > 0.0f && at.x >= low.x && at.x <= high.x && at.y >= low.y && at.y <= high.y;
            if (!inView) {
                if (next >= markers.size())
                    continue;  // more ghosts than markers: this one goes unmarked
                RectTransform* marker = markers[next].Get();
                if (marker == nullptr)
                    continue;
                ++next;
                // Behind the camera the projection mirrors: the ghost lies the other way.
                glm::vec2 direction = screen.z > 0.0f ? at - middle : middle - at;
                // A ghost projected onto the middle itself has no direction to normalize, so its
                // marker goes to the bottom edge.
                if (glm::length(direction) < 1e-3f)
                    direction = glm::vec2(0.0f, -1.0f);
                direction = glm::normalize(direction);
                const glm::vec2 half = (high - low) * 0.5f;
                // The nearer of the two edges along the direction limits the distance; the large
                // fallback takes an axis with no movement out of the comparison. With half (460,
                // 185) and direction (0.6, 0.8), the scales are about 767 and 231.25, so the
                // marker stands on the top edge, 138.75 right of the middle.
                const float scale =
                    std::min(std::abs(direction.x) > 1e-6f ? half.x / std::abs(direction.x) : 1e9f,
                             std::abs(direction.y) > 1e-6f ? half.y / std::abs(direction.y) : 1e9f);
                const glm::vec2 edge = middle + direction * scale;
                Transform& placed = marker->GetTransform();
                marker->Owner().SetActive(true);
                placed.SetPosition({edge.x, edge.y, 0.0f});
                if (placed.ChildCount() > 0) {
                    const glm::vec2 pupil = direction * 0.25f * marker->sizeDelta.x;
                    placed.Child(0).SetLocalPosition({pupil.x, pupil.y, 0.0f});
                }
                ++marked_;
            }
            // Ghosts left without a marker have skipped this line, so Shows reports false for
            // them.
            if (shownCount_ < shown_.size())
                shown_[shownCount_++] = object->Id();
        }
    }
    // next counts the markers used this frame. It is still 0 when there is no camera or the insets
    // leave no room, and then the whole list is hidden.
    for (size_t i = next; i < markers.size(); ++i) {
        if (RectTransform* marker = markers[i].Get())
            marker->Owner().SetActive(false);
    }
}

}  // namespace game
