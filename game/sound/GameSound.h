#pragma once

#include <memory>

namespace engine {
class AudioClip;
}

namespace game {

/// The game's sound effects, one call per event, so that a hook in gameplay code is a single line.
/// The clips are synthesised at start-up by Prepare (or on first use, in tests that skip it; see
/// GameSound.cpp for how each is made) and kept for the life of the process. Silent where no device is open:
/// headless runs and tests only count them.
class GameSound {
public:
    enum class Effect {
        FuseHiss,
        Pickup,
        GemLanded,
        Explosion,
        Hit,
        CountTick,
        Suction,
        GhostEaten,
        RoundWon,
        RoundLost
    };

    /// The settings key of the mute button's state: 1 muted, 0 or absent sound on.
    static constexpr const char* MutedKey = "muted";

    /// Makes every clip now (about 2 ms), so that no frame of play pays for one.
    static void Prepare();

    static void Play(Effect effect);
    /// Asked every frame while the fuse burns; the hiss stops in the first frame nobody asks, and
    /// while the game's clock is stopped (paused).
    static void HoldFuseHiss();
    /// Asked every frame while the vacuum head pulls in its ghost-eating pose; the same rules as the hiss.
    static void HoldSuction();

    /// Applies the saved mute state; the app calls it at start, the mute buttons when they start.
    static void RestoreMute();
    /// Flips the mute state and saves it.
    static void ToggleMute();

    static const std::shared_ptr<const engine::AudioClip>& Clip(Effect effect);
};

}  // namespace game
