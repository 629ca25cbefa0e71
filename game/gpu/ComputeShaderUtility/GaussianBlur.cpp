/*
 * Builds normalised Gaussian weights on the CPU, uploads them, and runs two compute kernels that
 * blur a texture through an intermediate one. The compute shader is cached across calls, while the
 * weight buffer and intermediate texture live for one call and are released after both dispatches.
 */
#include "game/gpu/ComputeShaderUtility/GaussianBlur.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <span>

#include "engine/core/Log.h"
#include "engine/render/GpuBuffer.h"
#include "engine/services/ResourceError.h"
#include "game/gpu/ComputeShaderUtility/ComputeHelper.h"

namespace game {

namespace ComputeShaderUtility {

void GaussianBlur::Blur(engine::RenderTexture& texture, int halfBlurSize, float sigma) {
    if (!blurCompute.has_value()) {
        try {
            // A failed load leaves the cache empty and the texture unblurred, so the next call
            // tries again.
            blurCompute = engine::ComputeShader::Load("Blur");
        } catch (const engine::ResourceError& error) {
            engine::Log::Error(error.what());
            return;
        }
    }
    engine::ComputeShader& cs = *blurCompute;
    // Always odd, so there is a centre texel: 3 and -3 both give 7.
    const int kernelSize = 2 * std::abs(halfBlurSize) + 1;
    const std::vector<float> weights = Calculate1DGaussianKernel(kernelSize, sigma);
    engine::GpuBuffer weightBuffer;
    ComputeHelper::CreateStructuredBuffer<float>(weightBuffer, std::span<const float>(weights));

    engine::RenderTexture horizontalPass(texture.Descriptor());
    horizontalPass.Create();
    // Texture and buffer bindings belong to a kernel, so both kernels need all three.
    for (int kernel = 0; kernel < 2; ++kernel) {
        cs.SetBuffer(kernel, "kernelValues", weightBuffer);
        cs.SetTexture(kernel, "HorizontalPassTexture", horizontalPass);
        cs.SetTexture(kernel, "Source", texture);
    }
    cs.SetInt("kernelSize", kernelSize);
    cs.SetInt("width", texture.Width());
    cs.SetInt("height", texture.Height());
    ComputeHelper::Dispatch(cs, texture.Width(), texture.Height(), 1, 0);
    // Must follow kernel 0, which fills the intermediate texture that this pass reads.
    ComputeHelper::Dispatch(cs, texture.Width(), texture.Height(), 1, 1);

    horizontalPass.Release();
    weightBuffer.Release();
}

std::vector<float> GaussianBlur::Calculate1DGaussianKernel(int kernelSize, float sigma) {
    if (kernelSize <= 0)
        return {};
    std::vector<float> weights(static_cast<size_t>(kernelSize));
    const int half = kernelSize / 2;
    float sum = 0.0f;
    for (int i = 0; i < kernelSize; ++i) {
        weights[static_cast<size_t>(i)] = CalculateGaussianValue(i - half, sigma);
        sum += weights[static_cast<size_t>(i)];
    }
    // Cutting off the tails leaves a sum other than 1, which would change brightness. Size 3 with
    // sigma 1 gives about 0.242, 0.399, 0.242, which become 0.274, 0.452, 0.274.
    for (float& weight : weights)
        weight /= sum;
    return weights;
}

float GaussianBlur::CalculateGaussianValue(int x, float sigma) {
    const int squared = x * x;
    const float variance2 = 2.0f * sigma * sigma;
    return std::exp(-static_cast<float>(squared) / variance2) /
           std::sqrt(std::numbers::pi_v<float> * variance2);
}

}  // namespace ComputeShaderUtility

}  // namespace game
