#pragma once

namespace engine {

/// Registers the engine's own component types (cameras, renderers, colliders, ...) with their inspector
/// fields. Call once at start-up, before the game's table.
void RegisterEngineTypes();

}  // namespace engine
