#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {

/// Calls a named operation when clicked or tapped: pressed inside its RectTransform and released
/// inside it. `call` is "Type.Operation" ("GameManager.RestartGame"), run on the component of that
/// type on `target` (an object path in scene files; empty: the button's own object). Operations are
/// registered with UiOperations::Register. Only buttons of screen-space canvases take taps; one on a
/// world-space canvas is drawn but never clicked.
class Button : public Component {
public:
    Ref<SceneObject> target;
    std::string call;
    bool interactable = true;

    static void Describe(TypeBuilder<Button>& type);

    /// Runs the operation now; false (and a log line) when it cannot be found.
    bool Click();

    ~Button() override;
    /// The button joins the UI system's list in its enable step, which edit mode runs only for
    /// components that ask for it: an edited interface takes taps as a played one does.
    bool RunsInEditMode() const override { return true; }

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
