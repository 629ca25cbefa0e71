/*
 * Matches the scene name exactly, case included, and passes the input system on; the caller owns
 * the bot it gets.
 */
#include "game/autoplay/Autoplayer.h"

#include "game/autoplay/ArenaBot.h"
#include "game/autoplay/RunnerBot.h"

namespace game {

std::unique_ptr<Autoplayer> Autoplayer::ForScene(std::string_view sceneName, engine::InputSystem& input) {
    if (sceneName == "runner")
        return std::make_unique<RunnerBot>(input);
    if (sceneName == "arena")
        return std::make_unique<ArenaBot>(input);
    return nullptr;
}

}  // namespace game
