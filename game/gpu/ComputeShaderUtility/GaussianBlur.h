#pragma once

#include <optional>
#include <vector>

#include "engine/compute/ComputeShader.h"
#include "engine/render/RenderTexture.h"

namespace game {

namespace ComputeShaderUtility {

/// Blurs a render texture in place on the GPU with a separable Gaussian filter: a horizontal pass into
/// an intermediate texture, then a vertical pass back, 2 * kernelSize reads per texel instead of
/// kernelSize squared. The weights are computed on the CPU for each call. Texels beyond the border
/// read as the nearest edge texel.
///
/// Main thread, graphics context current. The texture must be one kernels may write, in four 32-bit
/// float channels. Each call makes and frees its weight buffer and intermediate texture, so it suits
/// an occasional blur, not one every frame.
class GaussianBlur {
public:
    /// `halfBlurSize` texels on each side of the centre (a negative size blurs as its absolute value);
    /// `sigma`, the standard deviation in texels, must be above 0.
    static void Blur(engine::RenderTexture& texture, int halfBlurSize, float sigma);
    /// `kernelSize` weights that sum to 1, weight i for offset i - kernelSize / 2; empty for a size of 0
    /// or less.
    static std::vector<float> Calculate1DGaussianKernel(int kernelSize, float sigma);

    /// The "Blur" compute shader: kernel 0 the horizontal pass, kernel 1 the vertical one. Loaded on the
    /// first blur and kept for the run.
    static inline std::optional<engine::ComputeShader> blurCompute;

private:
    static float CalculateGaussianValue(int x, float sigma);
};

}  // namespace ComputeShaderUtility

}  // namespace game
