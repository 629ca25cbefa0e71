#include "engine/ui/Button.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiOperations.h"

namespace engine {

bool Button::Click() {
    SceneObject* object = target ? target.Get() : &Owner();
    if (object == nullptr || !UiOperations::Invoke(*object, call)) {
        Log::Error("Button '" + Owner().Path() + "': no operation '" + call + "' on '" +
                   (object != nullptr ? object->Path() : std::string("(destroyed)")) + "'");
        return false;
    }
    return true;
}

}  // namespace engine
