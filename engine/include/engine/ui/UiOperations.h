#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

/// Operations of components that buttons can call by name: "GameManager.RestartGame" is the
/// operation "RestartGame" of the component type registered as "GameManager".
///     UiOperations::Register<GameManager>("RestartGame", &GameManager::RestartGame);
class UiOperations {
public:
    template <class C>
    static void Register(const std::string& name, void (C::*operation)()) {
        Add(TypeRegistry::Of<C>().Name(), name,
            [operation](Component& component) { (static_cast<C&>(component).*operation)(); });
    }
    /// Runs "Type.Operation" on the first component of that type of `object`; false when the
    /// operation or the component is missing.
    static bool Invoke(SceneObject& object, std::string_view call);

private:
    struct Entry {
        std::string type;
        std::string name;
        std::function<void(Component&)> run;
    };
    static void Add(std::string type, std::string name, std::function<void(Component&)> run);
    static std::vector<Entry>& Entries();
};

}  // namespace engine
