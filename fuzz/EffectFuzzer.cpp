// Post-processing effect files (data assets): an input is written as an effect of a copy of the
// assets and loaded the way a post-processing manager's list loads it. Bad data must end in
// FieldError, never a crash.
#include <cstdint>

#include "engine/core/FieldInfo.h"
#include "engine/core/Log.h"
#include "engine/scene/DataAssets.h"
#include "fuzz/FuzzAssets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzAssets& assets = FuzzAssets::Shared();
    engine::LogCapture quiet;
    assets.Write("effects/Fuzzed.json", data, size);
    try {
        std::shared_ptr<engine::DataAsset> effect = engine::DataAssets::Load("effects/Fuzzed");
    } catch (const engine::FieldError&) {
    }
    engine::DataAssets::Forget();
    return 0;
}
