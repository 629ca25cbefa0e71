#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/RenderTextureDescriptor.h"
#include "engine/render/Texture.h"

namespace engine {

/// A texture that the GPU draws into or kernels write: a camera's image before its image hooks,
/// the images of effects, the textures of compute kernels. 2D or 3D, in any RenderTextureFormat.
///
/// Its GPU storage is made by Create (or on first use) and freed by Release; the object may be
/// created again afterwards. Temporary ones come from a pool (GetTemporary / ReleaseTemporary)
/// so that effects that ask for the same description every frame make no GL objects.
class RenderTexture final : public Texture {
public:
    explicit RenderTexture(const RenderTextureDescriptor& descriptor);
    RenderTexture(int width, int height, int depthBufferBits = 0,
                  RenderTextureFormat format = RenderTextureFormat::ARGB32);
    ~RenderTexture() override;

    const RenderTextureDescriptor& Descriptor() const { return descriptor_; }
    int VolumeDepth() const { return descriptor_.volumeDepth; }
    bool EnableRandomWrite() const { return descriptor_.enableRandomWrite; }
    /// Settings that only count before the storage is made.
    void SetEnableRandomWrite(bool enable);
    void SetDimension(TextureDimension dimension);
    void SetVolumeDepth(int depth);
    void SetFormat(RenderTextureFormat format);

    /// Makes the GPU storage (a no-op when it exists). Throws GraphicsError when the driver refuses.
    void Create();
    bool IsCreated() const;
    /// Frees the GPU storage; the texture can be created again.
    void Release();

    uint32_t GlName() override;
    /// The framebuffer that draws into it (slice 0 of a 3D texture); made on first use.
    uint32_t GlFramebuffer();
    /// The GL internal format of its storage (see GlFormatOf), for binding it as a kernel's image.
    uint32_t GlInternalFormat() const { return internalFormat_; }

    /// A pooled texture of this description, unused since it was last released, or a new one.
    static RenderTexture* GetTemporary(const RenderTextureDescriptor& descriptor);
    static RenderTexture* GetTemporary(int width, int height, int depthBufferBits = 0,
                                       RenderTextureFormat format = RenderTextureFormat::ARGB32);
    /// Gives a temporary texture back to the pool; other textures are ignored.
    static void ReleaseTemporary(RenderTexture* texture);

    /// A stand-in for the frame being drawn (the window's or the headless framebuffer `framebuffer`,
    /// of `width` x `height`): drawing into it draws on the screen. It has no storage of its own and
    /// cannot be sampled (GlName is 0); the render system hands it to the last image hook, so that
    /// the hook's last pass writes the screen instead of a texture that is then copied there.
    static std::unique_ptr<RenderTexture> ForFramebuffer(uint32_t framebuffer, int width, int height);
    /// Points a stand-in made by ForFramebuffer at this frame's framebuffer and size.
    void SetFramebuffer(uint32_t framebuffer, int width, int height);
    bool IsFramebufferStandIn() const { return standIn_; }

    /// Counts writes (draws, copies, kernel writes that report it): the image hook uses it to tell
    /// a hook that filled its target from one that left it alone.
    uint64_t WriteCount() const { return writeCount_; }
    void MarkWritten() { ++writeCount_; }

private:
    RenderTextureDescriptor descriptor_;
    uint32_t framebuffer_ = 0;
    uint32_t depthBuffer_ = 0;
    uint64_t writeCount_ = 0;
    bool standIn_ = false;
};

}  // namespace engine
