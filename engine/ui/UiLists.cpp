#include "engine/ui/detail/UiLists.h"

#include "engine/EngineContext.h"
#include "engine/core/EnabledList.h"

namespace engine {

// The count starts above the nil "last layout" of a new UI system, which thus lays out once.
UiLists::UiLists()
    : images_(ReservedList<Image>(256)),
      texts_(ReservedList<Text>(256)),
      buttons_(ReservedList<Button>(64)),
      rectTransforms_(ReservedList<RectTransform>(512)),
      canvases_(ReservedList<Canvas>(128)),
      changes_(1) {}

UiLists& UiLists::Current() {
    if (EngineContext* context = EngineContext::Current())
        return context->InterfaceLists();
    static UiLists spare;
    return spare;
}

}  // namespace engine
