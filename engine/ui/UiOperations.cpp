/*
 * Maps a component type and an operation name to a function, so that a button can run code named
 * by a string such as "Menu.Open".
 */
#include "engine/ui/UiOperations.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeInfo.h"

namespace engine {

std::vector<UiOperations::Entry>& UiOperations::Entries() {
    static std::vector<Entry> entries;
    return entries;
}

// Adding the same type and name again replaces the function, so each pair has one entry.
void UiOperations::Add(std::string type, std::string name, std::function<void(Component&)> run) {
    for (Entry& entry : Entries()) {
        if (entry.type == type && entry.name == name) {
            entry.run = std::move(run);
            return;
        }
    }
    Entries().push_back({std::move(type), std::move(name), std::move(run)});
}

// The split is at the last dot, so a type name may contain dots itself: "Game.Menu.Open" is "Open"
// on "Game.Menu".
bool UiOperations::Invoke(SceneObject& object, std::string_view call) {
    const size_t dot = call.rfind('.');
    if (dot == std::string_view::npos)
        return false;
    const std::string_view type = call.substr(0, dot);
    const std::string_view name = call.substr(dot + 1);
    for (const Entry& entry : Entries()) {
        if (entry.type != type || entry.name != name)
            continue;
        for (const auto& component : object.Components()) {
            // The type name must match exactly, and only the first such component runs. Returning
            // at once means the loop does not continue over a component list that the operation
            // may have changed.
            if (component->Type().Name() == type) {
                entry.run(*component);
                return true;
            }
        }
        return false;
    }
    return false;
}

}  // namespace engine
