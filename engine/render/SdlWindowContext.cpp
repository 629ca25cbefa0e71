// The windowed back end of GraphicsContext: an SDL2 window with a GLES 3.1 context. SDL is included here
// only.
#include "engine/render/GraphicsContext.h"

#include <string>

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/render/Gles.h"
#include "engine/render/GraphicsError.h"

namespace engine {

namespace {

class SdlWindowContext final : public GraphicsContext {
public:
    SdlWindowContext(const std::string& title, int width, int height) : GraphicsContext(false) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            throw GraphicsError(std::string("SDL video could not start: ") + SDL_GetError());
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");

        // 4x multisampling of the default framebuffer where the driver offers it; a driver that refuses
        // the pixel format (no window or no context with samples) gets one without, rather than no game.
        // Headless images keep their single sample, so that render references stay put.
        for (int samples : {MultisampleSamples, 0}) {
            SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
            SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
            if (OpenWindow(title, width, height)) {
                if (samples == 0)
                    Log::Write("The window draws without multisampling: " + failure_);
                break;
            }
            if (samples == 0) {
                SDL_QuitSubSystem(SDL_INIT_VIDEO);
                throw GraphicsError(failure_);
            }
        }
        // Adaptive vsync first, then plain vsync; a platform that allows neither runs unpaced.
        if (SDL_GL_SetSwapInterval(-1) != 0)
            SDL_GL_SetSwapInterval(1);
        MakeCurrent();
        Initialise(ReadDrawableSize());
    }

    ~SdlWindowContext() override {
        SDL_GL_DeleteContext(context_);
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void MakeCurrent() override {
        if (SDL_GL_MakeCurrent(window_, context_) != 0) {
            throw GraphicsError(std::string("SDL_GL_MakeCurrent failed: ") + SDL_GetError());
        }
    }

    void Present() override { SDL_GL_SwapWindow(window_); }

    void Refresh() override {
        const glm::ivec2 size = ReadDrawableSize();
        if (size != DrawableSize())
            SetSize(size);
    }

private:
    static constexpr int MultisampleSamples = 4;

    /// Opens the window and its context with the attributes set; false (nothing left open, the reason
    /// in failure_) when the platform refuses them.
    bool OpenWindow(const std::string& title, int width, int height) {
        window_ =
            SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (window_ == nullptr) {
            failure_ = std::string("SDL could not open a window: ") + SDL_GetError();
            return false;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (context_ == nullptr) {
            failure_ = std::string("SDL could not create an OpenGL ES 3.1 context: ") + SDL_GetError();
            SDL_DestroyWindow(window_);
            window_ = nullptr;
            return false;
        }
        return true;
    }

    glm::ivec2 ReadDrawableSize() const {
        int width = 0;
        int height = 0;
        SDL_GL_GetDrawableSize(window_, &width, &height);
        return {width, height};
    }

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::string failure_;
};

}  // namespace

std::unique_ptr<GraphicsContext> GraphicsContext::CreateWindow(const std::string& title, int width,
                                                               int height) {
    return std::make_unique<SdlWindowContext>(title, width, height);
}

}  // namespace engine
