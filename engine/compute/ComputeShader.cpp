/*
 * Turns compute shader text into one linked GL program per kernel and runs those kernels with
 * values, buffers and textures set by name. FromSource compiles each kernel and has Reflect read
 * its uniforms and storage blocks into tables; the Set methods then look names up in those tables
 * and only record what they are given. Dispatch checks that record and is the step that hands it
 * to GL. Copies of a shader share the compiled Program through a shared pointer, but each has its
 * own parameters and bindings, so a dispatch sets the whole state again. Loading needs a current
 * GL context, and the textures and used buffers of a kernel must be set before it is dispatched.
 */
#include "engine/compute/ComputeShader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <stdexcept>

#include "engine/compute/ComputeShaderSource.h"
#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/render/DriverCall.h"
#include "engine/render/Gles.h"
#include "engine/render/GpuBuffer.h"
#include "engine/render/GpuCapabilities.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/RenderStats.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ShaderError.h"
#include "engine/render/Texture.h"
#include "engine/services/ResourceStore.h"

namespace engine {

namespace {

// Image and Sampler uniforms are both set through SetTexture but reach GL differently: an image by
// its image unit, a sampler by a texture unit. Value uniforms are set as parameters.
enum class UniformRole { Value, Image, Sampler };

// One active uniform of a linked kernel, filled in by Reflect. Parameters and texture bindings
// refer to it by its index in Kernel::uniforms, so that vector must keep its order after loading.
struct UniformInfo {
    std::string name;  // without the "[0]" of arrays
    GLint location = -1;
    GLenum type = 0;
    // The array length, 1 for a uniform that is no array. Apply never sends more ints than this.
    GLint size = 1;
    UniformRole role = UniformRole::Value;
    GLenum textureTarget = 0;  // images and samplers
    GLint unit = 0;            // images: the shader's binding; samplers: the texture unit chosen at load
};

// One storage block of a linked kernel. Its index in Kernel::blocks is also the index of its entry
// in buffers_.
struct BlockInfo {
    std::string name;
    GLint binding = 0;
    /// The array stride of the block's unsized array, the element size of a structured buffer;
    /// 0 when the block has none.
    GLint elementStride = 0;
    /// The kernel's code names one of the block's members. Drivers keep every std430 block of the
    /// source active, so a block that the shared prelude declares shows in kernels that never touch
    /// it; only a block the kernel uses must be bound before a dispatch.
    bool used = true;
};

/// The texture target that an image or sampler uniform type reads, or 0 for a plain value.
GLenum TextureTargetOf(GLenum type, UniformRole& role) {
    // The role is written on every path. A type without a case here counts as a plain value, so
    // SetTexture would not find it and Dispatch would not ask for it; a new image or sampler type
    // needs its case.
    switch (type) {
        case GL_IMAGE_2D:
        case GL_INT_IMAGE_2D:
        case GL_UNSIGNED_INT_IMAGE_2D:
            role = UniformRole::Image;
            return GL_TEXTURE_2D;
        case GL_IMAGE_3D:
        case GL_INT_IMAGE_3D:
        case GL_UNSIGNED_INT_IMAGE_3D:
            role = UniformRole::Image;
            return GL_TEXTURE_3D;
        case GL_IMAGE_2D_ARRAY:
        case GL_INT_IMAGE_2D_ARRAY:
        case GL_UNSIGNED_INT_IMAGE_2D_ARRAY:
            role = UniformRole::Image;
            return GL_TEXTURE_2D_ARRAY;
        case GL_IMAGE_CUBE:
        case GL_INT_IMAGE_CUBE:
        case GL_UNSIGNED_INT_IMAGE_CUBE:
            role = UniformRole::Image;
            return GL_TEXTURE_CUBE_MAP;
        case GL_SAMPLER_2D:
        case GL_INT_SAMPLER_2D:
        case GL_UNSIGNED_INT_SAMPLER_2D:
        case GL_SAMPLER_2D_SHADOW:
            role = UniformRole::Sampler;
            return GL_TEXTURE_2D;
        case GL_SAMPLER_3D:
        case GL_INT_SAMPLER_3D:
        case GL_UNSIGNED_INT_SAMPLER_3D:
            role = UniformRole::Sampler;
            return GL_TEXTURE_3D;
        case GL_SAMPLER_2D_ARRAY:
        case GL_INT_SAMPLER_2D_ARRAY:
        case GL_UNSIGNED_INT_SAMPLER_2D_ARRAY:
        case GL_SAMPLER_2D_ARRAY_SHADOW:
            role = UniformRole::Sampler;
            return GL_TEXTURE_2D_ARRAY;
        case GL_SAMPLER_CUBE:
        case GL_INT_SAMPLER_CUBE:
        case GL_UNSIGNED_INT_SAMPLER_CUBE:
        case GL_SAMPLER_CUBE_SHADOW:
            role = UniformRole::Sampler;
            return GL_TEXTURE_CUBE_MAP;
        default:
            role = UniformRole::Value;
            return 0;
    }
}

bool IsIdentifierChar(char c) {
    // The cast matters: isalnum is undefined for a negative char, which a byte above 127 is where
    // char is signed.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

/// How often `identifier` appears in `source` as a whole word.
int Occurrences(std::string_view source, std::string_view identifier) {
    int count = 0;
    for (size_t at = source.find(identifier); at != std::string_view::npos;
         at = source.find(identifier, at + 1)) {
        // Both neighbours must be no identifier characters. For "mass" in "massScale mass", the
        // match at 0 fails because 'S' follows, the one at 10 counts, and the result is 1.
        // Comments in the text are searched like code.
        const size_t end = at + identifier.size();
        if ((at == 0 || !IsIdentifierChar(source[at - 1])) &&
            (end == source.size() || !IsIdentifierChar(source[end]))) {
            ++count;
        }
    }
    return count;
}

/// "particleData[0].px" and "Block.particleData[0]" both name the member "particleData".
std::string_view TopLevelMember(std::string_view variable, std::string_view blockName) {
    // The prefix goes only when a '.' follows the block name, so a member "BlockSize" of a block
    // "Block" stays whole. The size test comes first and keeps the index in range.
    if (variable.size() > blockName.size() && variable.substr(0, blockName.size()) == blockName &&
        variable[blockName.size()] == '.') {
        variable.remove_prefix(blockName.size() + 1);
    }
    return variable.substr(0, variable.find_first_of("[."));
}

/// The uniform `uniform` takes the texture set as `name`: it is `name`, or `name` followed by an
/// underscore and a tag ("Source_in").
bool NamesTexture(std::string_view uniform, std::string_view name) {
    // A shorter uniform name is no danger, since substr clamps its length and the comparison fails
    // before the index is used. "Source" matches "Source_in" and "Source_out" but not "SourceMip",
    // so one name can match several uniforms.
    return uniform.substr(0, name.size()) == name &&
           (uniform.size() == name.size() || uniform[name.size()] == '_');
}

std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // GL's length includes the terminating null and is 0 when there is no log. At least one zero
    // byte is allocated, so the string can be measured up to its first null below, even if GL
    // writes nothing.
    std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
    if (isProgram) {
        glGetProgramInfoLog(object, length, nullptr, log.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, log.data());
    }
    log.resize(std::char_traits<char>::length(log.c_str()));
    return log;
}

std::string ResourceName(GLuint program, GLenum interface, GLuint index) {
    GLint length = 0;
    // The query takes a pointer to a list of properties, so the constant needs a variable whose
    // address can be passed.
    const GLenum property = GL_NAME_LENGTH;
    glGetProgramResourceiv(program, interface, index, 1, &property, 1, nullptr, &length);
    std::string name(static_cast<size_t>(std::max(length, 1)), '\0');
    glGetProgramResourceName(program, interface, index, length, nullptr, name.data());
    name.resize(std::char_traits<char>::length(name.c_str()));
    return name;
}

}  // namespace

// The order matters: SetParameter indexes its kindNames array with these values. A new kind also
// needs a case in accepts and in Apply.
enum class ComputeShader::ParameterKind { Int, Float, Vector, Ints, Bool };

// What loading learned about one kernel. Nothing but refusedSize changes afterwards, which lets
// copies of the shader share it.
struct ComputeShader::Kernel {
    std::string name;
    GLuint program = 0;
    std::array<std::uint32_t, 3> groupSize{1, 1, 1};
    std::vector<UniformInfo> uniforms;  // plain values first, then textures (see textureBase)
    // The index of the first texture in uniforms. With three plain values and two textures it is
    // 3, and slot 1 of the kernel's entry in textures_ belongs to uniforms[4].
    size_t textureBase = 0;
    std::vector<BlockInfo> blocks;
    // The bits passed to glMemoryBarrier after each dispatch; 0 means that no barrier is issued.
    GLbitfield barriers = 0;
    // A dispatch refused for its size says so once, not in every frame that repeats it.
    mutable bool refusedSize = false;
};

// Owns the GL programs of all kernels and deletes them when the last shader that shares it goes.
struct ComputeShader::Program {
    std::string name;
    std::vector<Kernel> kernels;
    std::array<GLint, 3> maxGroups{0, 0, 0};
    // The context the programs belong to: a shader kept past its context (a static one at exit) has
    // nothing left to delete, and must not call GL without a context.
    std::uint32_t generation = GraphicsContext::Generation();

    // Declaring the copy constructor below removes the implicit default constructor, so it is
    // asked for here.
    Program() = default;
    // A copy would hold the same GL names, and both destructors would delete them.
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program() {
        if (!GraphicsContext::IsLive(generation))
            return;
        for (const Kernel& kernel : kernels) {
            // The name is still 0 in a kernel whose compilation threw: FromSource adds the kernel
            // first and compiles it second. The kernels built before it are deleted here as the
            // exception unwinds.
            if (kernel.program != 0) {
                glDeleteProgram(kernel.program);
                RenderStats::GlObjectDeleted();
            }
        }
    }
};

// A value set by name, kept until a dispatch applies it. The kind tells which of the value fields
// counts.
struct ComputeShader::Parameter {
    std::string name;
    ParameterKind kind = ParameterKind::Int;
    // Holds the value for both Int and Bool; a Bool is stored as 0 or 1.
    int intValue = 0;
    float floatValue = 0.0f;
    glm::vec4 vector{0.0f};
    std::vector<int> ints;
    /// Per kernel: the index of the uniform it sets, or -1 when the kernel has none or it has a type
    /// that the parameter's kind cannot set (reported once, when the kind is set).
    std::vector<int> uniformOfKernel;
};

// What is bound to one block or texture slot. A name of 0 means not set. Only the GL name is kept,
// without ownership, so the buffer or texture must still exist at the dispatch, and one whose GL
// name changes must be set again.
struct ComputeShader::Binding {
    GLuint name = 0;
    GLenum internalFormat = 0;  // textures bound to images
};

namespace {

// Returns a linked program that the caller must delete, or throws ShaderError with the driver's
// log after deleting what it created.
GLuint CompileKernel(const ComputeShaderSource::Kernel& source, std::string_view assetName) {
    const DriverCall call;
    const GLuint shader = glCreateShader(GL_COMPUTE_SHADER);
    const GLchar* text = source.source.c_str();
    // The null length array tells GL that the text ends at its null character, which c_str
    // provides.
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE) {
        // The log belongs to the shader object, so it is copied before the shader is deleted.
        std::string log = InfoLog(shader, false);
        glDeleteShader(shader);
        throw ShaderError(std::string(assetName) + ", kernel " + source.name + ": does not compile:\n" + log);
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, shader);
    glLinkProgram(program);
    glDeleteShader(shader);  // stays alive while attached; goes with the program
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        std::string log = InfoLog(program, true);
        glDeleteProgram(program);
        throw ShaderError(std::string(assetName) + ", kernel " + source.name + ": does not link:\n" + log);
    }
    // Counted only on success, so that each count is matched by the one in the destructor of
    // Program.
    RenderStats::GlObjectCreated();
    return program;
}

/// Reads what a linked kernel uses. Throws when two blocks or two images share a binding: both
/// would read the same GL binding point, which GLSL's default binding of 0 makes an easy mistake.
void Reflect(std::vector<UniformInfo>& uniforms, size_t& textureBase, std::vector<BlockInfo>& blocks,
             GLuint program, std::string_view source, const std::string& where) {
    // Both vectors are expected to be empty on entry. Textures are gathered apart and appended at
    // the end, which gives the order that textureBase describes.
    GLint count = 0;
    glGetProgramInterfaceiv(program, GL_UNIFORM, GL_ACTIVE_RESOURCES, &count);
    std::vector<UniformInfo> textures;
    for (GLint i = 0; i < count; ++i) {
        // The results come back in the order of this list, so values[0] is the type, values[1] the
        // array size and values[2] the location.
        const std::array<GLenum, 3> properties{GL_TYPE, GL_ARRAY_SIZE, GL_LOCATION};
        std::array<GLint, 3> values{};
        glGetProgramResourceiv(program, GL_UNIFORM, static_cast<GLuint>(i), 3, properties.data(), 3, nullptr,
                               values.data());
        if (values[2] < 0)
            continue;  // a member of a uniform block
        UniformInfo info;
        info.name = ResourceName(program, GL_UNIFORM, static_cast<GLuint>(i));
        // GL names an array by its first element. "weights[0]" is cut to "weights", the name that
        // callers set it by.
        if (info.name.size() > 3 && info.name.ends_with("[0]"))
            info.name.resize(info.name.size() - 3);
        info.type = static_cast<GLenum>(values[0]);
        info.size = values[1];
        info.location = values[2];
        info.textureTarget = TextureTargetOf(info.type, info.role);
        if (info.role == UniformRole::Image) {
            // The value of an image uniform is its image unit, which comes from layout(binding =
            // N) in the shader and is 0 without one. GLES does not let glUniform1i change it, so
            // it is read and used as it is.
            glGetUniformiv(program, info.location, &info.unit);
        }
        (info.role == UniformRole::Value ? uniforms : textures).push_back(std::move(info));
    }
    GLint nextSamplerUnit = 0;
    // glUniform1i writes to the current program, so this one must be current while the sampler
    // units are set.
    glUseProgram(program);
    for (UniformInfo& texture : textures) {
        if (texture.role != UniformRole::Sampler)
            continue;
        // Samplers are numbered 0, 1, 2 in the order GL lists them. Image units are a separate set
        // of binding points, so an image and a sampler may have the same number.
        texture.unit = nextSamplerUnit++;
        glUniform1i(texture.location, texture.unit);
    }
    glUseProgram(0);
    for (size_t a = 0; a < textures.size(); ++a) {
        // Starting at a + 1 compares each pair once. Two images without a layout binding both
        // report unit 0 and are refused here.
        for (size_t b = a + 1; b < textures.size(); ++b) {
            if (textures[a].role == UniformRole::Image && textures[b].role == UniformRole::Image &&
                textures[a].unit == textures[b].unit) {
                throw ShaderError(where + ": images " + textures[a].name + " and " + textures[b].name +
                                  " share binding " + std::to_string(textures[a].unit) +
                                  "; give each its own layout(binding = N)");
            }
        }
    }
    // Must be taken before the textures are appended, while the vector still holds only plain
    // values.
    textureBase = uniforms.size();
    uniforms.insert(uniforms.end(), std::make_move_iterator(textures.begin()),
                    std::make_move_iterator(textures.end()));

    glGetProgramInterfaceiv(program, GL_SHADER_STORAGE_BLOCK, GL_ACTIVE_RESOURCES, &count);
    for (GLint i = 0; i < count; ++i) {
        BlockInfo block;
        block.name = ResourceName(program, GL_SHADER_STORAGE_BLOCK, static_cast<GLuint>(i));
        const std::array<GLenum, 2> properties{GL_BUFFER_BINDING, GL_NUM_ACTIVE_VARIABLES};
        std::array<GLint, 2> values{};
        glGetProgramResourceiv(program, GL_SHADER_STORAGE_BLOCK, static_cast<GLuint>(i), 2, properties.data(),
                               2, nullptr, values.data());
        block.binding = values[0];
        // The first query gave the number of variables; the second needs room for exactly that
        // many indices.
        std::vector<GLint> variables(static_cast<size_t>(values[1]));
        const GLenum activeVariables = GL_ACTIVE_VARIABLES;
        glGetProgramResourceiv(program, GL_SHADER_STORAGE_BLOCK, static_cast<GLuint>(i), 1, &activeVariables,
                               values[1], nullptr, variables.data());
        // Replaces the default of true: the block has to prove its use through one of its members.
        block.used = false;
        for (GLint variable : variables) {
            const std::array<GLenum, 2> arrayProperties{GL_TOP_LEVEL_ARRAY_SIZE, GL_TOP_LEVEL_ARRAY_STRIDE};
            std::array<GLint, 2> array{};
            glGetProgramResourceiv(program, GL_BUFFER_VARIABLE, static_cast<GLuint>(variable), 2,
                                   arrayProperties.data(), 2, nullptr, array.data());
            // GL reports a top-level size of 0 only for an unsized array. If its elements are
            // structs, each of their members is listed separately with the same stride, so setting
            // it again changes nothing.
            if (array[0] == 0)
                block.elementStride = array[1];  // the unsized array
            // Used: named again after its declaration. Erring towards used only asks for a binding.
            const std::string name = ResourceName(program, GL_BUFFER_VARIABLE, static_cast<GLuint>(variable));
            // The declaration is the first occurrence. With "float heat[];" and "heat[i] = 0.0;"
            // the count is 2 and the block is used; with the declaration alone it is 1.
            if (Occurrences(source, TopLevelMember(name, block.name)) > 1)
                block.used = true;
        }
        // Unused blocks are compared too, since Dispatch binds something, if only 0, at the
        // binding of each block.
        for (const BlockInfo& other : blocks) {
            if (other.binding == block.binding) {
                throw ShaderError(where + ": buffers " + other.name + " and " + block.name +
                                  " share binding " + std::to_string(block.binding) +
                                  "; give each its own layout(binding = N)");
            }
        }
        blocks.push_back(std::move(block));
    }
}

}  // namespace

// These members are defined here because Program, Parameter and Binding are complete types only in
// this file, and destroying or copying containers of them needs the full types.
ComputeShader::ComputeShader() = default;
ComputeShader::~ComputeShader() = default;
// A copy shares the compiled programs but gets its own parameters and bindings, so setting a value
// on one does not change the other.
ComputeShader::ComputeShader(const ComputeShader& other) = default;
ComputeShader& ComputeShader::operator=(const ComputeShader& other) = default;
ComputeShader::ComputeShader(ComputeShader&& other) noexcept = default;
ComputeShader& ComputeShader::operator=(ComputeShader&& other) noexcept = default;

// The name "blur" reads "compute/blur.comp", and that path becomes the shader's Name() and appears
// in its error messages.
ComputeShader ComputeShader::Load(std::string_view name) {
    const std::string asset = "compute/" + std::string(name) + ".comp";
    return FromSource(ResourceStore::ReadText(asset), asset);
}

// Needs a current GL context. A kernel that fails to compile, link or pass Reflect throws
// ShaderError, and no shader is returned even if its other kernels were fine.
ComputeShader ComputeShader::FromSource(std::string_view text, std::string_view name) {
    const ComputeShaderSource source = ComputeShaderSource::Parse(text, name);
    auto program = std::make_shared<Program>();
    program->name = std::string(name);
    for (int axis = 0; axis < 3; ++axis) {
        // The limit is separate for each axis, hence the indexed query with 0, 1 and 2 for x, y
        // and z.
        glGetIntegeri_v(GL_MAX_COMPUTE_WORK_GROUP_COUNT, static_cast<GLuint>(axis),
                        &program->maxGroups[axis]);
    }
    for (const ComputeShaderSource::Kernel& kernelSource : source.Kernels()) {
        // The kernel joins the Program before it is compiled, so its GL program has an owner as
        // soon as it exists. The reference lasts only for this iteration, as the next emplace_back
        // may move the kernels.
        Kernel& kernel = program->kernels.emplace_back();
        kernel.name = kernelSource.name;
        kernel.program = CompileKernel(kernelSource, name);
        std::array<GLint, 3> size{};
        glGetProgramiv(kernel.program, GL_COMPUTE_WORK_GROUP_SIZE, size.data());
        for (size_t axis = 0; axis < 3; ++axis)
            kernel.groupSize[axis] = static_cast<std::uint32_t>(size[axis]);
        Reflect(kernel.uniforms, kernel.textureBase, kernel.blocks, kernel.program, kernelSource.source,
                std::string(name) + ", kernel " + kernel.name);
        if (std::any_of(kernel.blocks.begin(), kernel.blocks.end(),
                        [](const BlockInfo& b) { return b.used; })) {
            // Kernels write storage buffers that later become vertex data, indirect arguments, copy
            // sources or the next kernel's input.
            kernel.barriers |= GL_SHADER_STORAGE_BARRIER_BIT | GL_VERTEX_ATTRIB_ARRAY_BARRIER_BIT |
                               GL_ELEMENT_ARRAY_BARRIER_BIT | GL_COMMAND_BARRIER_BIT |
                               GL_BUFFER_UPDATE_BARRIER_BIT | GL_UNIFORM_BARRIER_BIT |
                               GL_PIXEL_BUFFER_BARRIER_BIT;
        }
        // True when the kernel has at least one image or sampler, because textures fill the
        // uniforms from textureBase on.
        if (kernel.textureBase < kernel.uniforms.size()) {
            kernel.barriers |= GL_SHADER_IMAGE_ACCESS_BARRIER_BIT | GL_TEXTURE_FETCH_BARRIER_BIT |
                               GL_TEXTURE_UPDATE_BARRIER_BIT | GL_FRAMEBUFFER_BARRIER_BIT;
        }
    }

    // Where a dispatch is done when it returns, its barrier would only wait for the draws queued so far.
    if (GpuCapabilities::ComputeCompletesInDispatch()) {
        for (Kernel& kernel : program->kernels)
            kernel.barriers = 0;
    }

    ComputeShader shader;
    shader.program_ = std::move(program);
    // Each kernel gets one empty binding per block and one per texture. Dispatch relies on these
    // sizes, and the Set methods only fill the entries.
    for (const Kernel& kernel : shader.program_->kernels) {
        shader.buffers_.emplace_back(kernel.blocks.size());
        shader.textures_.emplace_back(kernel.uniforms.size() - kernel.textureBase);
    }
    return shader;
}

const std::string& ComputeShader::Name() const {
    // A shader without a program still has to return a reference, so it refers to this string,
    // which outlives every call.
    static const std::string empty;
    return program_ ? program_->name : empty;
}

int ComputeShader::KernelCount() const {
    return program_ ? static_cast<int>(program_->kernels.size()) : 0;
}

const ComputeShader::Kernel& ComputeShader::CheckKernel(int kernel, std::string_view operation) const {
    // A shader without a program has 0 kernels, so every index throws here before program_ is
    // read. The index of -1 from FindKernel throws as well.
    if (kernel < 0 || kernel >= KernelCount()) {
        throw std::out_of_range(std::string(operation) + ": kernel " + std::to_string(kernel) +
                                " of compute shader \"" + Name() + "\", which has " +
                                std::to_string(KernelCount()));
    }
    return program_->kernels[static_cast<size_t>(kernel)];
}

const std::string& ComputeShader::KernelName(int kernel) const {
    return CheckKernel(kernel, "KernelName").name;
}

int ComputeShader::FindKernel(std::string_view name) const {
    // The first kernel with the name wins. An unknown name gives -1 instead of an exception, so a
    // caller can test for an optional kernel.
    for (int i = 0; i < KernelCount(); ++i) {
        if (program_->kernels[static_cast<size_t>(i)].name == name)
            return i;
    }
    return -1;
}

int ComputeShader::MaxThreadGroups(int axis) const {
    // Unlike a bad kernel index, a bad axis does not throw; it gives 0, as does a shader without a
    // program.
    if (program_ == nullptr || axis < 0 || axis > 2)
        return 0;
    return program_->maxGroups[static_cast<size_t>(axis)];
}

void ComputeShader::GetKernelThreadGroupSizes(int kernel, std::uint32_t& x, std::uint32_t& y,
                                              std::uint32_t& z) const {
    const Kernel& info = CheckKernel(kernel, "GetKernelThreadGroupSizes");
    x = info.groupSize[0];
    y = info.groupSize[1];
    z = info.groupSize[2];
}

// Finds or adds the parameter and returns it for the caller to store the value in. Uniform names
// are matched only when the parameter is new or changes its kind, so setting it every frame costs
// one search of parameters_.
ComputeShader::Parameter& ComputeShader::SetParameter(std::string_view name, ParameterKind kind) {
    auto found = std::find_if(parameters_.begin(), parameters_.end(),
                              [name](const Parameter& parameter) { return parameter.name == name; });
    // Kept as a flag because adding a parameter below invalidates the iterator.
    const bool isNew = found == parameters_.end();
    if (!isNew && found->kind == kind)
        return *found;  // the steady state: nothing to resolve

    // The uniforms that each kind sets; Apply sets them.
    const auto accepts = [kind](const UniformInfo& uniform) {
        // This has to agree with Apply, which picks the glUniform call from the kind and type and
        // does not check them again. A type let in here without a branch there would get the wrong
        // call, and GL would reject it.
        const GLenum type = uniform.type;
        const bool single = uniform.size == 1;
        switch (kind) {
            case ParameterKind::Int:
            case ParameterKind::Bool:
                return single && (type == GL_INT || type == GL_BOOL || type == GL_UNSIGNED_INT);
            case ParameterKind::Float:
                return single && type == GL_FLOAT;
            case ParameterKind::Vector:
                return single && (type == GL_FLOAT_VEC4 || type == GL_FLOAT_VEC3 || type == GL_FLOAT_VEC2);
            case ParameterKind::Ints:
                // Plain ints may be an array of any length, but int vectors must be single: Apply
                // sends exactly one vector.
                return type == GL_INT ||
                       (single && (type == GL_INT_VEC2 || type == GL_INT_VEC3 || type == GL_INT_VEC4));
        }
        return false;
    };
    Parameter& parameter = isNew ? parameters_.emplace_back() : *found;
    if (isNew)
        parameter.name = std::string(name);
    parameter.kind = kind;
    // Clears the indices found for an earlier kind, so a uniform that no longer accepts the
    // parameter is left alone.
    parameter.uniformOfKernel.assign(static_cast<size_t>(KernelCount()), -1);
    for (int k = 0; k < KernelCount(); ++k) {
        const Kernel& kernel = program_->kernels[static_cast<size_t>(k)];
        // Only plain values are searched. A name that no kernel has is kept without an error, and
        // Apply skips it.
        for (size_t u = 0; u < kernel.textureBase; ++u) {
            const UniformInfo& uniform = kernel.uniforms[u];
            if (uniform.name != name)
                continue;
            if (accepts(uniform)) {
                parameter.uniformOfKernel[static_cast<size_t>(k)] = static_cast<int>(u);
            } else {
                // In the order of ParameterKind, whose value is the index.
                static constexpr std::array<const char*, 5> kindNames{"an int", "a float", "a vector",
                                                                      "an int array", "a bool"};
                Log::Error("compute shader \"" + Name() + "\", kernel " + kernel.name + ": uniform " +
                           uniform.name + " cannot be set as " + kindNames[static_cast<size_t>(kind)]);
            }
        }
    }
    return parameter;
}

void ComputeShader::SetInt(std::string_view name, int value) {
    SetParameter(name, ParameterKind::Int).intValue = value;
}

void ComputeShader::SetFloat(std::string_view name, float value) {
    SetParameter(name, ParameterKind::Float).floatValue = value;
}

void ComputeShader::SetVector(std::string_view name, glm::vec4 value) {
    SetParameter(name, ParameterKind::Vector).vector = value;
}

// The values are copied, so the span need not outlive the call.
void ComputeShader::SetInts(std::string_view name, std::span<const int> values) {
    // assign reuses the vector's storage once it has held as many values.
    SetParameter(name, ParameterKind::Ints).ints.assign(values.begin(), values.end());
}

void ComputeShader::SetBool(std::string_view name, bool value) {
    SetParameter(name, ParameterKind::Bool).intValue = value ? 1 : 0;
}

void ComputeShader::SetBuffer(int kernel, std::string_view name, const GpuBuffer& buffer) {
    const Kernel& info = CheckKernel(kernel, "SetBuffer");
    // A block that the kernel does not have is passed over without an error. The driver may drop
    // one, so the same calls can serve kernels that use different buffers.
    for (size_t b = 0; b < info.blocks.size(); ++b) {
        const BlockInfo& block = info.blocks[b];
        if (block.name != name)
            continue;
        // A refused buffer, here or in the stride check below, leaves the earlier binding of the
        // block in place.
        if (!buffer.IsValid()) {
            Log::Error("compute shader \"" + Name() + "\", kernel " + info.name + ": buffer " + block.name +
                       " set to a released GPU buffer");
            return;
        }
        // Compared only where both sides have an element size. For a lone vec3 the shader steps 16
        // bytes and a tightly packed buffer 12, so from element 1 on the shader would read the
        // wrong bytes.
        if (buffer.GetKind() == GpuBuffer::Kind::Structured && block.elementStride != 0 &&
            block.elementStride != buffer.Stride()) {
            // The usual cause: a vec3 member, which std430 pads to 16 bytes.
            Log::Error("compute shader \"" + Name() + "\", kernel " + info.name + ": buffer " + block.name +
                       " has " + std::to_string(block.elementStride) +
                       "-byte elements in the shader but a stride of " + std::to_string(buffer.Stride()) +
                       " bytes; not bound");
            return;
        }
        buffers_[static_cast<size_t>(kernel)][b].name = buffer.GlName();
        buffer.MayBeWrittenOnTheGpu();
        return;
    }
}

void ComputeShader::SetTexture(int kernel, std::string_view name, RenderTexture& texture) {
    // Checked again in BindTexture, but doing it here makes a bad index throw before the texture
    // is asked for anything.
    CheckKernel(kernel, "SetTexture");
    // Fetched in a statement of its own because C++ does not fix the order in which arguments are
    // evaluated; this way the name is read before the target and format.
    const std::uint32_t glName = texture.GlName();
    BindTexture(kernel, name, glName, texture.GlTarget(), texture.GlInternalFormat(),
                texture.EnableRandomWrite());
}

void ComputeShader::SetTexture(int kernel, std::string_view name, Texture& texture) {
    CheckKernel(kernel, "SetTexture");
    const std::uint32_t glName = texture.GlName();
    // Passing false for writable limits a Texture to sampler uniforms. They do not use the
    // internal format, so 0 will do.
    BindTexture(kernel, name, glName, texture.GlTarget(), 0, false);
}

void ComputeShader::SetTexture(int kernel, std::string_view name, std::uint32_t glTexture,
                               std::uint32_t glTarget, std::uint32_t glInternalFormat) {
    // Nothing is known about a raw GL name, so it passes as writable. The caller must give a
    // target and, for images, an internal format that fit the texture.
    BindTexture(kernel, name, glTexture, glTarget, glInternalFormat, true);
}

void ComputeShader::BindTexture(int kernel, std::string_view name, std::uint32_t glTexture,
                                std::uint32_t glTarget, std::uint32_t glInternalFormat, bool writable) {
    const Kernel& info = CheckKernel(kernel, "SetTexture");
    // There is no return after a match: each uniform that the name fits is handled by itself, so
    // "Source" can bind "Source_in" even if "Source_out" refuses the texture. A refusal keeps the
    // earlier binding.
    for (size_t u = info.textureBase; u < info.uniforms.size(); ++u) {
        const UniformInfo& uniform = info.uniforms[u];
        if (!NamesTexture(uniform.name, name))
            continue;
        const auto refuse = [&](const char* why) {
            Log::Error("compute shader \"" + Name() + "\", kernel " + info.name + ": texture " +
                       uniform.name + why);
        };
        if (glTexture == 0) {
            refuse(" set to a texture without GPU storage; not bound");
        } else if (uniform.textureTarget != glTarget) {
            refuse(" is of another dimension than the texture given; not bound");
        } else if (uniform.role == UniformRole::Image && !writable) {
            refuse(" is an image, which needs a render texture with random write enabled; not bound");
        } else {
            // textures_ counts from the first texture: with textureBase 3, uniform 4 goes to slot
            // 1.
            Binding& binding = textures_[static_cast<size_t>(kernel)][u - info.textureBase];
            binding.name = glTexture;
            binding.internalFormat = glInternalFormat;
        }
    }
}

void ComputeShader::Apply(int kernel, const Parameter& parameter) const {
    // Needs the kernel's program to be current, since glUniform acts on the current program;
    // Dispatch sees to that.
    const int index = parameter.uniformOfKernel[static_cast<size_t>(kernel)];
    if (index < 0)
        return;
    const UniformInfo& uniform =
        program_->kernels[static_cast<size_t>(kernel)].uniforms[static_cast<size_t>(index)];
    switch (parameter.kind) {
        case ParameterKind::Int:
        case ParameterKind::Bool:
            // GL rejects glUniform1i for an unsigned uniform. The cast wraps negative values, so
            // -1 arrives as 4294967295.
            if (uniform.type == GL_UNSIGNED_INT) {
                glUniform1ui(uniform.location, static_cast<GLuint>(parameter.intValue));
            } else {
                glUniform1i(uniform.location, parameter.intValue);
            }
            break;
        case ParameterKind::Float:
            glUniform1f(uniform.location, parameter.floatValue);
            break;
        case ParameterKind::Vector:
            if (uniform.type == GL_FLOAT_VEC4) {
                glUniform4f(uniform.location, parameter.vector.x, parameter.vector.y, parameter.vector.z,
                            parameter.vector.w);
            } else if (uniform.type == GL_FLOAT_VEC3) {
                glUniform3f(uniform.location, parameter.vector.x, parameter.vector.y, parameter.vector.z);
            } else {
                glUniform2f(uniform.location, parameter.vector.x, parameter.vector.y);
            }
            break;
        case ParameterKind::Ints:
            if (uniform.type == GL_INT) {
                // With six values for an int[4], four are sent, as is right for the array's
                // length. With two, elements 2 and 3 keep what an earlier dispatch of this program
                // gave them, possibly through a copy of the shader.
                const GLsizei count = std::min(uniform.size, static_cast<GLsizei>(parameter.ints.size()));
                if (count > 0)
                    glUniform1iv(uniform.location, count, parameter.ints.data());
            } else {
                // Missing components become 0 and those past the fourth are dropped: {5, 6} sets
                // an ivec3 to (5, 6, 0).
                std::array<GLint, 4> padded{};
                std::copy_n(parameter.ints.begin(), std::min<size_t>(4, parameter.ints.size()),
                            padded.begin());
                if (uniform.type == GL_INT_VEC2) {
                    glUniform2iv(uniform.location, 1, padded.data());
                } else if (uniform.type == GL_INT_VEC3) {
                    glUniform3iv(uniform.location, 1, padded.data());
                } else {
                    glUniform4iv(uniform.location, 1, padded.data());
                }
            }
            break;
    }
}

void ComputeShader::Dispatch(int kernel, int groupsX, int groupsY, int groupsZ) {
    const Kernel& info = CheckKernel(kernel, "Dispatch");
    const std::array<int, 3> groups{groupsX, groupsY, groupsZ};
    // The checks come before any GL call, so a refused dispatch leaves the GL state as it was.
    // Negative counts must stop here because the cast to GLuint below would turn them into huge
    // ones.
    for (size_t axis = 0; axis < 3; ++axis) {
        if (groups[axis] < 0 || groups[axis] > program_->maxGroups[axis]) {
            if (!info.refusedSize) {
                // The flag sits in the shared Program, so one report covers all copies of the
                // shader and any later refused size of this kernel.
                info.refusedSize = true;
                Log::Error("compute shader \"" + Name() + "\", kernel " + info.name + ": cannot dispatch " +
                           std::to_string(groupsX) + " x " + std::to_string(groupsY) + " x " +
                           std::to_string(groupsZ) + " thread groups");
            }
            return;
        }
    }
    const std::vector<Binding>& buffers = buffers_[static_cast<size_t>(kernel)];
    const std::vector<Binding>& textures = textures_[static_cast<size_t>(kernel)];
    ENGINE_ASSERT(buffers.size() == info.blocks.size(), "a kernel has one buffer binding per storage block");
    ENGINE_ASSERT(info.textureBase + textures.size() <= info.uniforms.size(),
                  "a kernel's textures are uniforms of it");
    // A block that is not used may stay unset. A missing buffer or texture is reported at every
    // attempt, unlike a refused size.
    for (size_t b = 0; b < buffers.size(); ++b) {
        if (buffers[b].name == 0 && info.blocks[b].used) {
            Log::Error("compute shader \"" + Name() + "\", kernel " + info.name + ": buffer " +
                       info.blocks[b].name + " is not set; not dispatched");
            return;
        }
    }
    for (size_t t = 0; t < textures.size(); ++t) {
        if (textures[t].name == 0) {
            Log::Error("compute shader \"" + Name() + "\", kernel " + info.name + ": texture " +
                       info.uniforms[info.textureBase + t].name + " is not set; not dispatched");
            return;
        }
    }
    // No groups means no work. The test follows the binding checks, so a forgotten buffer is
    // reported even when the count happens to be 0.
    if (groupsX == 0 || groupsY == 0 || groupsZ == 0)
        return;

    // Must come before Apply, whose glUniform calls act on the current program.
    glUseProgram(info.program);
    // Every parameter is applied each time: copies share the program and its uniform state.
    for (const Parameter& parameter : parameters_)
        Apply(kernel, parameter);
    // An unused block gets no buffer rather than whatever an earlier dispatch left at its binding.
    for (size_t b = 0; b < buffers.size(); ++b) {
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, static_cast<GLuint>(info.blocks[b].binding),
                         buffers[b].name);
    }
    for (size_t t = 0; t < textures.size(); ++t) {
        const UniformInfo& uniform = info.uniforms[info.textureBase + t];
        if (uniform.role == UniformRole::Image) {
            // A 3D, array or cube image is bound with all its layers, since the shader addresses
            // them by coordinate. A 2D image has just one, so layer 0 is bound.
            const GLboolean layered = uniform.textureTarget == GL_TEXTURE_2D ? GL_FALSE : GL_TRUE;
            // Binds mip level 0 for reading and writing, whichever of the two the shader does.
            glBindImageTexture(static_cast<GLuint>(uniform.unit), textures[t].name, 0, layered, 0,
                               GL_READ_WRITE, textures[t].internalFormat);
        } else {
            // The unit is the one that Reflect stored in the sampler uniform, so the two must not
            // be numbered separately.
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(uniform.unit));
            glBindTexture(uniform.textureTarget, textures[t].name);
            glActiveTexture(GL_TEXTURE0);  // the default unit, as other pieces leave it
        }
    }
    const DriverCall call;
    glDispatchCompute(static_cast<GLuint>(groupsX), static_cast<GLuint>(groupsY),
                      static_cast<GLuint>(groupsZ));
    // Issued after the dispatch, so that the commands that follow see what the kernel wrote.
    if (info.barriers != 0)
        glMemoryBarrier(info.barriers);
    // Dispatches that were refused or had no groups returned earlier and are not counted.
    RenderStats::CountDispatch();
}

}  // namespace engine
