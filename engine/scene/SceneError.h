#pragma once

#include <stdexcept>
#include <string>

namespace engine {

/// Bad scene or template data. The message names the file (with line and column for malformed JSON),
/// the object's path, the component and the field.
class SceneError : public std::runtime_error {
public:
    explicit SceneError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace engine
