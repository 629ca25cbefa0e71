#pragma once

#include <nlohmann/json.hpp>

namespace engine {

class Scene;

/// The state of a running game as JSON, for tests and bug reports (--dump): the frame count and game
/// clock, the static shared state of every registered type (by class and field name), and every scene
/// object with its path, name, tag, layer, active flags, world placement and its components with their
/// enabled flags and every field of their field tables (a reference as the path of what it names).
class StateDump {
public:
    static nlohmann::json Of(const Scene& scene);
};

}  // namespace engine
