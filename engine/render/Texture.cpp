/*
 * Maps engine texture formats to GLES ones and keeps a texture's filter and wrap modes in step
 * with its GL object. The setters store the mode and pass it to GL at once only if a GL name
 * exists. Otherwise the stored mode waits for ApplySampling, which the code creating the GL object
 * has to call.
 */
#include "engine/render/Texture.h"

#include "engine/render/Gles.h"

namespace engine {

GlFormat GlFormatOf(RenderTextureFormat format, bool randomWrite) {
    switch (format) {
        case RenderTextureFormat::ARGB32:
            return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
        case RenderTextureFormat::ARGBHalf:
            return {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT};
        case RenderTextureFormat::ARGBFloat:
            return {GL_RGBA32F, GL_RGBA, GL_FLOAT};
        case RenderTextureFormat::RHalf:
            // GLES 3.1 kernels can load and store r32f but not r16f images: a texture kernels write
            // keeps its one float channel at full precision.
            if (randomWrite)
                return {GL_R32F, GL_RED, GL_FLOAT};
            return {GL_R16F, GL_RED, GL_HALF_FLOAT};
        case RenderTextureFormat::RFloat:
            return {GL_R32F, GL_RED, GL_FLOAT};
        case RenderTextureFormat::R8:
            return {GL_R8, GL_RED, GL_UNSIGNED_BYTE};
        case RenderTextureFormat::RInt:
            return {GL_R32I, GL_RED_INTEGER, GL_INT};
    }
    // Reached only by a value outside the enum, which is treated as ARGB32.
    return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
}

uint32_t Texture::GlTarget() const {
    return dimension_ == TextureDimension::Tex3D ? GL_TEXTURE_3D : GL_TEXTURE_2D;
}

void Texture::SetFilterMode(FilterMode mode) {
    filterMode_ = mode;
    if (glName_ != 0) {
        glBindTexture(GlTarget(), glName_);
        ApplySampling();
    }
}

void Texture::SetWrapMode(TextureWrapMode mode) {
    wrapMode_ = mode;
    if (glName_ != 0) {
        glBindTexture(GlTarget(), glName_);
        ApplySampling();
    }
}

// glTexParameteri acts on the bound texture, so the caller must have bound this one to GlTarget()
// first.
void Texture::ApplySampling() const {
    const GLenum target = GlTarget();
    // Integer and 32-bit float textures cannot be filtered in GLES; they are sampled point-wise.
    const bool filterable =
        internalFormat_ != GL_R32I && internalFormat_ != GL_RGBA32F && internalFormat_ != GL_R32F;
    // An RFloat texture set to Bilinear thus still gets GL_NEAREST, while ARGBHalf gets GL_LINEAR.
    // Neither filter reads mipmaps.
    const GLint filter = filterMode_ == FilterMode::Bilinear && filterable ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, filter);
    const GLint wrap = wrapMode_ == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
    // Only 3D textures have a third axis to wrap.
    if (dimension_ == TextureDimension::Tex3D)
        glTexParameteri(target, GL_TEXTURE_WRAP_R, wrap);
}

}  // namespace engine
