/*
 * Registers the shared spinner description, so scene files use the same field names as for the
 * other spinners.
 */
#include "game/runner/hazards/Rotate3.h"

void Rotate3::Describe(engine::TypeBuilder<Rotate3>& type) {
    DescribeSpinner(type);
}
