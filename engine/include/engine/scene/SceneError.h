#pragma once

#include <stdexcept>
#include <string>

#include "engine/core/Log.h"

namespace engine {

/// Bad scene or template data. The message names the file (with line and column for malformed JSON),
/// the object's path, the component and the field.
class SceneError : public std::runtime_error {
public:
    /// Bytes quoted from the data that a message could not show (a NUL would end it) are made visible.
    explicit SceneError(const std::string& what) : std::runtime_error(Log::Visible(what)) {}
};

}  // namespace engine
