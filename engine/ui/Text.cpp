#include "engine/ui/Text.h"

#include "engine/core/TypeRegistry.h"

namespace engine {

void Text::Describe(TypeBuilder<Text>& type) {
    type.Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("color", &Text::color)
        .Field("alignment", &Text::alignment);
}

}  // namespace engine
