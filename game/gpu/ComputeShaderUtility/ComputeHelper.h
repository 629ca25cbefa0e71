#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/compute/ComputeShader.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/GpuBuffer.h"
#include "engine/render/RenderTexture.h"

namespace game {

namespace ComputeShaderUtility {

/// A colour channel, for swizzling a texture's channels.
enum class Channel : int32_t { Red = 0, Green = 1, Blue = 2, Alpha = 3, Zero = 4 };

/// The small GPU operations that the particle systems and the blur go through: kernel dispatch by
/// work-item count, structured buffers that are reused while their size holds, render textures for
/// kernels to write, and whole-texture utilities (copy, 3D copy, clear, normalise, swizzle) run by
/// compute shaders loaded by name from the resource store.
///
/// Main thread only, with a graphics context current. Buffers and textures made here belong to the
/// caller's slot and are released by the caller; the helper keeps only its four utility shaders,
/// loaded on first use and kept for the rest of the run.
///
/// Slots: a buffer slot is a GpuBuffer that holds storage when IsValid(); a texture slot is a
/// unique_ptr that may be empty. Every create operation may be called every frame: it makes nothing
/// new while the size (and stride or format) stays the same.
///
/// The texture utilities work on textures kernels may write in the default format (four 32-bit float
/// channels), the format their shaders declare.
class ComputeHelper {
public:
    static constexpr engine::FilterMode defaultFilterMode = engine::FilterMode::Bilinear;
    static constexpr engine::RenderTextureFormat defaultGraphicsFormat =
        engine::RenderTextureFormat::ARGBFloat;

    /// Runs kernel `kernelIndex` of `cs` over the given number of work items along each axis: as many
    /// thread groups as cover them, so kernels must ignore threads past their item count. A
    /// one-dimensional run of more groups than the driver takes along x (65,535 at least) is folded
    /// into rows along y (FoldGroups): such kernels number their items
    /// x + y * gl_NumWorkGroups.x * gl_WorkGroupSize.x.
    static void Dispatch(engine::ComputeShader& cs, int numIterationsX, int numIterationsY = 1,
                         int numIterationsZ = 1, int kernelIndex = 0);
    /// The groups a dispatch of `groups` runs as: unchanged when x fits `maxGroupsX` or the run is not
    /// one-dimensional; otherwise as few equal rows along y as fit, each of at most `maxGroupsX`.
    static glm::ivec3 FoldGroups(glm::ivec3 groups, int maxGroupsX);
    /// The most work items a one-dimensional Dispatch of kernel `kernelIndex` can serve.
    static int64_t MaxItems(const engine::ComputeShader& compute, int kernelIndex = 0);
    /// The kernel's declared thread-group size.
    static glm::ivec3 GetThreadGroupSizes(const engine::ComputeShader& compute, int kernelIndex = 0);

    /// The byte size of one T as the shaders lay it out: records are tightly packed, so sizeof(T).
    template <class T>
    static int GetStride() {
        return static_cast<int>(sizeof(T));
    }

    /// Makes the slot hold a buffer of `count` elements of T, keeping the one it holds when that is
    /// still valid with the same count and stride (its contents then stay as they were).
    template <class T>
    static void CreateStructuredBuffer(engine::GpuBuffer& buffer, int count) {
        const int stride = GetStride<T>();
        if (buffer.IsValid() && buffer.Count() == count && buffer.Stride() == stride)
            return;
        buffer.Release();
        buffer.Create(count, stride);
    }
    /// The same for as many elements as `data` holds, then uploads `data`.
    template <class T>
    static void CreateStructuredBuffer(engine::GpuBuffer& buffer, std::span<const T> data) {
        CreateStructuredBuffer<T>(buffer, static_cast<int>(data.size()));
        buffer.SetData(data);
    }
    /// As CreateStructuredBuffer with data, then binds the buffer to the kernel under `nameID`.
    template <class T>
    static void CreateAndSetBuffer(engine::GpuBuffer& buffer, std::span<const T> data,
                                   engine::ComputeShader& cs, std::string_view nameID, int kernelIndex = 0) {
        CreateStructuredBuffer<T>(buffer, data);
        cs.SetBuffer(kernelIndex, nameID, buffer);
    }
    template <class T>
    static engine::GpuBuffer CreateAndSetBuffer(std::span<const T> data, engine::ComputeShader& cs,
                                                std::string_view nameID, int kernelIndex = 0) {
        engine::GpuBuffer buffer;
        CreateAndSetBuffer<T>(buffer, data, cs, nameID, kernelIndex);
        return buffer;
    }
    /// A buffer of `length` elements whose contents are not set, bound to the kernel under `nameID`.
    template <class T>
    static void CreateAndSetBuffer(engine::GpuBuffer& buffer, int length, engine::ComputeShader& cs,
                                   std::string_view nameID, int kernelIndex = 0) {
        CreateStructuredBuffer<T>(buffer, length);
        cs.SetBuffer(kernelIndex, nameID, buffer);
    }
    template <class T>
    static engine::GpuBuffer CreateAndSetBuffer(int length, engine::ComputeShader& cs,
                                                std::string_view nameID, int kernelIndex = 0) {
        engine::GpuBuffer buffer;
        CreateAndSetBuffer<T>(buffer, length, cs, nameID, kernelIndex);
        return buffer;
    }

    /// Releases every buffer of the list that is present; null entries and released buffers are skipped.
    static void Release(std::initializer_list<engine::GpuBuffer*> buffers);
    /// Releases the GPU storage of every render texture of the list that is present.
    static void Release(std::initializer_list<engine::RenderTexture*> textures);

    /// A 2D texture kernels may write, in the default filter mode and format, named "Unnamed".
    static void CreateRenderTexture(std::unique_ptr<engine::RenderTexture>& texture, int width, int height);
    /// Keeps the texture in the slot when its storage exists with the same size and format (the filter
    /// mode does not count); otherwise makes a new one without a depth buffer. Either way the name,
    /// clamped wrapping and the filter mode are applied.
    static void CreateRenderTexture(std::unique_ptr<engine::RenderTexture>& texture, int width, int height,
                                    engine::FilterMode filterMode, engine::RenderTextureFormat format,
                                    std::string name);
    /// A cubic 3D texture of edge `size`, one 16-bit float channel, kernels may write it; repeating
    /// wrap, bilinear filter.
    static void CreateRenderTexture3D(std::unique_ptr<engine::RenderTexture>& texture, int size,
                                      std::string name);

    /// A full-image copy of `source` into `target`.
    static void CopyRenderTexture(engine::Texture& source, engine::RenderTexture& target);
    /// Copies every voxel of `source` within the target's size into `target`, which kernels may write
    /// (a single-channel float volume).
    static void CopyRenderTexture3D(engine::Texture& source, engine::RenderTexture& target);
    /// Rewrites every texel in place: output red takes the input channel `x` names, green `y`, blue
    /// `z`, alpha `w`; Zero gives 0.
    static void SwizzleTexture(engine::RenderTexture& texture, Channel x, Channel y, Channel z, Channel w);
    /// Sets every texel to zero.
    static void ClearRenderTexture(engine::RenderTexture& source);
    /// Rescales every channel of every texel from the texture's range of red values to 0..1. The range
    /// starts from 0 at the top, so a texture of values at or above 0 maps its minimum to 0 and its
    /// maximum to 1; a texture whose values are all equal becomes 0.
    static void NormalizeRenderTexture(engine::RenderTexture& source);

    /// Four floats per value, the value first and three zeros: the layout of a float array in a
    /// shader's uniform block. (a, b) gives (a, 0, 0, 0, b, 0, 0, 0).
    static std::vector<float> PackFloats(std::span<const float> values);

    /// Sets one shader parameter for every public field of `settings` (instance or static, as its
    /// type's field table lists them), named prefix + field name + suffix: 2-, 3- and 4-float vectors
    /// as 4-vectors padded with zeros, ints, floats and bools as themselves. A field of any other type
    /// is logged as "Type <name> not implemented" and skipped.
    template <class T>
    static void SetParams(const T& settings, engine::ComputeShader& shader,
                          std::string_view variableNamePrefix = {},
                          std::string_view variableNameSuffix = {}) {
        SetParams(engine::TypeRegistry::Of<T>(), &settings, shader, variableNamePrefix, variableNameSuffix);
    }
    static void SetParams(const engine::TypeInfo& type, const void* settings, engine::ComputeShader& shader,
                          std::string_view variableNamePrefix, std::string_view variableNameSuffix);

    /// Compute always runs here, in the game and in tools alike.
    static constexpr bool CanRunEditModeCompute = true;

    /// The utility shaders, loaded on first use and kept for the run (empty until then, and after a
    /// load that failed: the next use tries again).
    static inline std::optional<engine::ComputeShader> normalizeTextureCompute;
    static inline std::optional<engine::ComputeShader> clearTextureCompute;
    static inline std::optional<engine::ComputeShader> swizzleTextureCompute;
    static inline std::optional<engine::ComputeShader> copy3DCompute;

    /// Forgets the loaded utility shaders: for a graphics context that is going away (tests, shutdown).
    static void ReleaseShaders();

private:
    static glm::vec4 ChannelToMask(Channel channel);
    /// Fills an empty slot with the compute shader of that name; false when the store has none.
    static bool LoadComputeShader(std::optional<engine::ComputeShader>& shader, std::string_view name);
};

}  // namespace ComputeShaderUtility

}  // namespace game
