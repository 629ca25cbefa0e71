/*
 * Hands the shared glide description the name targetX; the direction comes from the constructor.
 */
#include "game/runner/hazards/MoveRight2.h"

void MoveRight2::Describe(engine::TypeBuilder<MoveRight2>& type) {
    DescribeGlide(type, "targetX");
}
