/*
 * Describes Backward to the type system entirely through the shared DescribeSlide.
 */
#include "game/runner/hazards/Backward.h"

void Backward::Describe(engine::TypeBuilder<Backward>& type) {
    DescribeSlide(type);
}
