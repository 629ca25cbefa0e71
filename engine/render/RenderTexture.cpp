#include "engine/render/RenderTexture.h"

#include <algorithm>
#include <string>

#include "engine/render/Gles.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/GraphicsError.h"
#include "engine/render/RenderStats.h"
#include "engine/render/TemporaryTexturePool.h"

namespace engine {

RenderTexture::RenderTexture(const RenderTextureDescriptor& descriptor) : descriptor_(descriptor) {
    width_ = descriptor.width;
    height_ = descriptor.height;
    // Volume depth counts only for 3D textures: a 2D descriptor with volumeDepth 16 still gets
    // depth_ 1.
    depth_ = descriptor.dimension == TextureDimension::Tex3D ? descriptor.volumeDepth : 1;
    dimension_ = descriptor.dimension;
    format_ = descriptor.format;
    internalFormat_ = GlFormatOf(format_, descriptor.enableRandomWrite).internalFormat;
}

RenderTexture::RenderTexture(int width, int height, int depthBufferBits, RenderTextureFormat format)
    : RenderTexture(RenderTextureDescriptor{
          .width = width, .height = height, .format = format, .depthBufferBits = depthBufferBits}) {}

RenderTexture::~RenderTexture() {
    Release();
}

// Random write takes part in choosing the internal format, so the format is looked up again.
// Storage made by Create is immutable, so this and the other setters affect an existing texture
// only after Release and a new Create.
void RenderTexture::SetEnableRandomWrite(bool enable) {
    descriptor_.enableRandomWrite = enable;
    internalFormat_ = GlFormatOf(format_, enable).internalFormat;
}

void RenderTexture::SetDimension(TextureDimension dimension) {
    descriptor_.dimension = dimension;
    dimension_ = dimension;
    depth_ = dimension == TextureDimension::Tex3D ? descriptor_.volumeDepth : 1;
}

// The depth is remembered even while the texture is not 3D: SetVolumeDepth(16) on a 2D texture
// leaves depth_ at 1, and a later SetDimension(Tex3D) raises it to 16.
void RenderTexture::SetVolumeDepth(int depth) {
    descriptor_.volumeDepth = depth;
    if (dimension_ == TextureDimension::Tex3D)
        depth_ = depth;
}

void RenderTexture::SetFormat(RenderTextureFormat format) {
    descriptor_.format = format;
    format_ = format;
    internalFormat_ = GlFormatOf(format, descriptor_.enableRandomWrite).internalFormat;
}

bool RenderTexture::IsCreated() const {
    return GraphicsContext::IsLive(generation_);
}

void RenderTexture::Create() {
    if (IsCreated())
        return;
    if (GraphicsContext::Current() == nullptr)
        throw GraphicsError("a render texture needs a graphics context");
    if (width_ < 1 || height_ < 1 || depth_ < 1) {
        throw GraphicsError("a render texture of " + std::to_string(width_) + "x" + std::to_string(height_) +
                            "x" + std::to_string(depth_) + " cannot be made");
    }
    generation_ = GraphicsContext::Generation();
    // After a context loss these may still hold names from the old context; clearing them makes
    // GlFramebuffer build new ones.
    framebuffer_ = depthBuffer_ = 0;
    glGenTextures(1, &glName_);
    RenderStats::GlObjectCreated();
    const GLenum target = GlTarget();
    glBindTexture(target, glName_);
    if (dimension_ == TextureDimension::Tex3D) {
        // One mip level is allocated, with size and format fixed from here on.
        glTexStorage3D(target, 1, internalFormat_, width_, height_, depth_);
    } else {
        glTexStorage2D(target, 1, internalFormat_, width_, height_);
    }
    ApplySampling();
    glBindTexture(target, 0);
}

std::unique_ptr<RenderTexture> RenderTexture::ForFramebuffer(uint32_t framebuffer, int width, int height) {
    auto standIn = std::make_unique<RenderTexture>(std::max(width, 1), std::max(height, 1));
    standIn->standIn_ = true;
    standIn->SetName("Frame");
    standIn->SetFramebuffer(framebuffer, width, height);
    return standIn;
}

void RenderTexture::SetFramebuffer(uint32_t framebuffer, int width, int height) {
    framebuffer_ = framebuffer;
    width_ = descriptor_.width = width;
    height_ = descriptor_.height = height;
}

void RenderTexture::Release() {
    // The wrapped framebuffer is not owned, so neither this call nor the destructor may delete it.
    if (standIn_)
        return;
    // Names from a context that is gone are forgotten, not deleted, since the same numbers could
    // now denote objects in a newer context.
    if (!IsCreated()) {
        glName_ = framebuffer_ = depthBuffer_ = 0;
        generation_ = 0;
        return;
    }
    glDeleteTextures(1, &glName_);
    RenderStats::GlObjectDeleted();
    if (framebuffer_ != 0) {
        glDeleteFramebuffers(1, &framebuffer_);
        RenderStats::GlObjectDeleted();
    }
    if (depthBuffer_ != 0) {
        glDeleteRenderbuffers(1, &depthBuffer_);
        RenderStats::GlObjectDeleted();
    }
    glName_ = framebuffer_ = depthBuffer_ = 0;
    generation_ = 0;
}

uint32_t RenderTexture::GlName() {
    if (standIn_)
        return 0;
    if (!IsCreated()) {
        if (GraphicsContext::Current() == nullptr)
            return 0;
        Create();
    }
    return glName_;
}

uint32_t RenderTexture::GlFramebuffer() {
    if (standIn_)
        return framebuffer_;
    // Must run before framebuffer_ is tested: if the context was lost, it recreates the texture
    // and clears the stale framebuffer name.
    GlName();
    if (framebuffer_ != 0)
        return framebuffer_;
    glGenFramebuffers(1, &framebuffer_);
    RenderStats::GlObjectCreated();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    if (dimension_ == TextureDimension::Tex3D) {
        // Drawing into a 3D texture reaches only its first slice, layer 0.
        glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, glName_, 0, 0);
    } else {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, glName_, 0);
    }
    // Any positive bit count gives the same packed buffer, so a request for 16 also gets 24-bit
    // depth with 8-bit stencil.
    if (descriptor_.depthBufferBits > 0) {
        glGenRenderbuffers(1, &depthBuffer_);
        RenderStats::GlObjectCreated();
        glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width_, height_);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
    }
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        throw GraphicsError("render texture '" + name_ + "' cannot be drawn into (framebuffer status " +
                            std::to_string(status) + ")");
    }
    return framebuffer_;
}

// The texture comes from the shared pool and goes back through ReleaseTemporary.
RenderTexture* RenderTexture::GetTemporary(const RenderTextureDescriptor& descriptor) {
    return TemporaryTexturePool::Instance().Get(descriptor);
}

RenderTexture* RenderTexture::GetTemporary(int width, int height, int depthBufferBits,
                                           RenderTextureFormat format) {
    return GetTemporary(RenderTextureDescriptor{
        .width = width, .height = height, .format = format, .depthBufferBits = depthBufferBits});
}

void RenderTexture::ReleaseTemporary(RenderTexture* texture) {
    TemporaryTexturePool::Instance().Release(texture);
}

}  // namespace engine
