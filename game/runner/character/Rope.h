#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Sequence.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {
class LineRenderer;
}

namespace game {

class GameManager;

/// A fuse rope of separate segments: a chain of objects each following the one before it, drawn as one
/// line through all of them, with a fuse that burns the chain from its far end once the level has
/// started, one segment every 0.75 s while the screen is held and every 0.45 s while it is not. The
/// line renderer is the one on the rope's own object.
class Rope : public engine::Component {
public:
    /// Segment template; carries a Follow.
    engine::Ref<engine::SceneObject> pointTemplate;
    /// The scene's first segment at first; afterwards the segment created last.
    engine::Ref<engine::SceneObject> startPoint;

private:
    /// The chain, first segment first; the fuse burns from the back.
    std::vector<engine::Ref<engine::SceneObject>> points;
    engine::Ref<engine::LineRenderer> line;

public:
    /// Shown by the level controller at the first press; always a child of the chain's last segment.
    engine::Ref<engine::SceneObject> fuse;
    engine::Ref<GameManager> manager;

    static void Describe(engine::TypeBuilder<Rope>& type);

    /// Cuts the chain after `point`: a cut that would remove fewer than two segments is ignored.
    void RemoveRope(engine::SceneObject& point);
    /// Lengthens the chain by 4 segments at its far end.
    void AddRope();

protected:
    void Start() override;
    void Update() override;

private:
    friend class RopeProbe;  // tests read the chain

    engine::Sequence MoveFuse();
    void UpdateLine();
    void MakeRope(int32_t count);

    std::vector<glm::vec3> linePositions_;  // reused every frame
};

}  // namespace game
