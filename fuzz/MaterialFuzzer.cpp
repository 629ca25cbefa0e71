// Material files: an input is written as a material of a copy of the assets and read the way a scene's
// material field reads it. Bad data must end in GraphicsError or ResourceError, never a crash.
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/render/GraphicsError.h"
#include "engine/render/Material.h"
#include "engine/services/ResourceError.h"
#include "fuzz/FuzzAssets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzAssets& assets = FuzzAssets::Shared();
    engine::LogCapture quiet;
    assets.Write("materials/Fuzzed.json", data, size);
    try {
        std::shared_ptr<engine::Material> material = engine::Material::Read("materials/Fuzzed");
    } catch (const engine::GraphicsError&) {
    } catch (const engine::ResourceError&) {
    }
    return 0;
}
