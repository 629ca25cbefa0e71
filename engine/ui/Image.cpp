/*
 * Exposes an image's fields to the type system and keeps the image in the shared list of images
 * while it is enabled.
 */
#include "engine/ui/Image.h"

#include "engine/core/TypeBuilder.h"
#include "engine/render/AssetFieldTraits.h"
#include "engine/ui/detail/UiLists.h"

namespace engine {

void Image::Describe(TypeBuilder<Image>& type) {
    type.Field("color", &Image::color)
        .Field("texture", &Image::texture)
        .Field("imageType", &Image::type)
        .Field("fillAmount", &Image::fillAmount);
}

Image::~Image() {
    // Covers an image destroyed without a preceding OnDisable.
    UiLists::Leave(UiLists::Images(), *this);
}

void Image::OnEnable() {
    UiLists::Join(UiLists::Images(), *this);
}

void Image::OnDisable() {
    UiLists::Leave(UiLists::Images(), *this);
}

}  // namespace engine
