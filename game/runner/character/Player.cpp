/*
 * Grows, trims and draws the runner's tail, and ends the run when the fuse count is used up or an
 * obstacle is hit. Held frames append points at the back of `points`; a trim takes them from the
 * front, then DrawTail re-lays heights and indices and moves the fuse to the new oldest point. The
 * late step turns the resulting positions into the tube. `pointCount` falls through MoveFuse and
 * cuts and rises through pickups, and RemovePoints turns a count of zero into the end of the run.
 * Both endings detach the fuse before destroying the tail.
 */
#include "game/runner/character/Player.h"

#include <algorithm>

#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/physics/Collider.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "game/geometry/CylinderGenerator.h"
#include "game/runner/character/BombFuse.h"
#include "game/runner/character/Point.h"
#include "game/runner/character/Rope.h"
#include "game/runner/level/DataManager.h"
#include "game/runner/level/GameManager.h"
#include "game/sound/GameSound.h"

namespace game {

using namespace engine;

namespace {
constexpr float NewestDrop = 0.1f;
constexpr float DropShrink = 0.9f;
constexpr float LowestTail = 0.2f;
constexpr float StubHeight = 0.3f;
constexpr float StubLength = 1.0f;
constexpr float ExplosionScale = 0.4f;
constexpr float RaisedFollowSpeed = 6.0f;

Point& PointOf(const SceneObject& object) {
    return Required(object.GetComponent<Point>(), "Point component on a tail point");
}
}  // namespace

void Player::Describe(TypeBuilder<Player>& type) {
    type.Field("rope", &Player::rope)
        .Field("point", &Player::point)
        .Field("spwanPoint", &Player::spwanPoint)
        .Field("isMouseDown", &Player::isMouseDown)
        .Field("line", &Player::line)
        .Field("fuse", &Player::fuse)
        .Field("manager", &Player::manager)
        .State("pointCount", &Player::pointCount)
        .Field("meshThickness", &Player::meshThickness)
        .Field("meshHolder", &Player::meshHolder)
        .Field("cylinderResolution", &Player::cylinderResolution)
        .State("timer", &Player::timer)
        .Field("bomb", &Player::bomb)
        .Field("explosionVFX", &Player::explosionVFX)
        .State("isPlayerDead", &Player::isPlayerDead)
        .Field("ropeCollectVFX", &Player::ropeCollectVFX);
    // The tail itself (`points`) and the tube mesh are rebuilt from play, not read from scene data.
}

void Player::Awake() {
    // Each rope pickup raises the cap by PickupPoints and nothing else raises it, so the tail of
    // this level is never longer than this. The scene's own pickups are counted, active or not.
    size_t pickups = 0;
    for (const auto& object : Owner().GetScene().Objects())
        pickups += object->GetComponent<BombFuse>() != nullptr ? 1 : 0;
    maxTail_ = static_cast<size_t>(StartPoints) + static_cast<size_t>(PickupPoints) * pickups;
    // One more than the cap, because AddPoint appends before it trims. With 3 pickups the cap is
    // 20 + 6 * 3 = 38 and the room 39.
    const size_t room = maxTail_ + 1;
    points.reserve(room);
    positions_.reserve(room);
    newest_.reserve(room);
    CylinderGenerator::Reserve(mesh, room, cylinderResolution);
    Transform& holderTransform = meshHolder->GetTransform();
    holderTransform.ReserveChildren(holderTransform.ChildCount() + room);
    const glm::vec3 s = spwanPoint->GetTransform().Position();
    positions_.assign({s, glm::vec3(s.x, StubHeight, s.z - StubLength)});
    CylinderGenerator::CreateMesh(mesh, &positions_, cylinderResolution, meshThickness);
    Transform& holder = meshHolder->GetTransform();
    holder.SetPositionAndRotation(glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    meshHolder->mesh = mesh;
}

void Player::Start() {
    StartSequence(MoveFuse());
}

Sequence Player::MoveFuse() {
    // The clock runs from the start step, not from the first press, and ticks on after the run ends.
    while (true) {
        co_await Wait(FuseStepSeconds);
        if (manager->isGameStarted) {
            // With no pickups or cuts the 20 points last 20 counted steps, 20 * 0.35 = 7 s. The
            // count can go below zero after the end, so its sign has to be tested before a cast to
            // size_t.
            pointCount = pointCount - 1;
            // Trimmed at once: the tail holds at most pointCount points at every moment, not only
            // from the next point or release on (the end of the run stays the frame step's).
            if (pointCount > 0 && !manager->IsGameOver() && !isPlayerDead &&
                points.size() > static_cast<size_t>(pointCount)) {
                DropOldest(points.size() - static_cast<size_t>(pointCount));
                DrawTail();
            }
        }
    }
}

const std::vector<glm::vec3>& Player::GetPointVectors() {
    positions_.clear();
    for (const Ref<SceneObject>& p : points)
        positions_.push_back(p->GetTransform().Position());
    return positions_;
}

void Player::LateUpdate() {
    // A single point has no direction to build a tube along, so the previous mesh stays. The death
    // test also keeps the mesh released by OnTriggerEntry from being built again.
    if (points.size() < 2 || isPlayerDead)
        return;
    CylinderGenerator::CreateMesh(mesh, &GetPointVectors(), cylinderResolution, meshThickness);
    // The mesh is made from world positions, so its object must stand unrotated at the origin or
    // the tube would be drawn displaced.
    meshHolder->GetTransform().SetPositionAndRotation(glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    meshHolder->mesh = mesh;
}

void Player::AddPointCount() {
    pointCount = pointCount + PickupPoints;
}

void Player::Update() {
    if (manager->IsGameOver() || isPlayerDead)
        return;
    if (!fuse) {
        // Something else burnt the fuse away (a rope sharing it): out of play, with no effect.
        isPlayerDead = true;
        return;
    }
    if (manager->isGameStarted)
        GameSound::HoldFuseHiss();
    if (DataManager::isMouseDown) {
        timer = timer + Time::DeltaTime();
        // At 60 frames per second the timer reads 0.017 and then 0.033, so a point falls on every
        // second frame. The excess over 0.03 is discarded, and a frame adds at most one point.
        if (timer > PointInterval) {
            timer = 0.0f;
            AddPoint();
        }
    } else if (manager->isGameStarted) {
        RemovePoints();
    }
}

void Player::AddPoint() {
    SceneObject& copy =
        Instantiate(*point, spwanPoint->GetTransform().Position(), point->GetTransform().Rotation());
    copy.GetTransform().SetParent(&meshHolder->GetTransform(), true);
    points.emplace_back(copy);
    // Point::Update dereferences this, so it must be set before the new point's first update.
    PointOf(copy).player = Owner();
    RemovePoints();
}

void Player::RemovePoints() {
    if (manager->IsGameOver())
        return;
    if (pointCount <= 0) {
        manager->EndRun();
        ShootPlayer();
        return;
    }
    if (points.size() > static_cast<size_t>(pointCount))
        DropOldest(points.size() - static_cast<size_t>(pointCount));
    DrawTail();
}

// Expects the caller to go on to DrawTail while points remain: the fuse hangs on the oldest point,
// which is destroyed here, and survives by being moved to one that is left. Entries whose object
// is already gone are erased as well.
void Player::DropOldest(size_t count) {
    count = std::min(count, points.size());
    for (size_t i = 0; i < count; ++i) {
        if (SceneObject* oldest = points[i].Get())
            Destroy(*oldest);
    }
    points.erase(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(count));
}

void Player::DrawTail() {
    newest_.clear();
    for (auto it = points.rbegin(); it != points.rend(); ++it)
        newest_.push_back(it->Get());
    DrawLine(newest_);
}

void Player::DrawLine(const std::vector<SceneObject*>& ropePoints) {
    float h = spwanPoint->GetTransform().Position().y;
    float step = NewestDrop;
    for (size_t i = 0; i < ropePoints.size(); ++i) {
        SceneObject& p = Required(ropePoints[i], "tail point");
        PointOf(p).index = static_cast<int32_t>(i);
        const glm::vec3 position = p.GetTransform().Position();
        p.GetTransform().SetPosition({position.x, h, position.z});
        // From a spawn height of 1.0 the points lie at 1.0, 0.9, 0.81, 0.729 and so on, until
        // index 16 would fall to 0.185 and is held at 0.2.
        h = std::max(h - step, LowestTail);
        step = step * DropShrink;
    }
    if (ropePoints.empty())
        return;
    Transform& oldest = ropePoints.back()->GetTransform();
    Transform& fuseTransform = fuse->GetTransform();
    fuseTransform.SetParent(&oldest, true);
    fuseTransform.SetLocalPosition({0.0f, oldest.Position().y, 0.0f});
    // Aims the fuse at the next newer point; a lone point gives no direction, so the rotation is
    // left alone.
    if (ropePoints.size() >= 2)
        fuseTransform.LookAt(ropePoints[ropePoints.size() - 2]->GetTransform().Position(),
                             {0.0f, 1.0f, 0.0f});
}

void Player::DestroyTail() {
    for (const Ref<SceneObject>& p : points) {
        if (SceneObject* object = p.Get())
            Destroy(*object);
    }
    points.clear();
}

void Player::ShootPlayer() {
    if (isPlayerDead)
        return;
    // The fuse is a child of the oldest point and would go with it; it must outlive the tail
    // because its position places the explosion.
    fuse->GetTransform().SetParent(nullptr, true);
    DestroyTail();
    isPlayerDead = true;
    fuse->SetActive(false);
    bomb->SetActive(false);
    SceneObject& explosion =
        Instantiate(*explosionVFX, fuse->GetTransform().Position(), explosionVFX->GetTransform().Rotation());
    explosion.GetTransform().SetLocalScale(explosion.GetTransform().LocalScale() * ExplosionScale);
    manager->ragDoll->GetTransform().SetPosition(GetTransform().Position());
    manager->ShootRagdoll();
    GameSound::Play(GameSound::Effect::Explosion);
    Owner().SetActive(false);
    Log::Write("Game Over");
}

void Player::IncreaseTailFollowSpeed() {
    for (const Ref<SceneObject>& p : points)
        PointOf(*p).followSpeed = RaisedFollowSpeed;
}

void Player::ChangeTailFollowSpeedToNormal() {
    for (const Ref<SceneObject>& p : points) {
        Point& tailPoint = PointOf(*p);
        tailPoint.followSpeed = tailPoint.OriginalSpeed();
    }
}

void Player::ShowRopeCollectVFX() {
    // Off first, so that switching on counts as a new activation even while the last effect is
    // still showing.
    ropeCollectVFX->SetActive(false);
    ropeCollectVFX->SetActive(true);
}

void Player::RemoveRope(SceneObject& hit) {
    const int32_t k = PointOf(hit).index;
    Log::Write("Remove rope called...index = " + std::to_string(k));
    const int32_t n = static_cast<int32_t>(points.size());
    if (k + 1 >= n)
        return;
    // `index` counts from the newest point, `points` from the oldest. With n = 10 and k = 3 there
    // are m = 6 older points; dropping 7 takes them and the hit one and leaves indices 0 to 2.
    const int32_t m = n - k - 1;
    Log::Write("Count = " + std::to_string(m));
    DropOldest(static_cast<size_t>(m) + 1);
    Log::Write("Checkppoint 1");
    pointCount = static_cast<int32_t>(points.size());
    // A hit on the newest point leaves nothing; RemovePoints then sees the zero count and ends the
    // run.
    if (pointCount == 0) {
        RemovePoints();
        return;
    }
    DrawTail();
}

void Player::OnTriggerEntry(Collider& other) {
    // The flag is shared with ShootPlayer, so whichever ending comes first shuts out the other.
    if (!other.Owner().CompareTag("Obstacle") || isPlayerDead)
        return;
    fuse->GetTransform().SetParent(nullptr, true);
    DestroyTail();
    mesh.reset();
    meshHolder->mesh = nullptr;
    isPlayerDead = true;
    fuse->SetActive(false);
    bomb->SetActive(false);
    const glm::vec3 position = GetTransform().Position();
    manager->ragDoll->GetTransform().SetPosition(position);
    Owner().SetActive(false);
    Log::Write("Game Over");
    GameSound::Play(GameSound::Effect::Hit);
    manager->KillPlayer(other.ClosestPoint(position));
}

}  // namespace game
