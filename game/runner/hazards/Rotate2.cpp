/*
 * Registers the shared spinner description; the choice of axis is not part of it.
 */
#include "game/runner/hazards/Rotate2.h"

void Rotate2::Describe(engine::TypeBuilder<Rotate2>& type) {
    DescribeSpinner(type);
}
