#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/render/LineRenderer.h"
#include "game/arena/PooledItem.h"

namespace game {

class VacuumHead;

/// One streak of air flying into the vacuum's mouth in ghost-eating mode, fading as it goes. Handed out
/// by the head's pool; it goes back when it reaches the mouth or when the mouth has turned more than
/// about 37 degrees away from where it faced at launch.
class SuckLine : public PooledItem {
public:
    engine::Ref<engine::LineRenderer> lineRenderer;
    /// Units per second towards the mouth; positive.
    float speed = 1.0f;

    /// Starts a flight from where the pool put the line; runs the launch frame's movement at once.
    void Init(VacuumHead& head);
    float Progress() const { return t; }

    static void Describe(engine::TypeBuilder<SuckLine>& type);

protected:
    void Awake() override;
    void Update() override;
    void Reset() override;

private:
    void Move();

    engine::Ref<VacuumHead> vacuumHead;
    glm::vec3 initialPos{0.0f};
    glm::vec2 initialVacuumDir2D{0.0f};
    engine::Color initialCol;
    engine::Color targetCol;
    float initialDst = 0.0f;
    float t = 0.0f;
    uint64_t launchFrame_ = UINT64_MAX;  // Init moved the line in this frame already
};

}  // namespace game
