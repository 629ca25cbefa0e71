#pragma once

#include <stdexcept>
#include <string>

namespace engine {

/// A malformed input script. The message reads "<file>:<line>: <what is wrong>", so that editors and
/// terminals can jump to the line.
class InputScriptError : public std::runtime_error {
public:
    explicit InputScriptError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace engine
