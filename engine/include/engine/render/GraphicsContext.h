#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

/// An OpenGL ES 3.1 context and the image it draws into: a window's back buffer, or an offscreen
/// framebuffer when headless. Every GL call of the render, ui and compute pieces needs one current.
/// CreateHeadless and CreateWindow are filled by the platform files (EglHeadlessContext.cpp,
/// SdlWindowContext.cpp); the rest is common.
///
/// Both set Screen's size to the drawable size and keep it up to date (see Refresh).
class GraphicsContext {
public:
    /// EGL on Mesa's surfaceless platform: no display or X server needed. The frame is drawn into an
    /// RGBA8 framebuffer with a 24-bit depth and 8-bit stencil buffer. Throws GraphicsError.
    static std::unique_ptr<GraphicsContext> CreateHeadless(int width, int height);
    /// A resizable, high-DPI aware SDL2 window with vsync where the platform allows it; initialises
    /// SDL's video subsystem. Throws GraphicsError.
    static std::unique_ptr<GraphicsContext> CreateWindow(const std::string& title, int width, int height);

    virtual ~GraphicsContext();
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    /// The current engine context's graphics, or null.
    static GraphicsContext* Current();
    /// Counts the contexts created in this process. GPU objects remember the generation they were
    /// made in, so that a mesh or shader kept across a change of context (tests make one each) is
    /// made again rather than used or deleted with a stale name.
    static std::uint32_t Generation();
    /// Whether a GL object made in `generation` may be used and deleted now.
    static bool IsLive(std::uint32_t generation) {
        return generation != 0 && generation == Generation() && Current() != nullptr;
    }

    virtual void MakeCurrent() = 0;
    /// Shows the finished frame: swaps a window's buffers; headless it only flushes.
    virtual void Present() = 0;
    /// Reads the window's drawable size (it changes when the window is resized) and passes it on to
    /// Screen. Called by the renderer at the start of every frame.
    virtual void Refresh() {}
    /// Headless only: a new size for the offscreen framebuffer.
    virtual void Resize(int width, int height);

    bool IsHeadless() const { return headless_; }
    glm::ivec2 DrawableSize() const { return size_; }
    /// The GL framebuffer that a frame is finally drawn into: 0 for a window.
    std::uint32_t Framebuffer() const { return framebuffer_; }

    /// The frame drawn into Framebuffer() as RGBA8, top row first (as image files store it), resized
    /// to width * height * 4 bytes. Reuses `rgba`'s storage.
    void ReadPixels(std::vector<std::uint8_t>& rgba) const;

    /// "OpenGL ES 3.2 Mesa 22.3.6" and the renderer's name, for logs.
    std::string Description() const;

    /// The OpenGL ES version that a GL_VERSION string names, as major * 10 + minor (31 for "OpenGL ES
    /// 3.1 Mesa 22.3.6"); 0 for desktop OpenGL, OpenGL ES 1 or null.
    static int EsVersion(const char* version);

protected:
    explicit GraphicsContext(bool headless);
    /// Called by a back end once its context is current: loads nothing (the GL entry points are the
    /// driver library's exports) but checks the version and sets the common GL state.
    void Initialise(glm::ivec2 size);
    void SetSize(glm::ivec2 size);
    /// Headless back ends draw into an offscreen framebuffer of the current size.
    void CreateOffscreenFramebuffer();
    void DestroyOffscreenFramebuffer();

private:
    bool headless_;
    glm::ivec2 size_{0, 0};
    std::uint32_t framebuffer_ = 0;
    std::uint32_t colorBuffer_ = 0;
    std::uint32_t depthBuffer_ = 0;
};

}  // namespace engine
