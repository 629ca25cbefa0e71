/*
 * Tracks the state of one OpenGL ES context: its size, the minimum version it must offer, an
 * optional offscreen framebuffer and the reading back of pixels. Initialise runs first, on a
 * current context, because it records the size that CreateOffscreenFramebuffer and ReadPixels use.
 * A counter shared by the whole process goes up with each Initialise, and GPU objects such as
 * meshes compare against it to learn that their GL names belong to an earlier context.
 */
#include "engine/render/GraphicsContext.h"

#include <cstring>
#include <string_view>

#include "engine/EngineContext.h"
#include "engine/core/Screen.h"
#include "engine/render/DriverCall.h"
#include "engine/render/Gles.h"
#include "engine/render/GraphicsError.h"
#include "engine/render/RenderStats.h"

namespace engine {

namespace {
// Goes from 0 to 1 at the first Initialise, so an object that stores 0 holds no names from an
// initialised context.
std::uint32_t contextGeneration = 0;
}  // namespace

GraphicsContext::GraphicsContext(bool headless) : headless_(headless) {}

GraphicsContext::~GraphicsContext() {
    RenderStats::ContextLost();
}

GraphicsContext* GraphicsContext::Current() {
    EngineContext* context = EngineContext::Current();
    return context != nullptr ? context->Gpu() : nullptr;
}

std::uint32_t GraphicsContext::Generation() {
    return contextGeneration;
}

void GraphicsContext::Resize(int, int) {}

void GraphicsContext::Initialise(glm::ivec2 size) {
    // Counted before the version check, so even an Initialise that throws starts a new generation.
    ++contextGeneration;
    // A version string that is null or not OpenGL ES yields 0, which fails this test too.
    if (EsVersion(reinterpret_cast<const char*>(glGetString(GL_VERSION))) < 31) {
        throw GraphicsError("an OpenGL ES 3.1 context is needed; got " + Description());
    }
    // A triangle (a, b, c) faces along cross(b - a, c - a): clockwise seen from its front in our
    // left-handed frame. Set once: every pass, the shadow pass included, keeps it.
    glFrontFace(GL_CW);
    SetSize(size);
}

int GraphicsContext::EsVersion(const char* version) {
    // "OpenGL ES 3.1 Mesa 22.3.6"; desktop GL says "4.6 (Core Profile) Mesa ...", OpenGL ES 1 says
    // "OpenGL ES-CM 1.1".
    constexpr std::string_view prefix = "OpenGL ES ";
    if (version == nullptr || std::strncmp(version, prefix.data(), prefix.size()) != 0)
        return 0;
    const char* digits = version + prefix.size();
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    // Tested left to right, so a string that ends early stops at its terminator and nothing past
    // it is read.
    if (!isDigit(digits[0]) || digits[1] != '.' || !isDigit(digits[2]))
        return 0;
    // "OpenGL ES 3.1 Mesa" gives 3 * 10 + 1 = 31, which lets versions be compared as plain
    // integers.
    return (digits[0] - '0') * 10 + (digits[2] - '0');
}

void GraphicsContext::SetSize(glm::ivec2 size) {
    size_ = size;
    Screen::SetSize(size.x, size.y);
}

// Takes its dimensions from size_ and leaves the new framebuffer bound for drawing. If the check
// throws, the names are already in the members, so DestroyOffscreenFramebuffer can still delete
// them.
void GraphicsContext::CreateOffscreenFramebuffer() {
    glGenRenderbuffers(1, &colorBuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size_.x, size_.y);
    glGenRenderbuffers(1, &depthBuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size_.x, size_.y);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        throw GraphicsError("the offscreen framebuffer is incomplete (status " + std::to_string(status) +
                            ")");
    }
    glViewport(0, 0, size_.x, size_.y);
}

void GraphicsContext::DestroyOffscreenFramebuffer() {
    if (framebuffer_ != 0)
        glDeleteFramebuffers(1, &framebuffer_);
    if (colorBuffer_ != 0)
        glDeleteRenderbuffers(1, &colorBuffer_);
    if (depthBuffer_ != 0)
        glDeleteRenderbuffers(1, &depthBuffer_);
    // Zeroed so that a second call deletes nothing.
    framebuffer_ = colorBuffer_ = depthBuffer_ = 0;
}

// Resizes the vector to width * height * 4 bytes. A framebuffer_ of 0 reads from the default
// framebuffer.
void GraphicsContext::ReadPixels(std::vector<std::uint8_t>& rgba) const {
    const size_t row = static_cast<size_t>(size_.x) * 4;
    rgba.resize(row * static_cast<size_t>(size_.y));
    const DriverCall call;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    // Rows must be packed without padding, as the flip below steps by row bytes: at width 3 a row
    // is 12 bytes, which an alignment of 8 would pad to 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size_.x, size_.y, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL returns the bottom row first; image files start at the top.
    for (int y = 0; y < size_.y / 2; ++y) {
        // With five rows, 0 swaps with 4 and 1 with 3; the middle row stays where it is.
        std::uint8_t* top = rgba.data() + static_cast<size_t>(y) * row;
        std::uint8_t* bottom = rgba.data() + static_cast<size_t>(size_.y - 1 - y) * row;
        for (size_t i = 0; i < row; ++i)
            std::swap(top[i], bottom[i]);
    }
}

std::string GraphicsContext::Description() const {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return std::string(version != nullptr ? version : "?") + " on " + (renderer != nullptr ? renderer : "?");
}

}  // namespace engine
