#include "game/arena/SuckLine.h"

#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "game/arena/VacuumHead.h"

namespace game {

using namespace engine;

namespace {
// Cosine of about 36.9 degrees, compared with the dot product of two unit vectors on the ground
// plane.
constexpr float TurnedAwayDot = 0.8f;

glm::vec2 Horizontal(glm::vec3 v) {
    return Mathf::Normalize(glm::vec2(v.x, v.z));
}
}  // namespace

void SuckLine::Describe(TypeBuilder<SuckLine>& type) {
    type.Field("lineRenderer", &SuckLine::lineRenderer)
        .Field("speed", &SuckLine::speed)
        .State("t", &SuckLine::t);
}

void SuckLine::Awake() {
    // Taken while the pool fills at the head's start step: the line's own material, which its flight
    // fades, so that a launch in play allocates nothing. The render system readies its program and
    // strip before the first frame is drawn.
    if (LineRenderer* line = lineRenderer.Get())
        line->GetMaterial();
}

void SuckLine::Init(VacuumHead& head) {
    vacuumHead = head;
    const Transform& mouth = *head.mouth;
    Transform& self = GetTransform();
    initialDst = glm::length(self.Position() - mouth.Position());
    initialPos = self.Position();
    initialVacuumDir2D = Horizontal(mouth.Forward());
    self.SetRotation(Mathf::LookRotation(Mathf::Normalize(mouth.Position() - self.Position())));
    // Read before Move starts fading the material, so that Reset can put the full colour back.
    initialCol = lineRenderer->GetMaterial().GetColor();
    targetCol = {initialCol.r, initialCol.g, initialCol.b, 0.0f};
    launchFrame_ = Time::FrameCount();
    Move();
}

void SuckLine::Update() {
    // The launch frame's movement already ran in Init, whichever of the two steps came first.
    if (launchFrame_ == Time::FrameCount() || !vacuumHead)
        return;
    Move();
}

void SuckLine::Move() {
    const Transform& mouth = *vacuumHead->mouth;
    // The distance is fixed at launch, so a flight lasts initialDst / speed seconds however the
    // mouth moves: 4 units at speed 2 take 2 seconds.
    t += Time::DeltaTime() * speed / initialDst;
    const float along = Mathf::Clamp01(t);
    // Aims at the mouth's present position, so the line still ends in a mouth that has moved.
    GetTransform().SetPosition(initialPos + (mouth.Position() - initialPos) * along);
    lineRenderer->GetMaterial().SetColor({initialCol.r + (targetCol.r - initialCol.r) * along,
                                          initialCol.g + (targetCol.g - initialCol.g) * along,
                                          initialCol.b + (targetCol.b - initialCol.b) * along,
                                          initialCol.a + (targetCol.a - initialCol.a) * along});
    if (t >= 1.0f || glm::dot(Horizontal(mouth.Forward()), initialVacuumDir2D) < TurnedAwayDot)
        DestroyPooled();
}

void SuckLine::Reset() {
    lineRenderer->GetMaterial().SetColor(initialCol);
    t = 0.0f;
}

}  // namespace game
