#pragma once

#include <string>

namespace engine {

/// The reference of every registered type as Markdown: for each type its name in scene files, the
/// steps a component type overrides, and its fields in declaration order with their type, their
/// default (the value of a newly made component) and whether a scene file sets them. Made from the
/// type registry, so it says what the loader accepts; call it after every type is registered.
std::string TypeReferenceMarkdown();

}  // namespace engine
