#pragma once

namespace engine {

/// Registers the path piece's components (PathObject) in the type table, with their inspector fields.
void RegisterPathTypes();

}  // namespace engine
