/*
 * Moves float texels between CPU vectors and render textures by way of a GPU buffer and a compute
 * kernel. Each transfer makes its own buffer, binds it beside the texture and lets Run set the
 * sizes and dispatch; the downloads then copy the buffer back. All transfers share one shader
 * object, so its size values are those of the latest one.
 */
#pragma once

#include <vector>

#include <glm/vec4.hpp>

#include "engine/compute/ComputeShader.h"
#include "engine/render/GpuBuffer.h"
#include "engine/render/RenderTexture.h"

namespace testing_support {

/// Puts texels into and reads them out of rgba32f render textures through test kernels, so that
/// tests of texture kernels see exactly the floats they wrote.
class TextureIO {
public:
    TextureIO() : shader_(engine::ComputeShader::Load("test/TextureIO")) {}

    /// Row by row from the bottom row (y = 0).
    void Upload(engine::RenderTexture& texture, const std::vector<glm::vec4>& texels) {
        // The texels must number Width * Height: the buffer is sized by the vector, but the
        // dispatch by the texture.
        engine::GpuBuffer buffer(static_cast<int>(texels.size()), sizeof(glm::vec4));
        buffer.SetData(texels.data(), texels.size() * sizeof(glm::vec4));
        const int kernel = shader_.FindKernel("Upload");
        shader_.SetBuffer(kernel, "texels", buffer);
        shader_.SetTexture(kernel, "Target", texture);
        Run(kernel, texture.Width(), texture.Height(), 1);
    }

    std::vector<glm::vec4> Download(engine::RenderTexture& texture) {
        engine::GpuBuffer buffer(texture.Width() * texture.Height(), sizeof(glm::vec4));
        const int kernel = shader_.FindKernel("Download");
        shader_.SetBuffer(kernel, "texels", buffer);
        shader_.SetTexture(kernel, "Source", texture);
        Run(kernel, texture.Width(), texture.Height(), 1);
        return Read(buffer);
    }

    /// The red channel of every voxel, x fastest.
    std::vector<float> DownloadVolume(engine::RenderTexture& volume) {
        engine::GpuBuffer buffer(volume.Width() * volume.Height() * volume.VolumeDepth(), sizeof(glm::vec4));
        const int kernel = shader_.FindKernel("DownloadVolume");
        shader_.SetBuffer(kernel, "texels", buffer);
        shader_.SetTexture(kernel, "Volume", static_cast<engine::Texture&>(volume));
        shader_.SetInt("depth", volume.VolumeDepth());
        // Volumes are dispatched in groups of 4 along each axis, in place of the default 8.
        Run(kernel, volume.Width(), volume.Height(), volume.VolumeDepth(), 4);
        std::vector<float> red;
        for (const glm::vec4& texel : Read(buffer))
            red.push_back(texel.x);
        return red;
    }

    engine::ComputeShader& Shader() { return shader_; }

private:
    void Run(int kernel, int width, int height, int depth, int group = 8) {
        shader_.SetInt("width", width);
        shader_.SetInt("height", height);
        // Rounds up so that a partly filled group covers the rest: a width of 20 in groups of 8
        // gives 27 / 8 = 3 groups, and a depth of 1 gives 1.
        shader_.Dispatch(kernel, (width + group - 1) / group, (height + group - 1) / group,
                         (depth + group - 1) / group);
    }

    static std::vector<glm::vec4> Read(const engine::GpuBuffer& buffer) {
        std::vector<glm::vec4> values(static_cast<size_t>(buffer.Count()));
        buffer.GetData(values.data(), values.size() * sizeof(glm::vec4));
        return values;
    }

    engine::ComputeShader shader_;
};

}  // namespace testing_support
