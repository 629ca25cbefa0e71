/*
 * Picks the bot by exact scene name and gives the caller ownership of it; a name other than runner
 * or arena gives null, to be checked.
 */
#include "game/autoplay/Autoplayer.h"

#include "game/autoplay/ArenaBot.h"
#include "game/autoplay/RunnerBot.h"

namespace game {

std::unique_ptr<Autoplayer> Autoplayer::ForScene(std::string_view sceneName, const engine::Engine& engine,
                                                 engine::InputSystem& input) {
    if (sceneName == "runner")
        return std::make_unique<RunnerBot>(engine, input);
    if (sceneName == "arena")
        return std::make_unique<ArenaBot>(engine, input);
    return nullptr;
}

}  // namespace game
