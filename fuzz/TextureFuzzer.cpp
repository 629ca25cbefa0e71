// Texture files: an input is written as an image of a copy of the assets and loaded as a material or
// a compute shader's texture field loads it. An image that cannot be read ends in GraphicsError.
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/render/GraphicsError.h"
#include "engine/render/Texture2D.h"
#include "engine/services/ResourceError.h"
#include "fuzz/FuzzAssets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzAssets& assets = FuzzAssets::Shared();
    engine::LogCapture quiet;
    assets.Write("textures/Fuzzed.png", data, size);
    try {
        // Dropped at once, so that the next input is read afresh.
        std::shared_ptr<engine::Texture2D> texture = engine::Texture2D::Load("textures/Fuzzed.png");
    } catch (const engine::GraphicsError&) {
    } catch (const engine::ResourceError&) {
    }
    return 0;
}
