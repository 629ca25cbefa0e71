#pragma once

#include "engine/render/Texture.h"

namespace engine {

/// Everything that makes a render texture what it is; temporary render textures are matched on it.
struct RenderTextureDescriptor {
    int width = 0;
    int height = 0;
    /// Slices of a 3D texture; 1 for 2D.
    int volumeDepth = 1;
    TextureDimension dimension = TextureDimension::Tex2D;
    RenderTextureFormat format = RenderTextureFormat::ARGB32;
    /// 0 for none; otherwise a 24-bit depth and 8-bit stencil buffer for drawing.
    int depthBufferBits = 0;
    /// Kernels may write it as an image (image2D / image3D).
    bool enableRandomWrite = false;

    friend bool operator==(const RenderTextureDescriptor&, const RenderTextureDescriptor&) = default;
};

}  // namespace engine
