#pragma once

namespace engine {

/// Registers the Cloth component with its inspector fields.
void RegisterClothTypes();

}  // namespace engine
