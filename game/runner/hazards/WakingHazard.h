#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilderFwd.h"

namespace game {

/// A track hazard that waits for the runner and wakes once: when the runner (the object named
/// "Player") comes strictly within `activateDistance` of it (HazardProximity's rule), or in its start
/// step when that distance is 0 or less. Waking runs the kind's Woken once; it never sleeps again.
/// A kind lists `activateDistance` among its own fields, and the runner and the woken flag with
/// DescribeWaking, where its dump has them.
class WakingHazard : public engine::Component {
public:
    float activateDistance = 8.0f;

    /// Woken, by the runner or at the start.
    bool IsActive() const { return woken_; }

protected:
    /// The runner and the woken flag, under `flagKey`, for the Describe of each kind.
    template <class C>
    static void DescribeWaking(engine::TypeBuilder<C>& type, const char* flagKey) {
        type.State("player", &WakingHazard::player_).State(flagKey, &WakingHazard::woken_);
    }

    /// Finds the runner, and wakes now with a distance of 0 or less.
    void Start() override;
    /// Wakes when the runner has come near.
    void Update() override;

    /// What the kind does on waking; `atStart` when woken in the start step, not by the runner.
    virtual void Woken(bool atStart) = 0;

private:
    void Wake(bool atStart);

    engine::Ref<engine::SceneObject> player_;
    bool woken_ = false;
};

}  // namespace game
