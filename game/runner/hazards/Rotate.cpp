/*
 * Registers the fields and state that spinners share, with nothing added for this kind.
 */
#include "game/runner/hazards/Rotate.h"

void Rotate::Describe(engine::TypeBuilder<Rotate>& type) {
    DescribeSpinner(type);
}
