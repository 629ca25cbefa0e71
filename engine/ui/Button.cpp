/*
 * Runs a named operation on a scene object when the button is clicked, and keeps the button in the
 * shared list of buttons while it is enabled.
 */
#include "engine/ui/Button.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/UiOperations.h"
#include "engine/ui/detail/UiLists.h"

namespace engine {

void Button::Describe(TypeBuilder<Button>& type) {
    type.Field("target", &Button::target)
        .Field("call", &Button::call)
        .Field("interactable", &Button::interactable);
}

bool Button::Click() {
    // An empty target means the button's own object; a target that was destroyed means nothing.
    SceneObject* object = target.Id().slot == 0 ? &Owner() : target.Get();
    // The null test comes first, so a destroyed target never reaches Invoke.
    if (object == nullptr || !UiOperations::Invoke(*object, call)) {
        Log::Error("Button '" + Owner().Path() + "': no operation '" + call + "' on '" +
                   (object != nullptr ? object->Path() : std::string("(destroyed)")) + "'");
        return false;
    }
    return true;
}

Button::~Button() {
    // Repeated here so that a button destroyed without OnDisable does not stay in the list.
    UiLists::Leave(UiLists::Buttons(), *this);
}

void Button::OnEnable() {
    UiLists::Join(UiLists::Buttons(), *this);
}

void Button::OnDisable() {
    UiLists::Leave(UiLists::Buttons(), *this);
}

}  // namespace engine
