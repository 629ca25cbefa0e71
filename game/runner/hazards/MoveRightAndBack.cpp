/*
 * Registers the shared shuttle description; the side of the first leg is not among its fields.
 */
#include "game/runner/hazards/MoveRightAndBack.h"

void MoveRightAndBack::Describe(engine::TypeBuilder<MoveRightAndBack>& type) {
    DescribeShuttle(type);
}
