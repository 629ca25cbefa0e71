#pragma once

#include "engine/core/TypeBuilder.h"
#include "engine/render/AssetFieldTraits.h"
#include "game/gpu/PostProcessingEffect.h"

namespace game {

/// The fields every effect lists before its own.
template <class C>
void PostProcessingEffect::DescribeFields(engine::TypeBuilder<C>& type) {
    type.Field("shader", &PostProcessingEffect::shader).State("material", &PostProcessingEffect::material);
}

}  // namespace game
