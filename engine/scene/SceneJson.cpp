/*
 * Turns asset text into JSON and reports both a ResourceError from the read and a syntax fault
 * from the parse as SceneError, so a caller has one type to catch; the path handed from the first
 * step to the second serves only the messages.
 */
#include "engine/scene/SceneJson.h"

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "engine/scene/SceneError.h"
#include "engine/services/ResourceError.h"
#include "engine/services/ResourceStore.h"

namespace engine {

nlohmann::json SceneJson::Read(const std::filesystem::path& assets, std::string_view name) {
    std::string text;
    try {
        text = ResourceStore::ReadTextIn(assets, name);
    } catch (const ResourceError& error) {
        // The resource store's message names the asset as given, NUL bytes and all made visible.
        throw SceneError(assets.string() + ": " + error.what());
    }
    return Parse(text, (assets / name).string());
}

nlohmann::json SceneJson::Parse(std::string_view text, const std::string& file) {
    try {
        return JsonText::Parse(text);
    } catch (const JsonText::Fault& fault) {
        throw SceneError(file + ":" + std::to_string(fault.Line()) + ":" + std::to_string(fault.Column()) +
                         ": malformed JSON: " + fault.Reason());
    }
}

}  // namespace engine
