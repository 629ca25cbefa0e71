/*
 * Closes Audio on destruction and passes the end of frame on.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/Audio.h"

namespace engine {

AudioSystem::~AudioSystem() {
    Audio::Close();
}

void AudioSystem::EndFrame() {
    Audio::EndFrame();
}

}  // namespace engine
