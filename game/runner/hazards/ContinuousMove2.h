#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Sequence.h"
#include "engine/core/TypeBuilderFwd.h"

namespace game {

/// Shuttles each of several objects between its own two markers, with its own leg time and start delay,
/// from the start step on, without waiting for the runner. Entry j of the five lists belongs to moved
/// object j (lists of different lengths are bad data at load). Object j first waits 0.1 s plus `delay`[j],
/// glides to marker A (`movePoints`[j]) in `time`[j] seconds, then goes on B, A, B, ... with legs of
/// `time`[j] and no pause beyond the frame in which a leg's time runs out. Each leg heads for where its
/// marker is when the leg begins.
class ContinuousMove2 : public engine::Component {
public:
    std::vector<float> time;
    std::vector<float> delay;
    std::vector<engine::Ref<engine::SceneObject>> movePoints;
    std::vector<engine::Ref<engine::SceneObject>> movePoints2;
    std::vector<engine::Ref<engine::SceneObject>> moveObjects;

    static void Describe(engine::TypeBuilder<ContinuousMove2>& type);

    bool IsStarted() const { return isStarted; }

protected:
    void Start() override;
    void Update() override;

private:
    engine::Sequence Init();

    std::vector<glm::vec3> moveTargets;
    std::vector<bool> state;   // true while object j's leg goes to marker A
    std::vector<float> timer;  // seconds into object j's leg, negative during its delay
    bool isStarted = false;
};

}  // namespace game
