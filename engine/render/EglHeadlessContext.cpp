// The headless back end of GraphicsContext: EGL on Mesa's surfaceless platform. EGL is included here only.
#include "engine/render/GraphicsContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <string_view>

#include "engine/render/Gles.h"
#include "engine/render/GraphicsError.h"

namespace engine {

namespace {

/// Whether EGL's client extensions (those that need no display) name `extension`.
bool HasClientExtension(std::string_view extension) {
    // Client extensions are asked for without a display, since they decide how the display itself
    // may be obtained.
    const char* list = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (list == nullptr)  // an EGL before 1.5 without EGL_EXT_client_extensions
        return false;
    const std::string_view names(list);
    for (size_t start = 0; start < names.size();) {
        size_t end = names.find(' ', start);
        if (end == std::string_view::npos)
            end = names.size();
        // Whole names are compared; a plain substring search would also accept a longer extension
        // name that merely contains the one wanted.
        if (names.substr(start, end - start) == extension)
            return true;
        start = end + 1;
    }
    return false;
}

// An OpenGL ES context with no window or EGL surface: drawing goes to an offscreen framebuffer
// that this class creates, resizes and destroys through its base. It owns the display connection
// and the context.
class EglHeadlessContext final : public GraphicsContext {
public:
    EglHeadlessContext(int width, int height) : GraphicsContext(true) {
        // The extension's entry point rather than the core eglGetPlatformDisplay, which an EGL 1.4
        // driver does not have.
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        // The extension strings are checked as well as the pointer, because eglGetProcAddress may
        // return a non-null address for a function the driver does not support.
        if (!HasClientExtension("EGL_EXT_platform_base") ||
            !HasClientExtension("EGL_MESA_platform_surfaceless") || getPlatformDisplay == nullptr) {
            throw GraphicsError("EGL has no surfaceless platform (Mesa's EGL_MESA_platform_surfaceless)");
        }
        display_ = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display_ == EGL_NO_DISPLAY)
            throw GraphicsError("no EGL surfaceless display");
        EGLint major = 0;
        EGLint minor = 0;
        if (eglInitialize(display_, &major, &minor) != EGL_TRUE)
            throw GraphicsError("eglInitialize failed");
        if (eglBindAPI(EGL_OPENGL_ES_API) != EGL_TRUE)
            throw GraphicsError("EGL cannot bind OpenGL ES");

        // The surface type has to be named: EGL's default asks for window support, which a
        // surfaceless display need not offer. No pbuffer is created.
        const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                           EGL_PBUFFER_BIT,
                                           EGL_RENDERABLE_TYPE,
                                           EGL_OPENGL_ES3_BIT,
                                           EGL_RED_SIZE,
                                           8,
                                           EGL_GREEN_SIZE,
                                           8,
                                           EGL_BLUE_SIZE,
                                           8,
                                           EGL_ALPHA_SIZE,
                                           8,
                                           EGL_NONE};
        EGLConfig config = nullptr;
        EGLint configCount = 0;
        if (eglChooseConfig(display_, configAttributes, &config, 1, &configCount) != EGL_TRUE ||
            configCount == 0) {
            config = nullptr;  // surfaceless contexts may do without a config (EGL_KHR_no_config_context)
        }
        // Version 3.1 is the first with compute shaders, storage buffers and indirect draws, which
        // GpuBuffer's targets rely on.
        const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 1,
                                            EGL_NONE};
        context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, contextAttributes);
        if (context_ == EGL_NO_CONTEXT) {
            // A constructor that throws gets no destructor call, so the display is ended here.
            eglTerminate(display_);
            throw GraphicsError("EGL could not create an OpenGL ES 3.1 context");
        }
        // The context has to be current before the framebuffer is created, as GL calls act on the
        // calling thread's current context.
        MakeCurrent();
        Initialise({width, height});
        CreateOffscreenFramebuffer();
    }

    ~EglHeadlessContext() override {
        // No destructor throws: a context that cannot be made current any more takes its
        // framebuffer with it when it is destroyed below.
        if (eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE) {
            DestroyOffscreenFramebuffer();
        }
        // Released before it is destroyed: EGL puts off deleting a context for as long as it is
        // current.
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display_, context_);
        eglTerminate(display_);
    }

    void MakeCurrent() override {
        // Both surfaces are none, which works only with a surfaceless context. A context is
        // current on one thread at a time.
        if (eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) != EGL_TRUE) {
            throw GraphicsError("eglMakeCurrent failed");
        }
    }

    // There is no surface to swap; the flush just hands the queued commands to the driver.
    void Present() override { glFlush(); }

    void Resize(int width, int height) override {
        // An unchanged size keeps the framebuffer and its contents; any other size discards both.
        if (glm::ivec2(width, height) == DrawableSize())
            return;
        DestroyOffscreenFramebuffer();
        // The new size is stored between destroying and creating, so that the new framebuffer is
        // made with it. The context must be current throughout.
        SetSize({width, height});
        CreateOffscreenFramebuffer();
    }

private:
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
};

}  // namespace

// Failure arrives as a GraphicsError from the constructor, not as a null pointer.
std::unique_ptr<GraphicsContext> GraphicsContext::CreateHeadless(int width, int height) {
    return std::make_unique<EglHeadlessContext>(width, height);
}

}  // namespace engine
