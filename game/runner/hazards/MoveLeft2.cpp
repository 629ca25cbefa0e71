/*
 * Hands the shared glide description the name targetX, after the axis it moves along.
 */
#include "game/runner/hazards/MoveLeft2.h"

void MoveLeft2::Describe(engine::TypeBuilder<MoveLeft2>& type) {
    DescribeGlide(type, "targetX");
}
