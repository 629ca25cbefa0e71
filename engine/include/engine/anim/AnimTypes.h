#pragma once

namespace engine {

/// Registers the anim piece's components (Animator) in the type table, with their inspector fields.
void RegisterAnimTypes();

}  // namespace engine
