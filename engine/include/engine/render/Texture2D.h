#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

/// A texture whose pixels the CPU gives: from an image file in the assets, or from code.
class Texture2D final : public Texture {
public:
    /// An RGBA8 texture of width x height, pixels row by row from the bottom, four bytes each.
    Texture2D(int width, int height, std::span<const uint8_t> rgba);
    /// A one-channel texture (the font atlas).
    static std::shared_ptr<Texture2D> Alpha(int width, int height, std::span<const uint8_t> alpha);
    ~Texture2D() override;

    /// "textures/Spawn.png" through the resource store; loaded once and shared. Throws ResourceError
    /// or GraphicsError for an image it cannot read.
    static std::shared_ptr<Texture2D> Load(std::string_view name);
    /// The length of an image file as the decoder takes it (an int): a file beyond that (2 GiB) is
    /// refused with GraphicsError naming it instead of being narrowed to a wrong, negative length.
    static int DecodableLength(std::string_view name, size_t bytes);
    /// The longest side an image file may have (8192 pixels, 256 MiB decoded): a header that claims
    /// more is refused with GraphicsError naming the file before anything is decoded, instead of the
    /// decoder allocating what the header asks for.
    static constexpr int MaxSide = 8192;
    static void CheckSize(std::string_view name, int width, int height);
    /// A 1x1 white texture, for images and materials without one.
    static std::shared_ptr<Texture2D> White();

    /// Replaces the pixels (same size and format).
    void SetPixels(std::span<const uint8_t> pixels);
    /// Pixels row by row from the bottom.
    const std::vector<uint8_t>& Pixels() const { return pixels_; }

    uint32_t GlName() override;

private:
    Texture2D() = default;
    int Channels() const { return format_ == RenderTextureFormat::R8 ? 1 : 4; }

    std::vector<uint8_t> pixels_;
    bool dirty_ = true;
};

}  // namespace engine
