#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/render/Material.h"

namespace game {

/// Lays a wooden-plank floor of thin cubes: columns of `plankWidth` side by side along x, each filled
/// along z with planks of random length, each tinted with a palette colour plus a random brightness.
/// The layout follows from `seed` alone, so the same settings give the same floor on every run. The
/// planks go under a fresh child "Holder", which replaces the spawner's first child on every Generate.
///
/// Generation is for building the floor (one object and one material per plank), not for every frame:
/// in play the frame step never regenerates, since only editor validation marks the floor as changed.
class FloorSpawner : public engine::Component {
public:
    /// Extent: x along world x, y along world z; centred on the spawner.
    glm::vec2 size{0.0f};
    float plankWidth = 1.0f;
    /// Shortest (x) and longest (y) plank.
    glm::vec2 plankLengthMinMax{1.0f, 1.0f};
    int32_t seed = 0;
    /// Palette; must hold at least one colour.
    std::vector<engine::Color> cols;
    /// Copied for every plank.
    std::shared_ptr<engine::Material> material;
    /// Amplitude of the brightness offset.
    float noise = 0.0f;
    bool autoUpdate = false;
    engine::Ref<engine::Transform> holder;
    bool needsUpdate = false;

    /// Rebuilds the floor, seeding the shared random generator with `seed` (its state is not restored;
    /// the frame step's regeneration restores it).
    void Generate();

    static void Describe(engine::TypeBuilder<FloorSpawner>& type);

protected:
    void Update() override;
    void OnValidate() override { needsUpdate = true; }
    void DrawGizmos() override;
    bool RunsInEditMode() const override { return true; }
};

}  // namespace game
