/*
 * The blur's weights are first checked by themselves, without a GPU, and then the blur itself
 * against a plain CPU version. BlurOnCpu takes its weights from the same
 * Calculate1DGaussianKernel, so the comparison tests the two passes and their border handling, not
 * the weights. Blur works in place, so the input is uploaded again before each run.
 */
#include "game/gpu/ComputeShaderUtility/GaussianBlur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include <glm/glm.hpp>

#include "ComputeUtilityFixture.h"
#include "TextureIO.h"
#include "engine/services/ResourceStore.h"
#include "game/gpu/ComputeShaderUtility/ComputeHelper.h"
#include "tests/compute/GpuTest.h"

namespace game::ComputeShaderUtility {
namespace {

using engine::RenderTexture;

using GaussianBlurTest = testing_support::ComputeUtilityFixture;

// A single weight is 1 whatever the sigma, since normalising divides it by itself. A size of zero
// or less gives no weights.
TEST(GaussianKernel, WeightsAreTheNormalisedGaussianAroundTheCentre) {
    EXPECT_EQ(GaussianBlur::Calculate1DGaussianKernel(1, 0.3f), std::vector<float>{1.0f});
    EXPECT_EQ(GaussianBlur::Calculate1DGaussianKernel(1, 7.0f), std::vector<float>{1.0f});
    EXPECT_TRUE(GaussianBlur::Calculate1DGaussianKernel(0, 1.0f).empty());
    EXPECT_TRUE(GaussianBlur::Calculate1DGaussianKernel(-3, 1.0f).empty());

    const std::vector<float> five = GaussianBlur::Calculate1DGaussianKernel(5, 1.0f);
    // For sigma 1 the raw weights exp(-x * x / 2) are 1, 0.6065 and 0.1353 at distances 0, 1 and
    // 2. They sum to 2.4837 over the five places, and 1 / 2.4837 = 0.4026.
    const float expected[] = {0.0545f, 0.2442f, 0.4026f, 0.2442f, 0.0545f};
    ASSERT_EQ(five.size(), 5u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(five[i], expected[i], 1e-4f) << "weight " << i;
    EXPECT_EQ(five[0], five[4]);
    EXPECT_EQ(five[1], five[3]);
    EXPECT_NEAR(std::accumulate(five.begin(), five.end(), 0.0f), 1.0f, 1e-6f);
}

/// The blur on the CPU: the same weights, summed in the same order, with the border clamped.
std::vector<glm::vec4> BlurOnCpu(const std::vector<glm::vec4>& texels, int width, int height,
                                 int halfBlurSize, float sigma) {
    // Odd, so that there is a middle weight: a half size of -3 gives 7 weights and 0 gives one.
    const int size = 2 * std::abs(halfBlurSize) + 1;
    const std::vector<float> w = GaussianBlur::Calculate1DGaussianKernel(size, sigma);
    std::vector<glm::vec4> horizontal(texels.size());
    std::vector<glm::vec4> result(texels.size());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            glm::vec4 sum(0.0f);
            // Taps beyond the edge read the border texel again. With five weights at x = 0 the
            // columns are 0, 0, 0, 1, 2, so the border counts three times.
            for (int i = 0; i < size; ++i)
                sum += w[static_cast<size_t>(i)] *
                       texels[static_cast<size_t>(std::clamp(x + i - size / 2, 0, width - 1) + y * width)];
            horizontal[static_cast<size_t>(x + y * width)] = sum;
        }
    }
    // The second pass reads only the finished first pass. Writing back into its own input would
    // mix rows already blurred into the later sums.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            glm::vec4 sum(0.0f);
            for (int i = 0; i < size; ++i)
                sum +=
                    w[static_cast<size_t>(i)] *
                    horizontal[static_cast<size_t>(x + std::clamp(y + i - size / 2, 0, height - 1) * width)];
            result[static_cast<size_t>(x + y * width)] = sum;
        }
    }
    return result;
}

TEST_F(GaussianBlurTest, TheTwoPassesMatchASeparableBlurOnTheCpu) {
    // Unequal sides, so that a pass with width and height swapped would fail.
    constexpr int Width = 11;
    constexpr int Height = 7;
    std::mt19937 random(17);
    std::uniform_real_distribution<float> value(-4.0f, 4.0f);
    std::vector<glm::vec4> texels(Width * Height);
    for (glm::vec4& texel : texels)
        texel = glm::vec4(value(random), value(random), value(random), value(random));

    testing_support::TextureIO io;
    std::unique_ptr<RenderTexture> texture;
    ComputeHelper::CreateRenderTexture(texture, Width, Height);

    struct Case {
        int halfBlurSize;
        float sigma;
    };
    // A half size of 4 means nine taps over a height of 7, so some texels are clamped at both ends
    // of the same sum.
    for (const Case c : {Case{2, 1.5f}, Case{4, 3.0f}, Case{-3, 1.0f}}) {
        io.Upload(*texture, texels);
        GaussianBlur::Blur(*texture, c.halfBlurSize, c.sigma);
        const std::vector<glm::vec4> gpu = io.Download(*texture);
        const std::vector<glm::vec4> cpu = BlurOnCpu(texels, Width, Height, c.halfBlurSize, c.sigma);
        for (size_t i = 0; i < gpu.size(); ++i) {
            // The shader may fuse a product into its sum; that is the only difference allowed.
            for (int channel = 0; channel < 4; ++channel)
                ASSERT_NEAR(gpu[i][channel], cpu[i][channel], 1e-5f)
                    << "texel " << i << " channel " << channel << ", half size " << c.halfBlurSize;
        }
    }

    // A negative size blurs as its absolute value; a size of 0 leaves every texel as it was.
    io.Upload(*texture, texels);
    // Both runs are on the GPU with the same weights, so they are compared exactly, with no
    // tolerance.
    GaussianBlur::Blur(*texture, -3, 1.0f);
    const std::vector<glm::vec4> negative = io.Download(*texture);
    io.Upload(*texture, texels);
    GaussianBlur::Blur(*texture, 3, 1.0f);
    EXPECT_EQ(io.Download(*texture), negative);

    io.Upload(*texture, texels);
    GaussianBlur::Blur(*texture, 0, 2.0f);
    EXPECT_EQ(io.Download(*texture), texels);
}

}  // namespace
}  // namespace game::ComputeShaderUtility
