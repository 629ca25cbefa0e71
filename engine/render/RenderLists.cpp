/*
 * Reserves the render lists' room up front and hands out those of the current engine context, or
 * one static spare set while no context is current.
 */
#include "engine/render/RenderLists.h"

#include "engine/EngineContext.h"
#include "engine/core/EnabledList.h"

namespace engine {

RenderLists::RenderLists()
    : cameras_(ReservedList<Camera>(8)),
      lights_(ReservedList<Light>(8)),
      meshRenderers_(ReservedList<MeshRenderer>(1024)),
      lineRenderers_(ReservedList<LineRenderer>(64)),
      unpreparedLineRenderers_(ReservedList<LineRenderer>(64)) {}

RenderLists& RenderLists::Current() {
    if (EngineContext* context = EngineContext::Current())
        return context->Lists();
    static RenderLists spare;
    return spare;
}

}  // namespace engine
