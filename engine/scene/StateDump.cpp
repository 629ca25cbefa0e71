/*
 * Builds one JSON snapshot of a running game: the clock values and scene name, then static fields
 * taken from the type registry, then a flat array of scene objects. The object walk starts at
 * objects without a parent and recurses through their transforms, so hierarchy shows up as parent
 * paths and not as nesting. Static and instance fields come from the same field tables, and the
 * static flag of a field decides which section it lands in.
 */
#include "engine/scene/StateDump.h"

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

namespace {
nlohmann::json Vector(glm::vec3 v) {
    return {v.x, v.y, v.z};
}
// Written as x, y, z, w, although glm's own constructor takes w first; the identity rotation comes
// out as [0, 0, 0, 1].
nlohmann::json Quaternion(glm::quat q) {
    return {q.x, q.y, q.z, q.w};
}

// Parents before their children, children in sibling order; each path is built once from the
// parent's, so the dump costs what the scene holds.
void AppendTree(const SceneObject& object, const std::string& parentPath, nlohmann::json& objects) {
    std::string path = object.UniquePath();
    const Transform& transform = object.GetTransform();
    glm::quat rotation = transform.Rotation();
    nlohmann::json entry = {
        {"path", path},
        {"name", object.Name()},
        {"parent", parentPath.empty() ? nlohmann::json(nullptr) : nlohmann::json(parentPath)},
        {"tag", object.Tag()},
        {"layer", object.Layer()},
        {"activeSelf", object.ActiveSelf()},
        {"activeInHierarchy", object.ActiveInHierarchy()},
        {"localPosition", Vector(transform.LocalPosition())},
        {"localRotation", Quaternion(transform.LocalRotation())},
        {"localEulerAngles", Vector(transform.LocalEulerAngles())},
        {"localScale", Vector(transform.LocalScale())},
        {"position", Vector(transform.Position())},
        {"rotation", Quaternion(rotation)},
        {"eulerAngles", Vector(Mathf::QuatToEuler(rotation))},
        {"scale", Vector(transform.LossyScale())},
    };
    // Made an array explicitly, because a default json value is null and an object without
    // components should show an empty list.
    nlohmann::json components = nlohmann::json::array();
    for (const auto& component : object.Components()) {
        nlohmann::json fields = nlohmann::json::object();
        for (const FieldInfo& field : component->Type().Fields()) {
            // A static field has one value per type, so it would repeat under each component;
            // StateDump::Of writes it once instead.
            if (!field.isStatic)
                fields[field.name] = field.write(FieldSelf(*component));
        }
        components.push_back({{"type", component->Type().Name()},
                              {"enabled", component->Enabled()},
                              {"fields", std::move(fields)}});
    }
    entry["components"] = std::move(components);
    objects.push_back(std::move(entry));
    for (size_t i = 0; i < transform.ChildCount(); ++i)
        AppendTree(transform.Child(i).Owner(), path, objects);
}
}  // namespace

nlohmann::json StateDump::Of(const Scene& scene) {
    nlohmann::json dump;
    dump["frame"] = Time::FrameCount();
    dump["gameClock"] = Time::GameClock();
    dump["scene"] = scene.Name();

    nlohmann::json statics = nlohmann::json::object();
    for (const TypeInfo* type : TypeRegistry::All()) {
        if (!type->HasStaticFields())
            continue;
        nlohmann::json fields = nlohmann::json::object();
        for (const FieldInfo& field : type->Fields()) {
            // Statics belong to no instance, hence the null self.
            if (field.isStatic)
                fields[field.name] = field.write(nullptr);
        }
        statics[type->Name()] = std::move(fields);
    }
    dump["static"] = std::move(statics);

    nlohmann::json objects = nlohmann::json::array();
    for (const auto& object : scene.Objects()) {
        // Children are reached through AppendTree; starting a walk from them as well would list
        // them twice.
        if (object->GetTransform().Parent() == nullptr)
            AppendTree(*object, std::string(), objects);
    }
    dump["objects"] = std::move(objects);
    return dump;
}

}  // namespace engine
