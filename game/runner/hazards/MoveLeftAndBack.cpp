/*
 * Registers the fields and state that shuttles share, with nothing added for this kind.
 */
#include "game/runner/hazards/MoveLeftAndBack.h"

void MoveLeftAndBack::Describe(engine::TypeBuilder<MoveLeftAndBack>& type) {
    DescribeShuttle(type);
}
