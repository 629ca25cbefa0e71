#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/ui/RectTransform.h"

/// The arena's controls on a touch screen: a finger that goes down outside the hold button is a stick
/// centred where it went down, feeding the axes "Horizontal" and "Vertical" (full push at `radius`
/// pixels, a drag further only points); a finger on the hold button holds the space bar while it stays
/// down. Both go through the input system, as a controller's stick and a key would, so the character
/// and the head read them like any other input, from the next frame on. The mouse's button is the first
/// finger, so a drag with the mouse steers too.
class VirtualStick : public engine::Component {
public:
    /// Pixels of travel for a full push.
    float radius = 120.0f;
    /// Where a finger holds space; optional.
    engine::Ref<engine::RectTransform> holdButton;
    /// Shown under the stick finger while it is down; optional.
    engine::Ref<engine::RectTransform> knob;

    static void Describe(engine::TypeBuilder<VirtualStick>& type);

protected:
    void Update() override;
    void OnDisable() override;

private:
    void SendStick(glm::vec2 value);
    void ReleaseStick();
    void ReleaseButton();

    int stickFinger_ = -1;
    int buttonFinger_ = -1;
    glm::vec2 origin_{0.0f};
    glm::vec2 sent_{0.0f};
};
