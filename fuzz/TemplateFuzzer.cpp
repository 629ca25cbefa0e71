// Template files: an input is written as a template and loaded through a fresh template store, as a
// scene that places it or a field that refers to it would. Bad data must end in SceneError.
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/scene/ProjectSettings.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/TemplateStore.h"
#include "fuzz/FuzzAssets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzAssets& assets = FuzzAssets::Shared();
    static const engine::ProjectSettings settings =
        engine::ProjectSettings::Load(assets.Root() / "project.json");
    engine::LogCapture quiet;
    assets.Write("templates/Fuzzed.json", data, size);
    engine::TemplateStore templates(assets.Root() / "templates", settings);
    try {
        templates.Get("Fuzzed");
    } catch (const engine::SceneError&) {
    }
    return 0;
}
