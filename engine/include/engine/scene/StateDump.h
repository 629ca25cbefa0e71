#pragma once

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Scene;

/// The state of a running game as JSON, for tests and bug reports (--dump): the frame count and game
/// clock, the static shared state of every registered type (by class and field name), and every scene
/// object in hierarchy order (each parent before its children, roots in creation order, children in
/// sibling order) with its unique path (SceneObject::UniquePath, e.g. "BonusBar[3]/Label/Value") and
/// its parent's, name, tag, layer, active flags, local and world placement, and its components with
/// their enabled flags and every field of their field tables. A reference is written as the unique
/// path of what it names ("template:" first for a template's object).
class StateDump {
public:
    static nlohmann::json Of(const Scene& scene);
};

}  // namespace engine
