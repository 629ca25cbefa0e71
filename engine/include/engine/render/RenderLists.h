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
/// destroyed), so that the render system and Camera::Main walk only what can draw. The lists are
/// process-wide, like the components' steps, so that they are right whether or not a render system
/// exists yet.
class RenderLists {
public:
    static std::vector<Camera*>& Cameras();
    static std::vector<Light*>& Lights();
    static std::vector<MeshRenderer*>& MeshRenderers();
    static std::vector<LineRenderer*>& LineRenderers();
    /// Line renderers enabled since the render system last prepared them (LineRenderer::PrepareDraw),
    /// whether still enabled or not; each joins once.
    static std::vector<LineRenderer*>& UnpreparedLineRenderers();

    template <class T>
    static void Join(std::vector<T*>& list, T& item) {
        JoinList(list, item);
    }
    template <class T>
    static void Leave(std::vector<T*>& list, T& item) {
        LeaveList(list, item);
    }
};

}  // namespace engine
