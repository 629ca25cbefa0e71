#include "game/runner/level/VfxBurst.h"

#include <algorithm>

#include "engine/core/Instantiate.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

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
    if (rest.empty()) {
        for (size_t i = 0; i < self.ChildCount(); ++i) {
            Transform& child = self.Child(i);
            Piece piece{child.LocalPosition(), child.LocalScale(), 1.0f};
            if (const MeshRenderer* renderer = child.Owner().GetComponent<MeshRenderer>())
                piece.alpha = renderer->SharedMaterial().GetColor().a;
            rest.push_back(piece);
        }
    }
    elapsed = 0.0f;
    Pose(0.0f);
}

void VfxBurst::Update() {
    elapsed += Time::DeltaTime();
    if (elapsed < duration) {
        Pose(elapsed);
        return;
    }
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
    const float f = duration > 0.0f ? std::clamp(t / duration, 0.0f, 1.0f) : 1.0f;
    const size_t count = std::min(rest.size(), self.ChildCount());
    for (size_t i = 0; i < count; ++i) {
        Transform& child = self.Child(i);
        const Piece& piece = rest[i];
        glm::vec3 position = piece.position * (1.0f + spread * t);
        position.y += rise * t - 0.5f * gravity * t * t;
        child.SetLocalPosition(position);
        child.SetLocalScale(piece.scale * (1.0f + (endScale - 1.0f) * f));
        child.SetLocalEulerAngles({spin * t * 0.5f, spin * t, 0.0f});
        if (fade) {
            if (MeshRenderer* renderer = child.Owner().GetComponent<MeshRenderer>()) {
                Material& material = renderer->GetMaterial();
                Color color = material.GetColor();
                color.a = piece.alpha * (1.0f - f);
                material.SetColor(color);
            }
        }
    }
}
