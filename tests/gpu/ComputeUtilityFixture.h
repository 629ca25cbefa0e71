#pragma once

#include <filesystem>

#include "engine/services/ResourceStore.h"
#include "game/gpu/ComputeShaderUtility/ComputeHelper.h"
#include "game/gpu/ComputeShaderUtility/GaussianBlur.h"
#include "tests/compute/GpuTest.h"

namespace testing_support {

/// A headless context for the suite with the repository's assets; the utility layer's cached shaders
/// go before the context does.
class ComputeUtilityFixture : public GpuTest {
protected:
    static void SetUpTestSuite() {
        GpuTest::SetUpTestSuite();
        engine::ResourceStore::SetRoot(std::filesystem::path(FUSE_SOURCE_DIR) / "assets");
    }
    static void TearDownTestSuite() {
        game::ComputeShaderUtility::ComputeHelper::ReleaseShaders();
        game::ComputeShaderUtility::GaussianBlur::blurCompute.reset();
        GpuTest::TearDownTestSuite();
    }
};

}  // namespace testing_support
