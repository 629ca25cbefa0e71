#include "game/autoplay/Autoplayer.h"

#include "game/autoplay/RunnerBot.h"

namespace game {

std::unique_ptr<Autoplayer> Autoplayer::ForScene(std::string_view sceneName, engine::InputSystem& input) {
    if (sceneName == "runner")
        return std::make_unique<RunnerBot>(input);
    return nullptr;
}

}  // namespace game
