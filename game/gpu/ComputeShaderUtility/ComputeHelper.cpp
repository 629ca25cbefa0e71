/*
 * Turns work-item counts into thread-group dispatches, manages render textures in caller-owned
 * slots, and runs whole-texture utilities on top of both. The compute-based utilities share one
 * path: load the shader into its static slot if that is empty, set the parameters and textures,
 * then call Dispatch with the texture's size. When the load fails they return early and leave the
 * texture as it was, with only a log entry to show it. The shader slots are static state that
 * lasts until ReleaseShaders empties them.
 */
#include "game/gpu/ComputeShaderUtility/ComputeHelper.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>

#include "engine/core/Log.h"
#include "engine/render/Graphics.h"
#include "engine/services/ResourceError.h"

namespace game {

namespace ComputeShaderUtility {

using engine::ComputeShader;
using engine::GpuBuffer;
using engine::RenderTexture;

// Each axis is rounded up to whole groups: 1000 items at a group size of 64 give 15.625, so 16
// groups run and cover 1024 items. An axis of 1 item gives one group whatever the group size,
// which is how FoldGroups recognises a one-dimensional run.
void ComputeHelper::Dispatch(ComputeShader& cs, int numIterationsX, int numIterationsY, int numIterationsZ,
                             int kernelIndex) {
    const glm::ivec3 group = GetThreadGroupSizes(cs, kernelIndex);
    // The division is done in float, as the group counts of the shaders' own tools are.
    const int groupsX =
        static_cast<int>(std::ceil(static_cast<float>(numIterationsX) / static_cast<float>(group.x)));
    const int groupsY =
        static_cast<int>(std::ceil(static_cast<float>(numIterationsY) / static_cast<float>(group.y)));
    const int groupsZ =
        static_cast<int>(std::ceil(static_cast<float>(numIterationsZ) / static_cast<float>(group.z)));
    const glm::ivec3 groups = FoldGroups({groupsX, groupsY, groupsZ}, cs.MaxThreadGroups(0));
    cs.Dispatch(kernelIndex, groups.x, groups.y, groups.z);
}

// FoldGroups limits the row length but does not compare the number of rows with the limit along y,
// so a caller with a large run must check it against this bound. The cast comes first because the
// product of two limits of 65,535 is 4,294,836,225, too large for an int.
int64_t ComputeHelper::MaxItems(const engine::ComputeShader& compute, int kernelIndex) {
    const glm::ivec3 group = GetThreadGroupSizes(compute, kernelIndex);
    return static_cast<int64_t>(compute.MaxThreadGroups(0)) * compute.MaxThreadGroups(1) * group.x;
}

glm::ivec3 ComputeHelper::FoldGroups(glm::ivec3 groups, int maxGroupsX) {
    // The test is on groups, not items, so a run whose y and z items each fit in one group counts
    // as one-dimensional too. A limit below 1 returns early, before it could be used as a divisor.
    if (groups.y != 1 || groups.z != 1 || maxGroupsX < 1 || groups.x <= maxGroupsX)
        return groups;
    // Rows of equal length: as few groups past the items as the fold allows.
    const int rows = (groups.x + maxGroupsX - 1) / maxGroupsX;
    // With a limit of 65,535, a run of 131,071 groups needs 3 rows; rows of 43,691 give 131,073
    // groups, only 2 too many, where full rows would give 196,605. Rounding up never exceeds the
    // limit, since rows is at least groups.x / maxGroupsX.
    return {(groups.x + rows - 1) / rows, rows, 1};
}

glm::ivec3 ComputeHelper::GetThreadGroupSizes(const ComputeShader& compute, int kernelIndex) {
    std::uint32_t x = 0, y = 0, z = 0;
    compute.GetKernelThreadGroupSizes(kernelIndex, x, y, z);
    return {static_cast<int>(x), static_cast<int>(y), static_cast<int>(z)};
}

void ComputeHelper::Release(std::initializer_list<GpuBuffer*> buffers) {
    for (GpuBuffer* buffer : buffers) {
        if (buffer != nullptr)
            buffer->Release();
    }
}

void ComputeHelper::Release(std::initializer_list<RenderTexture*> textures) {
    for (RenderTexture* texture : textures) {
        if (texture != nullptr)
            texture->Release();
    }
}

void ComputeHelper::CreateRenderTexture(std::unique_ptr<RenderTexture>& texture, int width, int height) {
    CreateRenderTexture(texture, width, height, defaultFilterMode, defaultGraphicsFormat, "Unnamed");
}

void ComputeHelper::CreateRenderTexture(std::unique_ptr<RenderTexture>& texture, int width, int height,
                                        engine::FilterMode filterMode, engine::RenderTextureFormat format,
                                        std::string name) {
    // The filter mode is left out of the comparison because it is applied below on every call. A
    // texture object whose storage was released fails IsCreated and is replaced.
    const bool keep = texture != nullptr && texture->IsCreated() && texture->Width() == width &&
                      texture->Height() == height && texture->Format() == format;
    if (!keep) {
        // The old storage is released before the new texture is made. Replacing the object ends
        // the life of the old one, so a raw pointer or reference taken from the slot earlier must
        // be fetched again after a change of size or format.
        if (texture != nullptr)
            texture->Release();
        texture = std::make_unique<RenderTexture>(engine::RenderTextureDescriptor{.width = width,
                                                                                  .height = height,
                                                                                  .format = format,
                                                                                  .depthBufferBits = 0,
                                                                                  .enableRandomWrite = true});
        texture->Create();
    }
    texture->SetName(std::move(name));
    texture->SetWrapMode(engine::TextureWrapMode::Clamp);
    texture->SetFilterMode(filterMode);
}

void ComputeHelper::CreateRenderTexture3D(std::unique_ptr<RenderTexture>& texture, int size,
                                          std::string name) {
    const engine::RenderTextureFormat format = engine::RenderTextureFormat::RHalf;
    // Depth is compared as well as width and height, so a texture in the slot with the right width
    // and height but another depth is replaced.
    const bool keep = texture != nullptr && texture->IsCreated() && texture->Width() == size &&
                      texture->Height() == size && texture->VolumeDepth() == size &&
                      texture->Format() == format;
    if (!keep) {
        if (texture != nullptr)
            texture->Release();
        texture = std::make_unique<RenderTexture>(
            engine::RenderTextureDescriptor{.width = size,
                                            .height = size,
                                            .volumeDepth = size,
                                            .dimension = engine::TextureDimension::Tex3D,
                                            .format = format,
                                            .depthBufferBits = 0,
                                            .enableRandomWrite = true});
        texture->Create();
    }
    texture->SetWrapMode(engine::TextureWrapMode::Repeat);
    texture->SetFilterMode(engine::FilterMode::Bilinear);
    texture->SetName(std::move(name));
}

// Goes through Graphics::Blit, so it does not depend on any of the four utility shaders being
// loadable.
void ComputeHelper::CopyRenderTexture(engine::Texture& source, RenderTexture& target) {
    engine::Graphics::Blit(source, &target);
}

void ComputeHelper::CopyRenderTexture3D(engine::Texture& source, RenderTexture& target) {
    if (!LoadComputeShader(copy3DCompute, "Copy3D"))
        return;
    // The target's size sets both the shader's bounds and the number of work items; the source's
    // size is not consulted.
    const std::array<int, 3> dimensions{target.Width(), target.Height(), target.VolumeDepth()};
    copy3DCompute->SetInts("dimensions", dimensions);
    copy3DCompute->SetTexture(0, "Source", source);
    copy3DCompute->SetTexture(0, "Target", target);
    Dispatch(*copy3DCompute, dimensions[0], dimensions[1], dimensions[2], 0);
}

void ComputeHelper::SwizzleTexture(RenderTexture& texture, Channel x, Channel y, Channel z, Channel w) {
    if (!LoadComputeShader(swizzleTextureCompute, "Swizzle"))
        return;
    ComputeShader& cs = *swizzleTextureCompute;
    cs.SetInt("width", texture.Width());
    cs.SetInt("height", texture.Height());
    cs.SetTexture(0, "Source", texture);
    // Each output channel gets a mask with at most a single 1 in it, so the choice of channels
    // travels as plain vectors and one kernel serves every combination.
    cs.SetVector("x", ChannelToMask(x));
    cs.SetVector("y", ChannelToMask(y));
    cs.SetVector("z", ChannelToMask(z));
    cs.SetVector("w", ChannelToMask(w));
    Dispatch(cs, texture.Width(), texture.Height(), 1, 0);
}

void ComputeHelper::ClearRenderTexture(RenderTexture& source) {
    if (!LoadComputeShader(clearTextureCompute, "ClearTexture"))
        return;
    ComputeShader& cs = *clearTextureCompute;
    cs.SetInt("width", source.Width());
    cs.SetInt("height", source.Height());
    cs.SetTexture(0, "Source", source);
    Dispatch(cs, source.Width(), source.Height(), 1, 0);
}

// Works in two passes that share a small buffer: kernel 0 runs first over the whole texture with
// the range buffer bound, then kernel 1 runs over it with the same buffer. The order matters,
// because the second pass depends on the range left by the first.
void ComputeHelper::NormalizeRenderTexture(RenderTexture& source) {
    if (!LoadComputeShader(normalizeTextureCompute, "NormalizeTexture"))
        return;
    ComputeShader& cs = *normalizeTextureCompute;
    cs.SetInt("width", source.Width());
    cs.SetInt("height", source.Height());
    cs.SetTexture(0, "Source", source);
    cs.SetTexture(1, "Source", source);
    // The minimum starts at the largest 32-bit int, so any smaller value replaces it.
    const std::array<int32_t, 2> startRange{2147483647, 0};
    GpuBuffer minMaxBuffer =
        CreateAndSetBuffer<int32_t>(std::span<const int32_t>(startRange), cs, "minMaxBuffer", 0);
    // CreateAndSetBuffer bound the buffer to kernel 0 only; bindings are made per kernel, so
    // kernel 1 needs its own, as it does for the texture.
    cs.SetBuffer(1, "minMaxBuffer", minMaxBuffer);
    Dispatch(cs, source.Width(), source.Height(), 1, 0);
    Dispatch(cs, source.Width(), source.Height(), 1, 1);
    // The buffer is made anew on each call and must stay alive until both dispatches have been
    // issued.
    Release({&minMaxBuffer});
}

std::vector<float> ComputeHelper::PackFloats(std::span<const float> values) {
    std::vector<float> packed(values.size() * 4, 0.0f);
    for (size_t i = 0; i < values.size(); ++i)
        packed[i * 4] = values[i];
    return packed;
}

// `settings` is untyped here and must point to an object of the type that `type` describes; the
// template overload guarantees this by deriving both from T.
void ComputeHelper::SetParams(const engine::TypeInfo& type, const void* settings, ComputeShader& shader,
                              std::string_view variableNamePrefix, std::string_view variableNameSuffix) {
    std::string name;
    for (const engine::FieldInfo& field : type.Fields()) {
        // The parts are joined without a separator: prefix "blur", field "Size" and suffix "A"
        // give "blurSizeA". The one string is reused, so its storage carries over from field to
        // field.
        name.assign(variableNamePrefix).append(field.name).append(variableNameSuffix);
        const engine::FieldValue value = field.value ? field.value(settings) : engine::FieldValue{};
        // get_if matches the exact alternative and converts nothing, so a value held as any type
        // other than these six ends in the log branch.
        if (const auto* v4 = std::get_if<glm::vec4>(&value)) {
            shader.SetVector(name, *v4);
        } else if (const auto* v3 = std::get_if<glm::vec3>(&value)) {
            shader.SetVector(name, glm::vec4(*v3, 0.0f));
        } else if (const auto* v2 = std::get_if<glm::vec2>(&value)) {
            shader.SetVector(name, glm::vec4(*v2, 0.0f, 0.0f));
        } else if (const auto* i = std::get_if<int>(&value)) {
            shader.SetInt(name, *i);
        } else if (const auto* f = std::get_if<float>(&value)) {
            shader.SetFloat(name, *f);
        } else if (const auto* b = std::get_if<bool>(&value)) {
            shader.SetBool(name, *b);
        } else {
            engine::Log::Write("Type " + field.typeName + " not implemented");
        }
    }
}

// Because loading looks only at whether a slot is filled, the next utility call after this loads
// its shader again.
void ComputeHelper::ReleaseShaders() {
    normalizeTextureCompute.reset();
    clearTextureCompute.reset();
    swizzleTextureCompute.reset();
    copy3DCompute.reset();
}

// A dot product of the mask with a texel picks out one channel: Blue gives (0, 0, 1, 0), which
// selects b from (r, g, b, a). Zero and any value outside the enum take the default branch and
// select nothing.
glm::vec4 ComputeHelper::ChannelToMask(Channel channel) {
    switch (channel) {
        case Channel::Red:
            return {1, 0, 0, 0};
        case Channel::Green:
            return {0, 1, 0, 0};
        case Channel::Blue:
            return {0, 0, 1, 0};
        case Channel::Alpha:
            return {0, 0, 0, 1};
        default:
            return {0, 0, 0, 0};
    }
}

bool ComputeHelper::LoadComputeShader(std::optional<ComputeShader>& shader, std::string_view name) {
    if (shader.has_value())
        return true;
    // Only a ResourceError is turned into false; any other exception reaches the caller. A failure
    // is logged on each attempt, so a utility called every frame without its shader logs every
    // frame.
    try {
        shader = ComputeShader::Load(name);
    } catch (const engine::ResourceError& error) {
        // The slot stays empty, so the next use tries again (a store that gains the file later).
        engine::Log::Error(error.what());
        return false;
    }
    return true;
}

}  // namespace ComputeShaderUtility

}  // namespace game
