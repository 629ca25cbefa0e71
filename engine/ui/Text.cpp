/*
 * Exposes a text element's fields to the type builder and keeps the element in UiLists::Texts
 * while enabled; the destructor takes it off the list too.
 */
#include "engine/ui/Text.h"

#include "engine/core/TypeBuilder.h"
#include "engine/ui/detail/UiLists.h"

namespace engine {

void Text::Describe(TypeBuilder<Text>& type) {
    type.Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("color", &Text::color)
        .Field("alignment", &Text::alignment);
}

Text::~Text() {
    UiLists::Leave(UiLists::Texts(), *this);
}

void Text::OnEnable() {
    UiLists::Join(UiLists::Texts(), *this);
}

void Text::OnDisable() {
    UiLists::Leave(UiLists::Texts(), *this);
}

}  // namespace engine
