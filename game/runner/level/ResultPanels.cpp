#include "game/runner/level/ResultPanels.h"

#include <charconv>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Text.h"
#include "game/runner/level/GameManager.h"

namespace game {

using namespace engine;

namespace {
constexpr float ContactReach = 0.05f;

/// `out` becomes `format` with each {0}, {1} and {2} replaced by the value of that place. It writes
/// into the label's own text, so that the count-up reuses its room instead of allocating every step.
void Fill(std::string& out, const std::string& format, const int32_t (&values)[3]) {
    out.clear();
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '{' && i + 2 < format.size() && format[i + 2] == '}' && format[i + 1] >= '0' &&
            format[i + 1] <= '2') {
            char digits[12];
            const auto written = std::to_chars(digits, digits + sizeof digits, values[format[i + 1] - '0']);
            out.append(digits, written.ptr);
            i += 2;
        } else {
            out += format[i];
        }
    }
}
}  // namespace

void ResultPanels::Prepare(const GameManager& level) {
    if (Text* sum = level.txtRewardSum.Get())
        // Room for the longest sum, made now.
        sum->text.reserve(level.rewardSumFormat.size() + std::size_t{3} * 11);
}

void ResultPanels::ShowRewardSum(const GameManager& level, int32_t gems, int32_t multiplier,
                                 int32_t counted) {
    if (Text* sum = level.txtRewardSum.Get())
        Fill(sum->text, level.rewardSumFormat, {gems, multiplier, counted});
}

void ResultPanels::ShowFuseOut(const GameManager& level) {
    if (Text* cause = level.txtFailCause.Get())
        cause->SetText(level.fuseOutCause);
}

void ResultPanels::ShowHit(const GameManager& level, glm::vec3 contact) {
    if (Text* cause = level.txtFailCause.Get())
        cause->SetText(HitCause(level, contact));
}

void ResultPanels::ShowSuccess(const GameManager& level) {
    level.panelLevelSuccess->SetActive(true);
}

void ResultPanels::ShowFail(const GameManager& level) {
    level.panelLevelFail->SetActive(true);
}

const std::string& ResultPanels::HitCause(const GameManager& level, glm::vec3 contact) {
    // The contact point is the closest point of the deadly collider to the character: on its surface.
    std::vector<Collider*> touching;  // made once, at the death
    Physics::OverlapSphere(contact, ContactReach, touching, Physics::AllLayers,
                           QueryTriggerInteraction::Collide);
    const size_t pairs = level.hitCauseNames.size();  // as many as hitCauses: checked at load
    for (const Collider* collider : touching) {
        const SceneObject& object = collider->Owner();
        if (object.Tag() != "Obstacle")
            continue;
        for (size_t i = 0; i < pairs; ++i) {
            if (!level.hitCauseNames[i].empty() && object.Name().rfind(level.hitCauseNames[i], 0) == 0)
                return level.hitCauses[i];
        }
    }
    return level.hitCauseOther;
}

bool ResultPanels::Shown(const GameManager& level) {
    const SceneObject* success = level.panelLevelSuccess.Get();
    const SceneObject* fail = level.panelLevelFail.Get();
    return (success != nullptr && success->ActiveSelf()) || (fail != nullptr && fail->ActiveSelf());
}

}  // namespace game
