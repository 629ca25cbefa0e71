#include "engine/render/RenderLists.h"

#include "engine/core/EnabledList.h"

namespace engine {

std::vector<Camera*>& RenderLists::Cameras() {
    static std::vector<Camera*> list = ReservedList<Camera>(8);
    return list;
}

std::vector<Light*>& RenderLists::Lights() {
    static std::vector<Light*> list = ReservedList<Light>(8);
    return list;
}

std::vector<MeshRenderer*>& RenderLists::MeshRenderers() {
    static std::vector<MeshRenderer*> list = ReservedList<MeshRenderer>(1024);
    return list;
}

std::vector<LineRenderer*>& RenderLists::LineRenderers() {
    static std::vector<LineRenderer*> list = ReservedList<LineRenderer>(64);
    return list;
}

std::vector<LineRenderer*>& RenderLists::UnpreparedLineRenderers() {
    static std::vector<LineRenderer*> list = ReservedList<LineRenderer>(64);
    return list;
}

}  // namespace engine
