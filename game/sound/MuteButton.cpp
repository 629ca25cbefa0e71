/*
 * Starting and pressing both pass through GameSound first and then redraw from Audio's own mute
 * state, so the button keeps no flag that could disagree with the sound.
 */
#include "game/sound/MuteButton.h"

#include "engine/audio/Audio.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/sound/GameSound.h"

namespace game {

using namespace engine;

namespace {
const Color OnColour{0.25f, 0.56f, 0.88f, 0.85f};
const Color OffColour{0.35f, 0.35f, 0.38f, 0.85f};
}  // namespace

void MuteButton::Describe(TypeBuilder<MuteButton>& type) {
    type.Field("label", &MuteButton::label).Field("image", &MuteButton::image);
}

void MuteButton::Start() {
    GameSound::RestoreMute();
    Show();
}

void MuteButton::Toggle() {
    GameSound::ToggleMute();
    Show();
}

void MuteButton::Show() {
    const bool muted = Audio::Muted();
    // Either reference may be empty; the state then shows through the other one alone.
    if (label)
        label->SetText(muted ? "SOUND OFF" : "SOUND ON");
    if (image)
        image->color = muted ? OffColour : OnColour;
}

}  // namespace game
