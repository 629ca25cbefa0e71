#pragma once

#include <memory>
#include <string_view>

namespace engine {
class Engine;
class InputSystem;
}  // namespace engine

namespace game {

/// A bot that plays a scene through the input layer, as a player's finger would: it reads only what
/// the screen shows (the objects of the engine's active scene where they stand, seen through the main
/// camera, and the interface) and
/// queues presses, drags and releases (and, where the scene reads keys, key presses) on the InputSystem. Each
/// scene that can be played by itself has its own bot; ForScene picks it.
///
/// Call Act once before every frame, from the thread that runs the frame loop: it looks at the scene
/// as the previous frame left it and queues this frame's input, which the InputSystem applies at the
/// start of the frame. With a fixed frame time and a fixed seed the bot plays the same game every time.
class Autoplayer {
public:
    /// Frames (Time::FrameCount) of one played run, for statistics: the bot's first press, the frame in
    /// which the run's result showed, and the frame in which the bot answered it. -1 while not reached.
    struct Span {
        long long firstPress = -1;
        long long result = -1;
        long long answered = -1;
    };

    virtual ~Autoplayer() = default;

    /// Looks at the scene and queues this frame's input.
    virtual void Act() = 0;
    /// The bot has played a run to its result and answered it (a level played to its panel, and the
    /// panel's button pressed; the arena's round played to its panel, or to the bot's time limit); a
    /// driver that plays one run may stop here.
    virtual bool Finished() const = 0;
    virtual Span FirstRun() const = 0;

    /// The bot for the scene of this name ("runner", the runner level; "arena", the vacuum arena), or null
    /// when the scene has none.
    /// The bot looks at the active scene of `engine` and queues on `input`; both must outlive it.
    static std::unique_ptr<Autoplayer> ForScene(std::string_view sceneName, const engine::Engine& engine,
                                                engine::InputSystem& input);
};

}  // namespace game
