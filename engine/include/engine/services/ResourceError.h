#pragma once

#include <stdexcept>
#include <string>

namespace engine {

/// Thrown by ResourceStore. Its message names the resource and says why it cannot be had.
class ResourceError : public std::runtime_error {
public:
    enum class Kind {
        Refused,     // the name would lead outside the assets folder, or is not a name at all
        Missing,     // no asset of that name
        Unreadable,  // the asset is there but cannot be read
    };

    ResourceError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}

    Kind GetKind() const { return kind_; }

private:
    Kind kind_;
};

}  // namespace engine
