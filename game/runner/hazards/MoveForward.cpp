/*
 * Registers the description that slides share, with nothing added for this kind.
 */
#include "game/runner/hazards/MoveForward.h"

void MoveForward::Describe(engine::TypeBuilder<MoveForward>& type) {
    DescribeSlide(type);
}
