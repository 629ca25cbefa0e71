#include "engine/ui/Image.h"

#include "engine/core/TypeRegistry.h"
#include "engine/render/AssetFieldTraits.h"

namespace engine {

void Image::Describe(TypeBuilder<Image>& type) {
    type.Field("color", &Image::color)
        .Field("texture", &Image::texture)
        .Field("imageType", &Image::type)
        .Field("fillAmount", &Image::fillAmount);
}

}  // namespace engine
