#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Sequence.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {
class LineRenderer;
class Mesh;
class MeshFilter;
}  // namespace engine

namespace game {

class GameManager;
class Rope;

/// The runner character (tagged "Player") and its tail. While the screen is held it drops a tail point
/// at `spwanPoint` every 0.03 s of held time; the tail keeps the newest `pointCount` points and is drawn
/// as one tube through them, rebuilt in every late step. `pointCount` is the fuse: it starts at 20 and
/// loses 1 every 0.35 s of a running level, rope pickups add 6 and cutters shorten the tail. The `fuse`
/// object always sits on the oldest point; when the count is used up the bomb goes off and the level
/// controller shoots the ragdoll. Touching an object tagged "Obstacle" kills the character.
///
/// Tail points are children of `meshHolder`'s object, which stands at the world origin, so they stay
/// where they fell while the character runs on.
class Player : public engine::Component {
public:
    static constexpr float PointInterval = 0.03f;
    static constexpr float FuseStepSeconds = 0.35f;
    static constexpr int32_t StartPoints = 20;
    static constexpr int32_t PickupPoints = 6;

    engine::Ref<Rope> rope;
    /// Tail point template: a Point, a trigger collider and the tag "Points".
    engine::Ref<engine::SceneObject> point;
    /// Where new points appear; its height is the newest point's height.
    engine::Ref<engine::SceneObject> spwanPoint;

private:
    std::vector<engine::Ref<engine::SceneObject>> points;  // oldest first

public:
    bool isMouseDown = false;
    engine::Ref<engine::LineRenderer> line;
    engine::Ref<engine::SceneObject> fuse;
    engine::Ref<GameManager> manager;

private:
    int32_t pointCount = StartPoints;

public:
    /// Radius of the tail's tube.
    float meshThickness = 1.0f;
    /// Shows the tube; its object is the parent of every tail point.
    engine::Ref<engine::MeshFilter> meshHolder;
    int32_t cylinderResolution = 5;

private:
    std::shared_ptr<engine::Mesh> mesh;
    float timer = 0.0f;

public:
    engine::Ref<engine::SceneObject> bomb;
    engine::Ref<engine::SceneObject> explosionVFX;
    bool isPlayerDead = false;
    engine::Ref<engine::SceneObject> ropeCollectVFX;

    static void Describe(engine::TypeBuilder<Player>& type);

    /// A rope pickup: the cap grows by 6; the tail grows into it only while the screen is held.
    void AddPointCount();
    void IncreaseTailFollowSpeed();
    void ChangeTailFollowSpeedToNormal();
    /// Replays the pickup effect.
    void ShowRopeCollectVFX();
    /// A cutter touched the tail at `point`: it and every older point go, and what is left becomes the
    /// cap. A cut at the oldest point, or at a point no longer in the tail, is ignored.
    void RemoveRope(engine::SceneObject& point);

    int32_t PointCount() const { return pointCount; }
    size_t TailLength() const { return points.size(); }
    const std::vector<engine::Ref<engine::SceneObject>>& Tail() const { return points; }
    /// The longest tail the level allows: the starting points and every rope pickup in the scene.
    /// The tail's lists, the tube and its holder's children are reserved for it (one point more, the
    /// one dropped before the oldest is trimmed) in the awake step, so that no frame of the run
    /// allocates for the tail.
    size_t MaxTailLength() const { return maxTail_; }
    const std::shared_ptr<engine::Mesh>& TubeMesh() const { return mesh; }

protected:
    /// Reserves the tail and builds the tube's first stub while the level loads, so that the
    /// renderer's load-time warm-up already draws the tube as it will be drawn in play.
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnTriggerEntry(engine::Collider& other) override;

private:
    /// World positions of the tail points, oldest first (into a list kept between frames).
    const std::vector<glm::vec3>& GetPointVectors();
    void AddPoint();
    void ShootPlayer();
    void RemovePoints();
    /// Re-lays heights and indices (newest first) and puts the fuse on the oldest point.
    void DrawLine(const std::vector<engine::SceneObject*>& ropePoints);
    void DrawTail();
    void DestroyTail();
    engine::Sequence MoveFuse();

    /// Removes the `count` oldest points (destroying their objects).
    void DropOldest(size_t count);

    std::vector<glm::vec3> positions_;          // reused by every rebuild
    std::vector<engine::SceneObject*> newest_;  // reused by every re-lay
    size_t maxTail_ = 0;
};

}  // namespace game
