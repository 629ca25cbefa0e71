/*
 * Holds an image's pixels in memory and uploads them to GL lazily. SetPixels only stores the bytes
 * and marks them dirty; GlName creates the GL texture when needed, uploads dirty pixels and
 * returns the name. Because the pixels stay in memory, the texture can be rebuilt in a new
 * graphics context. Load decodes an image resource into such a texture and shares it between
 * callers that ask for the same name.
 */
#include "engine/render/Texture2D.h"

#include <limits>
#include <map>
#include <string>

#include <stb_image.h>

#include "engine/render/DriverCall.h"
#include "engine/render/Gles.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/GraphicsError.h"
#include "engine/render/ImageAllocation.h"
#include "engine/render/RenderStats.h"
#include "engine/services/ResourceStore.h"

namespace engine {

Texture2D::Texture2D(int width, int height, std::span<const uint8_t> rgba) {
    width_ = width;
    height_ = height;
    format_ = RenderTextureFormat::ARGB32;
    internalFormat_ = GL_RGBA8;
    SetPixels(rgba);
}

std::shared_ptr<Texture2D> Texture2D::Alpha(int width, int height, std::span<const uint8_t> alpha) {
    std::shared_ptr<Texture2D> texture(new Texture2D());
    texture->width_ = width;
    texture->height_ = height;
    texture->format_ = RenderTextureFormat::R8;
    texture->internalFormat_ = GL_R8;
    texture->SetPixels(alpha);
    return texture;
}

// A name from an earlier context is not deleted: in the current one the same number could belong
// to another object.
Texture2D::~Texture2D() {
    if (GraphicsContext::IsLive(generation_)) {
        glDeleteTextures(1, &glName_);
        RenderStats::GlObjectDeleted();
    }
}

void Texture2D::SetPixels(std::span<const uint8_t> pixels) {
    // Each factor is widened before multiplying, so the product is not computed in int. A 3x2
    // texture needs 24 bytes with four channels and 6 with one.
    const size_t expected =
        static_cast<size_t>(width_) * static_cast<size_t>(height_) * static_cast<size_t>(Channels());
    if (pixels.size() != expected) {
        throw GraphicsError("a " + std::to_string(width_) + "x" + std::to_string(height_) +
                            " texture needs " + std::to_string(expected) + " bytes, not " +
                            std::to_string(pixels.size()));
    }
    pixels_.assign(pixels.begin(), pixels.end());
    dirty_ = true;
}

// Returns 0 without a current context; the pixels then stay dirty until a later call. The upload
// leaves this texture bound to GL_TEXTURE_2D.
uint32_t Texture2D::GlName() {
    if (GraphicsContext::Current() == nullptr)
        return 0;
    if (!GraphicsContext::IsLive(generation_)) {
        generation_ = GraphicsContext::Generation();
        glGenTextures(1, &glName_);
        RenderStats::GlObjectCreated();
        glBindTexture(GL_TEXTURE_2D, glName_);
        glTexStorage2D(GL_TEXTURE_2D, 1, internalFormat_, width_, height_);
        ApplySampling();
        // New storage has no contents yet, so the pixels must go up even if they were already sent
        // to an earlier context.
        dirty_ = true;
    }
    if (dirty_) {
        const DriverCall call;
        glBindTexture(GL_TEXTURE_2D, glName_);
        // Rows are tightly packed. At GL's default alignment of 4, a one-channel row 3 pixels wide
        // would be read as 4 bytes and the following rows would shift.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, Channels() == 1 ? GL_RED : GL_RGBA,
                        GL_UNSIGNED_BYTE, pixels_.data());
        dirty_ = false;
    }
    return glName_;
}

int Texture2D::DecodableLength(std::string_view name, size_t bytes) {
    if (bytes > static_cast<size_t>(std::numeric_limits<int>::max())) {
        throw GraphicsError("cannot read the image '" + std::string(name) + "': " + std::to_string(bytes) +
                            " bytes is more than an image file may hold (2 GiB)");
    }
    return static_cast<int>(bytes);
}

void Texture2D::CheckSize(std::string_view name, int width, int height) {
    if (width > MaxSide || height > MaxSide) {
        throw GraphicsError("cannot read the image '" + std::string(name) + "': " + std::to_string(width) +
                            "x" + std::to_string(height) + " pixels is more than an image may have (" +
                            std::to_string(MaxSide) + " a side)");
    }
}

std::shared_ptr<Texture2D> Texture2D::Load(std::string_view name) {
    // Weak pointers let a texture die with its last user; the next Load of that name then decodes
    // it again.
    static std::map<std::string, std::weak_ptr<Texture2D>, std::less<>> loaded;
    if (auto it = loaded.find(name); it != loaded.end()) {
        if (auto texture = it->second.lock())
            return texture;
    }
    const std::vector<uint8_t> bytes = ResourceStore::ReadBytes(name);
    int width = 0;
    int height = 0;
    int channels = 0;
    const int length = DecodableLength(name, bytes.size());
    // The header is checked before the pixels are decoded, so an oversized image is refused early.
    // If the header cannot be read, the decode below fails and reports why.
    if (stbi_info_from_memory(bytes.data(), length, &width, &height, &channels) != 0)
        CheckSize(name, width, height);
    stbi_set_flip_vertically_on_load(1);  // GL's rows start at the bottom
    // Clears a refusal left by earlier work on this thread, so that one found after a failure
    // belongs to this decode.
    ImageAllocation::TakeRefusal();
    // The final 4 asks for RGBA whatever the file holds, which is why the span below counts four
    // bytes a pixel and not `channels`.
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4);
    if (pixels == nullptr) {
        if (const size_t asked = ImageAllocation::TakeRefusal(); asked != 0) {
            throw GraphicsError("cannot read the image '" + std::string(name) + "': the decoder asked for " +
                                std::to_string(asked) + " bytes at once, more than an image of " +
                                std::to_string(MaxSide) + " pixels a side needs (corrupt?)");
        }
        throw GraphicsError("cannot read the image '" + std::string(name) + "': " + stbi_failure_reason());
    }
    auto texture = std::make_shared<Texture2D>(
        width, height,
        std::span<const uint8_t>(pixels, static_cast<size_t>(width) * static_cast<size_t>(height) * 4));
    // The constructor has copied the pixels, so the decoder's block can go.
    stbi_image_free(pixels);
    texture->SetName(std::string(name));
    loaded[std::string(name)] = texture;
    return texture;
}

std::shared_ptr<Texture2D> Texture2D::White() {
    static const uint8_t white[4] = {255, 255, 255, 255};
    static std::shared_ptr<Texture2D> texture = std::make_shared<Texture2D>(1, 1, white);
    return texture;
}

}  // namespace engine
