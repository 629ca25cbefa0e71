/*
 * Poses the child meshes as a function of the time since the effect was enabled. OnEnable records
 * each child's rest state once and restarts the clock; Update advances it, and Pose computes every
 * placement from the rest state rather than from the previous frame. Replays therefore start from
 * the same layout, and rounding does not build up.
 */
#include "game/runner/level/VfxBurst.h"

#include <algorithm>

#include "engine/core/Instantiate.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace game {

using namespace engine;

void VfxBurst::Describe(TypeBuilder<VfxBurst>& type) {
    type.Field("duration", &VfxBurst::duration)
        .Field("spread", &VfxBurst::spread)
        .Field("rise", &VfxBurst::rise)
        .Field("gravity", &VfxBurst::gravity)
        .Field("spin", &VfxBurst::spin)
        .Field("endScale", &VfxBurst::endScale)
        .Field("fade", &VfxBurst::fade)
        .Field("destroyWhenDone", &VfxBurst::destroyWhenDone)
        .Field("loop", &VfxBurst::loop)
        .State("elapsed", &VfxBurst::elapsed);
}

void VfxBurst::OnEnable() {
    Transform& self = GetTransform();
    // Taken once only: on a replay the children still hold their last, shrunken pose, and
    // recording that would make each play smaller than the one before.
    if (!restTaken) {
        restTaken = true;
        for (size_t i = 0; i < self.ChildCount(); ++i) {
            Transform& child = self.Child(i);
            Piece piece{child.LocalPosition(), child.LocalScale(), Color{1.0f, 1.0f, 1.0f, 1.0f}};
            if (const MeshRenderer* renderer = child.Owner().GetComponent<MeshRenderer>())
                piece.color = renderer->SharedMaterial().GetColor();
            // The split matches RestOf: piece 31 is the last inline one and piece 32 becomes
            // extraRest[0].
            if (restCount < InlinePieces)
                inlineRest[restCount] = piece;
            else
                extraRest.push_back(piece);
            ++restCount;
        }
    }
    elapsed = 0.0f;
    // Posed at once, so the previous play's last pose is gone before the first Update.
    Pose(0.0f);
}

void VfxBurst::Update() {
    elapsed += Time::DeltaTime();
    if (elapsed < duration) {
        Pose(elapsed);
        return;
    }
    // Looping wins over destroyWhenDone, and time past the duration is dropped rather than carried
    // over.
    if (loop) {
        elapsed = 0.0f;
        Pose(0.0f);
    } else if (destroyWhenDone) {
        Destroy(Owner());
    } else {
        Owner().SetActive(false);
    }
}

void VfxBurst::Pose(float t) {
    Transform& self = GetTransform();
    // A duration of zero counts as finished, which avoids dividing by zero.
    const float f = duration > 0.0f ? std::clamp(t / duration, 0.0f, 1.0f) : 1.0f;
    // Children may have been added or removed since the rest state was taken; the smaller count
    // keeps both lookups in range.
    const size_t count = std::min(restCount, self.ChildCount());
    for (size_t i = 0; i < count; ++i) {
        Transform& child = self.Child(i);
        const Piece& piece = RestOf(i);
        // With spread 2, a piece resting at x 0.5 is at 0.8 after 0.3 seconds.
        glm::vec3 position = piece.position * (1.0f + spread * t);
        position.y += rise * t - 0.5f * gravity * t * t;
        child.SetLocalPosition(position);
        // Halfway through, an endScale of 0.1 gives 0.55 of the rest size.
        child.SetLocalScale(piece.scale * (1.0f + (endScale - 1.0f) * f));
        child.SetLocalEulerAngles({spin * t * 0.5f, spin * t, 0.0f});
        if (fade) {
            // The piece's own colour over the shared material: no copy, and the pieces stay batched.
            if (MeshRenderer* renderer = child.Owner().GetComponent<MeshRenderer>()) {
                Color color = piece.color;
                color.a = piece.color.a * (1.0f - f);
                renderer->SetColorOverride(color);
            }
        }
    }
}

}  // namespace game
