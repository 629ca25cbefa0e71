/*
 * Turns scene and template JSON into live objects in two passes. BuildObject walks the tree,
 * creating objects, copying templates, following includes and adding components, whose field
 * values are only queued. ReadFields then fills the queued fields, once every object a reference
 * may name exists. It must therefore run after the building, while the JSON passed to BuildObject
 * is still alive. The current file and the JSON pointer are tracked along the way so that errors
 * can say where they arose.
 */
#include "engine/scene/SceneBuilder.h"

#include "engine/core/Component.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/ObjectCopier.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/ProjectSettings.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/SceneJson.h"
#include "engine/scene/TemplateStore.h"

namespace engine {

namespace {
std::string Quoted(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted.append(1, '\'').append(text).append(1, '\'');
    return quoted;
}

const nlohmann::json* Member(const nlohmann::json& json, const char* key) {
    auto it = json.find(key);
    return it != json.end() ? &*it : nullptr;
}

// Placement values are plain vectors and quaternions, but their readers need a FieldReader. This
// one turns any reference lookup into a FieldError, which ApplyPlacement reports.
class NoReferences final : public FieldReader {
public:
    SceneObject& FindObject(std::string_view) override { throw FieldError("no references here"); }
    SceneObject& FindTemplate(std::string_view) override { throw FieldError("no references here"); }
};
}  // namespace

SceneBuilder::SceneBuilder(const ProjectSettings& settings, TemplateStore& templates,
                           std::filesystem::path file, Scene& target)
    : settings_(settings), templates_(templates), file_(std::move(file)), target_(target) {}

// Prefixes the file being worked on, which is the included file while one is built, so current_
// must be kept right by BuildIncluded and ReadFields.
void SceneBuilder::Fail(const std::string& where, const std::string& what) const {
    throw SceneError(current_->string() + ": " + where + ": " + what);
}

SceneObject& SceneBuilder::BuildObject(const nlohmann::json& json, Transform* parent,
                                       const std::string& pointer) {
    pointer_ = pointer;
    return Build(json, parent);
}

// Recurses through the children. Errors are located by JSON pointer until the object exists, and
// by its scene path afterwards.
SceneObject& SceneBuilder::Build(const nlohmann::json& json, Transform* parent) {
    // Messages are composed only when something fails: a path per level would cost the square of
    // the depth.
    auto unnamed = [this] { return pointer_.empty() ? "the root object" : "the object at " + pointer_; };
    if (!json.is_object())
        Fail(unnamed(), "expected an object, found " + detail::DescribeJson(json));
    if (json.contains("include"))
        return BuildIncluded(json, parent, unnamed);
    const nlohmann::json* templateName = Member(json, "template");
    const nlohmann::json* name = Member(json, "name");
    if (name != nullptr && !name->is_string())
        Fail(unnamed(), "\"name\" must be a string");
    if (templateName == nullptr && name == nullptr)
        Fail(unnamed(), "an object needs a \"name\"");

    SceneObject* object = nullptr;
    if (templateName != nullptr) {
        if (!templateName->is_string())
            Fail(unnamed(), "\"template\" must be the name of a template");
        SceneObject* original = nullptr;
        try {
            original = &templates_.Get(templateName->get_ref<const std::string&>());
        } catch (const SceneError& error) {
            // Reported again from here, so the message also names the object that asked for the
            // template.
            Fail(unnamed(), error.what());
        }
        size_t copied = 0;
        // Counts the template's objects with an explicit stack, before anything is copied.
        // Children stop being pushed once the count has passed MaxObjects, so a huge template is
        // not walked in full, yet its total still ends above the limit and is refused below.
        for (std::vector<const Transform*> open{&original->GetTransform()}; !open.empty(); ++copied) {
            const Transform& next = *open.back();
            open.pop_back();
            for (size_t i = 0; i < next.ChildCount() && copied + open.size() <= MaxObjects; ++i)
                open.push_back(&next.Child(i));
        }
        // Checked before copying, so a template that does not fit adds nothing to the scene. With
        // 10 objects present and a template of 3, the sum compared is 13.
        if (target_.Objects().size() + copied > MaxObjects) {
            Fail(unnamed(), "placing the template '" + templateName->get<std::string>() +
                                "' would pass the " + std::to_string(MaxObjects) +
                                " objects a scene may hold");
        }
        ObjectCopier copier;
        object = &copier.Copy(*original, target_, parent);
        // Without a "name" of its own, the placed object is left with the name the copy gave it.
        if (name != nullptr)
            object->SetName(name->get<std::string>());
    } else {
        if (target_.Objects().size() >= MaxObjects)
            Fail(unnamed(),
                 "the scene would pass the " + std::to_string(MaxObjects) + " objects it may hold");
        object = &target_.CreateObject(name->get<std::string>(), parent);
    }
    auto where = [object] { return "object " + Quoted(object->Path()); };

    for (const auto& [key, value] : json.items()) {
        // These keys are handled before or after this loop; they are listed so that they do not
        // fall through to the unknown-key error.
        if (key == "name" || key == "template" || key == "position" || key == "rotation" || key == "scale" ||
            key == "children") {
            continue;
        }
        if (key == "tag") {
            if (!value.is_string())
                Fail(where(), "\"tag\" must be a string");
            if (!settings_.HasTag(value.get_ref<const std::string&>())) {
                Fail(where(),
                     "unknown tag \"" + value.get<std::string>() + "\" (tags are listed in project.json)");
            }
            object->SetTag(value.get<std::string>());
        } else if (key == "layer") {
            if (value.is_string()) {
                auto layer = settings_.Layer(value.get_ref<const std::string&>());
                if (!layer)
                    Fail(where(), "unknown layer \"" + value.get<std::string>() + "\"");
                object->SetLayer(*layer);
            } else {
                try {
                    // Numbers outside 0 to 31 make ReadInteger throw, and the message then
                    // explains both accepted forms.
                    object->SetLayer(static_cast<int>(detail::ReadInteger(value, 0, 31)));
                } catch (const FieldError& error) {
                    Fail(where(), std::string("\"layer\" must be a layer name or a number from 0 to 31: ") +
                                      error.what());
                }
            }
        } else if (key == "active") {
            if (!value.is_boolean())
                Fail(where(), "\"active\" must be true or false");
            object->SetActive(value.get<bool>());
        } else if (key == "components") {
            if (templateName != nullptr)
                Fail(where(), "a placed template takes its components from the template");
            AddComponents(*object, value, where());
        } else {
            Fail(where(), "unknown key \"" + key + "\"");
        }
    }
    ApplyPlacement(*object, json, where);

    if (const nlohmann::json* children = Member(json, "children")) {
        if (!children->is_array())
            Fail(where(), "\"children\" must be an array of objects");
        // One shared string is extended and cut back for each child: the third child of the root
        // is at "/children/2", and its first child at "/children/2/children/0".
        const size_t length = pointer_.size();
        for (size_t i = 0; i < children->size(); ++i) {
            pointer_.append("/children/").append(std::to_string(i));
            Build((*children)[i], &object->GetTransform());
            pointer_.resize(length);
        }
    }
    return *object;
}

// Builds the root object of another file in place of the including one, under the same parent. The
// current file and pointer are switched for the nested Build and put back afterwards.
SceneObject& SceneBuilder::BuildIncluded(const nlohmann::json& json, Transform* parent,
                                         const std::function<std::string()>& where) {
    const nlohmann::json& name = json["include"];
    if (!name.is_string())
        Fail(where(), "\"include\" must be the name of a file");
    if (json.size() != 1)
        Fail(where(), "an included object takes everything from its file: \"include\" is its only key");
    // Named beneath the including file's folder, read with the resource store's rules: a name that
    // leads outside that folder is refused.
    std::filesystem::path folder = current_->parent_path();
    // A file named without a folder has an empty parent path; "." stands for the working
    // directory.
    if (folder.empty())
        folder = ".";
    // Held by pointer so that its address stays fixed while included_ grows: current_ and the
    // queued fields point into it.
    auto included = std::make_unique<IncludedFile>();
    // Normalized so that different spellings match in the cycle check: "parts/../a.json" becomes
    // "a.json".
    included->file = (folder / name.get<std::string>()).lexically_normal();
    if (open_.empty())
        open_.push_back(file_.lexically_normal());
    // open_ holds only the chain of files now being built. A file may be included several times
    // side by side, but not from within itself, directly or through others, which would recurse
    // without end.
    for (const std::filesystem::path& open : open_) {
        if (open == included->file)
            Fail(where(), "the file '" + name.get<std::string>() + "' includes itself");
    }
    try {
        if (includeReader_) {
            // Only the address of the reader's document is kept, so that document must live until
            // ReadFields is done.
            included->json = &includeReader_(folder, name.get_ref<const std::string&>());
        } else {
            included->owned = SceneJson::Read(folder, name.get_ref<const std::string&>());
        }
    } catch (const SceneError& error) {
        Fail(where(), error.what());
    }
    IncludedFile& file = *included;
    // Kept after this call because the queued fields still point into the file's JSON and name;
    // ReadFields lets it go.
    included_.push_back(std::move(included));
    const std::filesystem::path* outer = current_;
    std::string outerPointer = std::move(pointer_);
    current_ = &file.file;
    // Pointers start afresh within the included file, so an unnamed failure there speaks of its
    // own root object.
    pointer_.clear();
    open_.push_back(file.file);
    SceneObject& object = Build(*file.json, parent);
    open_.pop_back();
    current_ = outer;
    pointer_ = std::move(outerPointer);
    return object;
}

// Sets only the parts the JSON gives; a missing key leaves that part of the transform as it was.
// Values are local to the parent.
void SceneBuilder::ApplyPlacement(SceneObject& object, const nlohmann::json& json,
                                  const std::function<std::string()>& where) {
    Transform& transform = object.GetTransform();
    NoReferences none;
    try {
        if (const nlohmann::json* position = Member(json, "position")) {
            glm::vec3 value;
            FieldTraits<glm::vec3>::Read(value, *position, none);
            transform.SetLocalPosition(value);
        }
        if (const nlohmann::json* rotation = Member(json, "rotation")) {
            glm::quat value;
            FieldTraits<glm::quat>::Read(value, *rotation, none);
            transform.SetLocalRotation(value);
        }
        if (const nlohmann::json* scale = Member(json, "scale")) {
            glm::vec3 value;
            FieldTraits<glm::vec3>::Read(value, *scale, none);
            transform.SetLocalScale(value);
        }
    } catch (const FieldError& error) {
        Fail(where(), std::string("placement: ") + error.what());
    }
}

void SceneBuilder::AddComponents(SceneObject& object, const nlohmann::json& components,
                                 const std::string& where) {
    if (!components.is_array())
        Fail(where, "\"components\" must be an array");
    for (const auto& entry : components) {
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
            Fail(where, "each component needs a \"type\"");
        }
        const std::string& typeName = entry["type"].get_ref<const std::string&>();
        const TypeInfo* type = TypeRegistry::Find(typeName);
        if (type == nullptr || !type->IsComponent())
            Fail(where, "unknown component type \"" + typeName + "\"");
        // The component is added at once, but its fields wait: they may refer to objects that come
        // later in the file.
        Component& component = object.AddComponent(*type);
        // Stores a pointer to the JSON entry, not a copy, together with the object's path and file
        // for later messages.
        pending_.push_back({&component, &entry, object.Path(), current_});
    }
}

// Fills the queued components in the order they were added. A reference field calls back into
// FindObject or FindTemplate through the FieldReader passed to it.
void SceneBuilder::ReadFields() {
    for (const PendingFields& pending : pending_) {
        // Errors must name the file that the component came from, not the one built last.
        current_ = pending.file;
        Component& component = *pending.component;
        const TypeInfo& type = component.Type();
        std::string where = "object " + Quoted(pending.objectPath) + ", component " + Quoted(type.Name());
        for (const auto& [key, value] : pending.json->items()) {
            if (key == "type")
                continue;
            // "enabled" belongs to every component and is set directly instead of being looked up
            // among the type's fields.
            if (key == "enabled") {
                if (!value.is_boolean())
                    Fail(where, "\"enabled\" must be true or false");
                component.SetEnabled(value.get<bool>());
                continue;
            }
            const FieldInfo* field = type.FindField(key);
            if (field == nullptr)
                Fail(where, "no field " + Quoted(key));
            // State and static fields exist in the type's description but cannot be set from a
            // file.
            if (field->isState || field->isStatic)
                Fail(where + ", field " + Quoted(key), "is not an inspector value");
            try {
                field->read(FieldSelf(component), value, *this);
            } catch (const FieldError& error) {
                Fail(where + ", field " + Quoted(key), error.what());
            } catch (const SceneError& error) {
                Fail(where + ", field " + Quoted(key), error.what());
            }
        }
        try {
            // Runs after all the given fields are in, so a check may depend on several of them
            // together.
            type.CheckLoaded(FieldSelf(component));
        } catch (const FieldError& error) {
            Fail(where, error.what());
        }
    }
    // The queue goes before the included files, since its entries point into them.
    pending_.clear();
    current_ = &file_;
    included_.clear();
}

// When a template is being built, paths start at its root's name and are looked up only inside it;
// otherwise the whole target scene is searched.
SceneObject& SceneBuilder::FindObject(std::string_view path) {
    SceneObject* found = nullptr;
    if (templateRoot_ != nullptr) {
        std::string_view root = templateRoot_->Name();
        if (path == root) {
            // The slash must follow the root's name directly. With the root "Car", "Car/Wheel"
            // looks for "Wheel" beneath it, while "Cart/Wheel" does not match.
            found = templateRoot_;
        } else if (path.size() > root.size() && path.substr(0, root.size()) == root &&
                   path[root.size()] == '/') {
            if (Transform* t = templateRoot_->GetTransform().Find(path.substr(root.size() + 1)))
                found = &t->Owner();
        }
    } else {
        found = target_.FindPath(path);
    }
    if (found == nullptr)
        throw FieldError("no object at the path '" + std::string(path) + "'");
    return *found;
}

SceneObject& SceneBuilder::FindTemplate(std::string_view name) {
    try {
        return templates_.Get(name);
    } catch (const SceneError& error) {
        // Turned into a FieldError, the failure type FindObject also uses, so field readers meet
        // one kind of error from both lookups.
        throw FieldError(error.what());
    }
}

}  // namespace engine
