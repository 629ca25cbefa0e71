#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

namespace engine {

class GpuBuffer;
class RenderTexture;
class Texture;

/// A compute shader asset with numbered kernels (ComputeShaderSource describes the file), and the
/// parameters and bindings that its dispatches use.
///
/// Parameters (SetInt, SetFloat, SetVector, SetInts, SetBool) belong to the whole shader: at each
/// Dispatch they are applied to the dispatched kernel's uniform of the same name, if it has one.
/// Buffers and textures are bound per kernel, by name: a buffer to the shader storage block whose
/// block name it is (`layout(std430, binding = 0) buffer particles { Particle items[]; };`), a
/// texture to the image or sampler uniform of that name. Every block and image of a kernel needs its
/// own `binding`; loading checks that. A texture also goes to the uniforms named after it with an
/// underscore and a tag: GLSL ES 3.10 lets a kernel both read and write an image only in the r32
/// formats, so a kernel that works on an rgba image in place reads it through a `readonly` image
/// (or a sampler) "Source_in" and writes it through a `writeonly` one, "Source".
///
/// A copy shares the compiled programs and starts with the original's parameters and bindings, then
/// keeps its own: setting one on the copy never changes the original. A dispatch applies all of the
/// copy's values, so copies can take turns on the same programs.
///
/// Create, copy, dispatch and destroy with a GraphicsContext current; the programs go with the last
/// copy. Kernel indices out of range throw std::out_of_range.
class ComputeShader {
public:
    /// An empty shader, with no kernels.
    ComputeShader();
    ~ComputeShader();
    ComputeShader(const ComputeShader& other);
    ComputeShader& operator=(const ComputeShader& other);
    ComputeShader(ComputeShader&& other) noexcept;
    ComputeShader& operator=(ComputeShader&& other) noexcept;

    /// Loads "compute/<name>.comp" from the resource store and compiles each kernel. Throws
    /// ResourceError for a missing or refused name, ShaderError for a format or compile fault.
    static ComputeShader Load(std::string_view name);
    /// Compiles an asset's text; `name` labels messages.
    static ComputeShader FromSource(std::string_view text, std::string_view name);

    const std::string& Name() const;
    int KernelCount() const;
    const std::string& KernelName(int kernel) const;
    /// The index of the kernel declared with that name, or -1.
    int FindKernel(std::string_view name) const;
    bool HasKernel(std::string_view name) const { return FindKernel(name) >= 0; }
    /// The kernel's local_size as declared in its source.
    void GetKernelThreadGroupSizes(int kernel, std::uint32_t& x, std::uint32_t& y, std::uint32_t& z) const;
    /// The most thread groups one dispatch may have along `axis` (0 to 2): the driver's limit, at
    /// least 65,535 on GLES 3.1.
    int MaxThreadGroups(int axis) const;

    void SetInt(std::string_view name, int value);
    void SetFloat(std::string_view name, float value);
    /// Sets a vec4 uniform; a vec3 or vec2 uniform of that name takes the first components.
    void SetVector(std::string_view name, glm::vec4 value);
    /// Sets an int array uniform (as many elements as both have) or an ivec2/3/4 uniform.
    void SetInts(std::string_view name, std::span<const int> values);
    void SetBool(std::string_view name, bool value);

    /// Binds `buffer` to the kernel's storage block `name`; a name the kernel does not use is ignored.
    /// The GL buffer is taken as it is now: bind again after recreating the buffer. A structured buffer
    /// whose stride differs from the block's array stride is refused with an error in the log.
    void SetBuffer(int kernel, std::string_view name, const GpuBuffer& buffer);
    /// Binds a render texture to the kernel's image or sampler uniform `name` (and "name_tag" ones),
    /// making its storage if it has none yet. An image needs a texture made with random write
    /// enabled. The GL texture is taken as it is now: bind again after releasing and recreating it.
    void SetTexture(int kernel, std::string_view name, RenderTexture& texture);
    /// Binds any texture to sampler uniforms (a spawn map read with texelFetch or texture()).
    void SetTexture(int kernel, std::string_view name, Texture& texture);
    /// Binds a GL texture to the kernel's image or sampler uniform `name` (and "name_tag" ones). `glTarget`
    /// is GL_TEXTURE_2D or GL_TEXTURE_3D (and the like), `glInternalFormat` its sized format (GL_RGBA32F...),
    /// which an image uniform's format qualifier must match.
    void SetTexture(int kernel, std::string_view name, std::uint32_t glTexture, std::uint32_t glTarget,
                    std::uint32_t glInternalFormat);

    /// Runs the kernel over groupsX * groupsY * groupsZ thread groups, then issues the memory barriers
    /// that let later draws, indirect draws, buffer copies and texture reads see what it wrote (none
    /// where GpuCapabilities::ComputeCompletesInDispatch(): there it is seen already). A
    /// kernel is not run while a block its code uses, or one of its images or samplers, is not set;
    /// the log says which. Blocks that only the shared prelude declares may stay unset.
    void Dispatch(int kernel, int groupsX, int groupsY, int groupsZ);

private:
    struct Kernel;
    struct Program;
    struct Parameter;
    struct Binding;
    enum class ParameterKind;

    const Kernel& CheckKernel(int kernel, std::string_view operation) const;
    /// `writable`: the texture may be bound as an image.
    void BindTexture(int kernel, std::string_view name, std::uint32_t glTexture, std::uint32_t glTarget,
                     std::uint32_t glInternalFormat, bool writable);
    Parameter& SetParameter(std::string_view name, ParameterKind kind);
    void Apply(int kernel, const Parameter& parameter) const;

    std::shared_ptr<const Program> program_;
    std::vector<Parameter> parameters_;
    std::vector<std::vector<Binding>> buffers_;   // [kernel][storage block]
    std::vector<std::vector<Binding>> textures_;  // [kernel][image or sampler uniform]
};

}  // namespace engine
