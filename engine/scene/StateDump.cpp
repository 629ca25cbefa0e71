#include "engine/scene/StateDump.h"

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
            if (field.isStatic)
                fields[field.name] = field.write(nullptr);
        }
        statics[type->Name()] = std::move(fields);
    }
    dump["static"] = std::move(statics);

    nlohmann::json objects = nlohmann::json::array();
    for (const auto& object : scene.Objects()) {
        const Transform& transform = object->GetTransform();
        glm::quat rotation = transform.Rotation();
        nlohmann::json entry = {
            {"path", object->Path()},
            {"name", object->Name()},
            {"tag", object->Tag()},
            {"layer", object->Layer()},
            {"activeSelf", object->ActiveSelf()},
            {"activeInHierarchy", object->ActiveInHierarchy()},
            {"position", Vector(transform.Position())},
            {"rotation", {rotation.x, rotation.y, rotation.z, rotation.w}},
            {"eulerAngles", Vector(Mathf::QuatToEuler(rotation))},
            {"scale", Vector(transform.LossyScale())},
        };
        nlohmann::json components = nlohmann::json::array();
        for (const auto& component : object->Components()) {
            nlohmann::json fields = nlohmann::json::object();
            for (const FieldInfo& field : component->Type().Fields()) {
                if (!field.isStatic)
                    fields[field.name] = field.write(FieldSelf(*component));
            }
            components.push_back({{"type", component->Type().Name()},
                                  {"enabled", component->Enabled()},
                                  {"fields", std::move(fields)}});
        }
        entry["components"] = std::move(components);
        objects.push_back(std::move(entry));
    }
    dump["objects"] = std::move(objects);
    return dump;
}

}  // namespace engine
