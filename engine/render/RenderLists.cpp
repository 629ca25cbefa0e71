#include "engine/render/RenderLists.h"

namespace engine {

namespace {

// Reserved once, so that components coming and going in a steady frame do not allocate.
template <class T>
std::vector<T*> Reserved(size_t capacity) {
    std::vector<T*> list;
    list.reserve(capacity);
    return list;
}

}  // namespace

std::vector<Camera*>& RenderLists::Cameras() {
    static std::vector<Camera*> list = Reserved<Camera>(8);
    return list;
}

std::vector<Light*>& RenderLists::Lights() {
    static std::vector<Light*> list = Reserved<Light>(8);
    return list;
}

std::vector<MeshRenderer*>& RenderLists::MeshRenderers() {
    static std::vector<MeshRenderer*> list = Reserved<MeshRenderer>(1024);
    return list;
}

std::vector<LineRenderer*>& RenderLists::LineRenderers() {
    static std::vector<LineRenderer*> list = Reserved<LineRenderer>(64);
    return list;
}

}  // namespace engine
