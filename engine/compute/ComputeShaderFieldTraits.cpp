/*
 * Converts a shared compute shader pointer to and from JSON, where null means no shader and a
 * string is the name given to the loader.
 */
#include "engine/compute/ComputeShaderFieldTraits.h"

#include <exception>

#include <nlohmann/json.hpp>

namespace engine {

void FieldTraits<std::shared_ptr<ComputeShader>>::Read(std::shared_ptr<ComputeShader>& value,
                                                       const nlohmann::json& json, FieldReader&) {
    if (json.is_null()) {
        value = nullptr;
        return;
    }
    if (!json.is_string())
        detail::ThrowExpected("the name of a compute shader or null", json);
    const std::string& name = json.get_ref<const std::string&>();
    try {
        // Assigned only once loading succeeds, so a failure leaves the old value in place. Each
        // read makes its own object, even for a repeated name.
        value = std::make_shared<ComputeShader>(ComputeShader::Load(name));
    } catch (const std::exception& error) {
        throw FieldError("cannot load compute shader '" + name + "': " + error.what());
    }
}

nlohmann::json FieldTraits<std::shared_ptr<ComputeShader>>::Write(
    const std::shared_ptr<ComputeShader>& value) {
    if (value == nullptr)
        return nullptr;
    // A loaded shader is named by its file, "compute/Dust.comp"; the scene file names it "Dust".
    std::string_view name = value->Name();
    constexpr std::string_view folder = "compute/";
    constexpr std::string_view extension = ".comp";
    // Both ends must match, or the name is written whole. For "compute/Dust.comp", 17 - 8 - 5
    // leaves 4 characters from offset 8. The two affixes cannot overlap, so the subtraction never
    // wraps.
    if (name.starts_with(folder) && name.ends_with(extension))
        name = name.substr(folder.size(), name.size() - folder.size() - extension.size());
    return std::string(name);
}

}  // namespace engine
