#include "game/runner/level/BonusBar.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/runner/level/GameManager.h"

namespace game {

using namespace engine;

namespace {
constexpr float MultiplierStep = 0.2f;
}  // namespace

void BonusBar::Describe(TypeBuilder<BonusBar>& type) {
    type.Static("counter", &BonusBar::counter)
        .Field("lastHitIndex", &BonusBar::lastHitIndex)
        .State("manager", &BonusBar::manager)
        .State("isCollided", &BonusBar::isCollided)
        .State("index", &BonusBar::index);
}

void BonusBar::Start() {
    manager = Required(SceneObject::FindWithTag("GameManager"), "object tagged \"GameManager\"")
                  .GetComponent<GameManager>();
    // The gate takes a colour of its own when the runner passes it, in a frame: its own copy of the
    // material is made now, so that the touch only sets the copy's colour.
    if (MeshRenderer* renderer = Owner().GetComponent<MeshRenderer>())
        renderer->GetMaterial();
}

void BonusBar::OnTriggerEntry(Collider& other) {
    if (isCollided || !other.Owner().CompareTag("Player"))
        return;
    isCollided = true;
    counter = counter + 1;
    const std::vector<Color>& colors = manager->colors;
    if (colors.empty())
        throw MissingReferenceError("the level controller has no colours for the bonus bars");
    // The counter lives for the process and would run past the list after a few levels.
    const size_t colour = static_cast<size_t>(counter) % colors.size();
    Required(Owner().GetComponent<MeshRenderer>(), "mesh renderer on the bonus bar")
        .GetMaterial()
        .SetColor(colors[colour]);
    CalculateBonus();
}

void BonusBar::CalculateBonus() {
    index = std::stoi(Owner().Name()) + 1;
    char digits[24];
    Log::WriteParts({"index = ", Log::Digits(index, digits)});
    float m = 1.0f;
    for (int32_t i = 0; i < index + 1; ++i)
        m = m + MultiplierStep;
    manager->Gems().bonusAwarded = static_cast<int32_t>(m * static_cast<float>(manager->Gems().collected));
    Log::WriteParts({"manager.gemsCollectedInLelvel = ", Log::Digits(manager->Gems().collected, digits)});
}

}  // namespace game
