#pragma once

#include <vector>

#include "engine/core/EnabledList.h"

namespace engine {

class Camera;
class Light;
class LineRenderer;
class MeshRenderer;

/// The cameras, lights and renderers that are enabled on active objects, in the order they were
/// enabled: each joins its list in its enable step and leaves it in its disable step (or when it is
/// destroyed), so that the render system and Camera::Main walk only what can draw. The engine context
/// owns them, with or without a render system; the static lists are the current context's (a spare
/// set that no system reads when no context lives).
class RenderLists {
public:
    RenderLists();

    static std::vector<Camera*>& Cameras() { return Current().cameras_; }
    static std::vector<Light*>& Lights() { return Current().lights_; }
    static std::vector<MeshRenderer*>& MeshRenderers() { return Current().meshRenderers_; }
    static std::vector<LineRenderer*>& LineRenderers() { return Current().lineRenderers_; }
    /// Line renderers enabled since the render system last prepared them (LineRenderer::PrepareDraw),
    /// whether still enabled or not; each joins once.
    static std::vector<LineRenderer*>& UnpreparedLineRenderers() {
        return Current().unpreparedLineRenderers_;
    }

    template <class T>
    static void Join(std::vector<T*>& list, T& item) {
        JoinList(list, item);
    }
    template <class T>
    static void Leave(std::vector<T*>& list, T& item) {
        LeaveList(list, item);
    }

private:
    static RenderLists& Current();

    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<MeshRenderer*> meshRenderers_;
    std::vector<LineRenderer*> lineRenderers_;
    std::vector<LineRenderer*> unpreparedLineRenderers_;
};

}  // namespace engine
