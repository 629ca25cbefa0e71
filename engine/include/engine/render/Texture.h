#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

enum class TextureDimension { Tex2D, Tex3D };
enum class FilterMode { Point, Bilinear };
enum class TextureWrapMode { Clamp, Repeat };

/// Pixel formats of textures and render textures.
enum class RenderTextureFormat {
    ARGB32,     // RGBA, 8 bits a channel, normalised
    ARGBHalf,   // RGBA, 16-bit floats
    ARGBFloat,  // RGBA, 32-bit floats
    RHalf,      // one 16-bit float channel
    RFloat,     // one 32-bit float channel
    R8,         // one 8-bit normalised channel
    RInt,       // one 32-bit signed integer channel
};

/// An image on the GPU that shaders sample: a texture from a file, a render texture or the font atlas.
class Texture {
public:
    virtual ~Texture() = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    int Width() const { return width_; }
    int Height() const { return height_; }
    /// 1 for a 2D texture.
    int Depth() const { return depth_; }
    TextureDimension Dimension() const { return dimension_; }
    RenderTextureFormat Format() const { return format_; }

    FilterMode GetFilterMode() const { return filterMode_; }
    void SetFilterMode(FilterMode mode);
    TextureWrapMode GetWrapMode() const { return wrapMode_; }
    void SetWrapMode(TextureWrapMode mode);

    /// The GL texture name, made (or made again in a new context) on first use; 0 without a context.
    virtual uint32_t GlName() = 0;
    /// GL_TEXTURE_2D or GL_TEXTURE_3D.
    uint32_t GlTarget() const;

protected:
    Texture() = default;
    /// Applies the filter and wrap modes to the bound texture.
    void ApplySampling() const;

    std::string name_;
    int width_ = 0;
    int height_ = 0;
    int depth_ = 1;
    TextureDimension dimension_ = TextureDimension::Tex2D;
    RenderTextureFormat format_ = RenderTextureFormat::ARGB32;
    FilterMode filterMode_ = FilterMode::Bilinear;
    TextureWrapMode wrapMode_ = TextureWrapMode::Clamp;
    uint32_t internalFormat_ = 0;  // the GL storage actually made
    uint32_t glName_ = 0;
    uint32_t generation_ = 0;
};

using TexturePtr = std::shared_ptr<Texture>;

/// GL's names for a format: internal format, pixel format and pixel type.
struct GlFormat {
    uint32_t internalFormat;
    uint32_t format;
    uint32_t type;
};
GlFormat GlFormatOf(RenderTextureFormat format, bool randomWrite);

}  // namespace engine
