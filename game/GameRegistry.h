#pragma once

namespace game {

/// Registers every component type of the game with its inspector fields: the one table that scene
/// files, the state dump and tools read. Call once at start-up, after the engine's own table.
void RegisterGameTypes();

}  // namespace game
