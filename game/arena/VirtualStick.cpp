/*
 * Turns touches into two on-screen controls, a floating stick and a held button, each owned by one
 * finger id, with -1 meaning free. Update hands new fingers to a control, follows the owners and
 * releases a control whose finger ended or is no longer listed. Stick values pass through
 * SendStick, which remembers them in sent_, and ShowStick places the knob from there, so sending
 * has to come before showing.
 */
#include "game/arena/VirtualStick.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/arena/ArenaRound.h"

namespace game {

using namespace engine;

namespace {

Image* ImageOf(const Ref<RectTransform>& shown) {
    RectTransform* rect = shown.Get();
    return rect != nullptr ? rect->Owner().GetComponent<Image>() : nullptr;
}

void Place(const Ref<RectTransform>& shown, glm::vec2 at, bool active, const Color& color, float alpha) {
    RectTransform* rect = shown.Get();
    if (rect == nullptr)
        return;
    rect->Owner().SetActive(active);
    if (!active)
        return;
    rect->GetTransform().SetPosition({at.x, at.y, 0.0f});
    if (Image* image = ImageOf(shown)) {
        // Starts from the colour saved in Start, not the image's current one; otherwise each frame
        // of a fade would multiply the alpha down again.
        image->color = color;
        image->color.a = color.a * alpha;
    }
}

}  // namespace

void VirtualStick::Describe(TypeBuilder<VirtualStick>& type) {
    type.Field("radius", &VirtualStick::radius)
        .Field("holdButton", &VirtualStick::holdButton)
        .Field("knob", &VirtualStick::knob)
        .Field("base", &VirtualStick::base)
        .Field("round", &VirtualStick::round)
        .Field("fadeTime", &VirtualStick::fadeTime);
}

float VirtualStick::PixelRadius() const {
    const Canvas* canvas = Owner().GetComponent<Canvas>();
    const float scale = canvas != nullptr && !canvas->IsWorldSpace() ? canvas->ScaleFactor() : 1.0f;
    // A radius of zero or less counts as 1, since Update divides by the result. A radius of 120 at
    // scale 2 gives 240 pixels.
    return (radius > 0.0f ? radius : 1.0f) * scale;
}

void VirtualStick::Start() {
    if (const Image* image = ImageOf(knob))
        knobColor_ = image->color;
    if (const Image* image = ImageOf(base))
        baseColor_ = image->color;
}

void VirtualStick::Update() {
    if (const ArenaRound* played = round.Get(); played != nullptr && played->Over()) {
        // After OnDisable all three conditions are false, so the reset runs once and not in every
        // frame after the round.
        if (stickFinger_ >= 0 || buttonFinger_ >= 0 || fade_ > 0.0f)
            OnDisable();
        return;
    }
    bool stickSeen = false;
    bool buttonSeen = false;
    for (int i = 0; i < Input::TouchCount(); ++i) {
        const Touch touch = Input::GetTouch(i);
        const bool ending = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Cancelled;
        if (touch.phase == TouchPhase::Began) {
            const RectTransform* button = holdButton.Get();
            // The button has first claim on a new finger. While it is held, a second finger on it
            // can become the stick, and further fingers are ignored.
            if (buttonFinger_ < 0 && button != nullptr && button->Contains(touch.position)) {
                buttonFinger_ = touch.fingerId;
                if (InputSystem* input = InputSystem::Current())
                    input->Virtual().SetButton(KeyCode::Space, true);
            } else if (stickFinger_ < 0) {
                stickFinger_ = touch.fingerId;
                origin_ = touch.position;
                // Cancels the fade of an earlier release, as the ring now belongs to the new
                // touch.
                fade_ = 0.0f;
            }
        }
        if (touch.fingerId == stickFinger_) {
            stickSeen = !ending;
            if (ending) {
                ReleaseStick();
                continue;
            }
            const float pixels = PixelRadius();
            glm::vec2 push = (touch.position - origin_) / pixels;
            // Scaling by length keeps the direction: a push of (1.2, 1.6) becomes (0.6, 0.8). The
            // test also keeps a zero push, as on first contact, away from normalize.
            if (glm::length(push) > 1.0f)
                push = glm::normalize(push);
            SendStick(push);
            ShowStick(1.0f);
        } else if (touch.fingerId == buttonFinger_) {
            buttonSeen = !ending;
            if (ending)
                ReleaseButton();
        }
    }
    // A finger that vanished without an end (the app went to the background) lets go too.
    if (stickFinger_ >= 0 && !stickSeen)
        ReleaseStick();
    if (buttonFinger_ >= 0 && !buttonSeen)
        ReleaseButton();
    if (stickFinger_ < 0 && fade_ > 0.0f) {
        // Unscaled time lets the fade run on while the game's time is slowed or stopped.
        fade_ -= Time::UnscaledDeltaTime();
        ShowStick(fade_ > 0.0f && fadeTime > 0.0f ? fade_ / fadeTime : 0.0f);
    }
}

void VirtualStick::OnDisable() {
    if (stickFinger_ >= 0)
        ReleaseStick();
    if (buttonFinger_ >= 0)
        ReleaseButton();
    // This must follow ReleaseStick, which starts a fade; here the stick is to vanish at once.
    fade_ = 0.0f;
    ShowStick(0.0f);
}

void VirtualStick::ShowStick(float alpha) {
    const bool shown = alpha > 0.0f;
    Place(base, origin_, shown, baseColor_, alpha);
    Place(knob, origin_ + sent_ * PixelRadius(), shown, knobColor_, alpha);
}

void VirtualStick::SendStick(glm::vec2 value) {
    // The axes are written only on a change, so a finger held still sends nothing new.
    if (value == sent_)
        return;
    sent_ = value;
    if (InputSystem* input = InputSystem::Current()) {
        input->Virtual().SetAxis(InputAxis::Horizontal, value.x);
        input->Virtual().SetAxis(InputAxis::Vertical, value.y);
    }
}

void VirtualStick::ReleaseStick() {
    stickFinger_ = -1;
    fade_ = fadeTime;
    // The knob settles back on the ring's centre as the stick fades.
    SendStick(glm::vec2(0.0f));
    ShowStick(fadeTime > 0.0f ? 1.0f : 0.0f);
}

void VirtualStick::ReleaseButton() {
    buttonFinger_ = -1;
    if (InputSystem* input = InputSystem::Current())
        input->Virtual().SetButton(KeyCode::Space, false);
}

}  // namespace game
