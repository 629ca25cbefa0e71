// project.json: bad data must end in SceneError naming the file.
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/scene/ProjectSettings.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/SceneJson.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        engine::ProjectSettings settings =
            engine::ProjectSettings::FromJson(engine::SceneJson::Parse(text, "project.json"), "project.json");
        // Every scene name that was accepted stays a plain name under scenes/.
        for (const std::string& name : settings.Scenes()) {
            if (name.empty() || name.find('/') != std::string::npos || name == "..")
                __builtin_trap();
        }
    } catch (const engine::SceneError&) {
    }
    return 0;
}
