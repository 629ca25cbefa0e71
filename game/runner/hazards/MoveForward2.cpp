/*
 * Hands the shared glide description the name targetZ, after the axis it moves along.
 */
#include "game/runner/hazards/MoveForward2.h"

void MoveForward2::Describe(engine::TypeBuilder<MoveForward2>& type) {
    DescribeGlide(type, "targetZ");
}
