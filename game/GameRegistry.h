#pragma once

namespace game {

/// Registers every component type of the game with its inspector fields: the one table that scene
/// files, the state dump and tools read. Call once at start-up, after the engine's own table.
void RegisterGameTypes();

/// Puts every piece of the game's process-wide state (the runner's shared values and any other static
/// of a game class) back to its initial value, as a fresh process would find it. Every engine context
/// made after RegisterGameTypes runs it; a class that adds static state resets it here.
void ResetGameState();

}  // namespace game
