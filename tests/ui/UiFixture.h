#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiOperations.h"
#include "engine/ui/UiSystem.h"
#include "tests/render/RenderFixture.h"

namespace render_testing {

/// Counts the clicks of the buttons that call "Clicks.Count" on its object.
class Clicks : public engine::Component {
public:
    int count = 0;
    void Count() { ++count; }
};

/// The render fixture with input and the interface, and screen-space canvases whose units are the
/// screen's pixels.
class UiFixture : public RenderFixture {
public:
    /// Screen pixels (origin bottom-left) as input events count them (from the top-left).
    static glm::vec2 TopLeft(glm::vec2 screen) { return {screen.x, static_cast<float>(Size) - screen.y}; }

protected:
    UiFixture() : RenderFixture(WithInterface()) {
        engine::TypeRegistry::Register<Clicks>("Clicks");
        engine::UiOperations::Register<Clicks>("Count", &Clicks::Count);
    }

    engine::InputSystem& input = *engineContext.Input();
    engine::UiSystem& ui = *engineContext.Ui();

    engine::SceneObject& AddCanvas(const std::string& name, int sortingOrder) {
        engine::SceneObject& object = Make(name);
        auto& canvas = object.AddComponent<engine::Canvas>();
        canvas.referenceResolution = {Size, Size};
        canvas.sortingOrder = sortingOrder;
        canvas.Place();
        return object;
    }
    /// A coloured square of `size` pixels centred at `centre` (screen pixels, origin bottom-left).
    engine::SceneObject& AddSquare(const std::string& name, engine::SceneObject& parent, glm::vec2 centre,
                                   float size, engine::Color color) {
        engine::SceneObject& object = engine.ActiveScene().CreateObject(name, &parent.GetTransform());
        auto& rect = object.AddComponent<engine::RectTransform>();
        rect.sizeDelta = {size, size};
        rect.SetAnchoredPosition(centre - glm::vec2(Size / 2));
        object.AddComponent<engine::Image>().color = color;
        return object;
    }
    /// A button on `object` that counts its clicks in a Clicks of its own.
    Clicks& AddButton(engine::SceneObject& object) {
        Clicks& clicks = object.AddComponent<Clicks>();
        object.AddComponent<engine::Button>().call = "Clicks.Count";
        return clicks;
    }
    /// A press and a release at a screen point, each in a frame of its own.
    void Tap(glm::vec2 screen) {
        input.Queue(engine::InputEvent::Press(TopLeft(screen)));
        Frames(1);
        input.Queue(engine::InputEvent::Release());
        Frames(1);
    }
};

}  // namespace render_testing
