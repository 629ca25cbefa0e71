#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Sequence.h"
#include "engine/core/TypeBuilderFwd.h"

/// Shuttles its object sideways without end, first to the left by `moveDistance`, then back, each leg
/// a move of `moveSpeed` seconds followed by a pause of `waitTime`. It wakes when the runner comes
/// within `activateDistance`, or in its start step with a distance of 0 or less. Each leg's end is
/// measured from where the object is when the leg begins, so with a pause the object alternates
/// between its start and the point `moveDistance` to the left.
class MoveLeftAndBack : public engine::Component {
public:
    float activateDistance = 8.0f;
    /// Duration of one leg in seconds.
    float moveSpeed = 0.5f;
    float moveDistance = 3.0f;
    float waitTime = 0.1f;

    static void Describe(engine::TypeBuilder<MoveLeftAndBack>& type);

    bool IsActive() const { return isRotate; }

protected:
    void Start() override;
    void Update() override;

private:
    engine::Sequence MoveObject();

    engine::Ref<engine::SceneObject> player;
    bool isRotate = false;
    bool flag = false;  // the next leg goes back
};
