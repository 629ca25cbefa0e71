#pragma once

#include <glm/glm.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/ui/RectTransform.h"

namespace game {

class ArenaRound;

/// The arena's controls on a touch screen: a finger that goes down outside the hold button is a stick
/// centred where it went down, feeding the axes "Horizontal" and "Vertical" (full push at `radius`
/// canvas units, a drag further only points); a finger on the hold button holds the space bar while it
/// stays down. Both are the input system's on-screen controls (InputSystem::Virtual), read beside the
/// keyboard, so the character and the head read them like any other input, from the next frame on. The
/// mouse's button is the first finger, so a drag with the mouse steers too.
///
/// The stick is drawn where the finger went down: the `base` ring centred there and the `knob` under
/// the finger, held within the ring; on release both fade out over `fadeTime` seconds. The component
/// sits on the canvas, whose scale turns `radius` into pixels, so the stick has the same size on the
/// screen at any resolution.
class VirtualStick : public engine::Component {
public:
    /// Canvas units of travel for a full push.
    float radius = 120.0f;
    /// Where a finger holds space; optional.
    engine::Ref<engine::RectTransform> holdButton;
    /// Shown under the stick finger while it is down; optional.
    engine::Ref<engine::RectTransform> knob;
    /// The stick's ring, shown where the finger went down; optional.
    engine::Ref<engine::RectTransform> base;
    /// Once this round is over the stick lets go and takes no finger; optional.
    engine::Ref<ArenaRound> round;
    /// Seconds the ring and the knob take to fade out after the finger lifts.
    float fadeTime = 0.25f;

    /// Screen pixels of travel for a full push.
    float PixelRadius() const;
    /// The stick finger is down.
    bool Held() const { return stickFinger_ >= 0; }
    /// Where the stick finger went down, in screen pixels from the bottom-left.
    glm::vec2 Origin() const { return origin_; }

    static void Describe(engine::TypeBuilder<VirtualStick>& type);

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void SendStick(glm::vec2 value);
    void ShowStick(float alpha);
    void ReleaseStick();
    void ReleaseButton();

    int stickFinger_ = -1;
    int buttonFinger_ = -1;
    glm::vec2 origin_{0.0f};
    glm::vec2 sent_{0.0f};
    float fade_ = 0.0f;  // seconds of fade left after a release
    engine::Color knobColor_ = engine::Color::White();
    engine::Color baseColor_ = engine::Color::White();
};

}  // namespace game
