/*
 * Compiles and links a vertex and a fragment stage and records what the linked program exposes.
 * The constructor does this in one go: it links, gives each recognised sampler uniform a texture
 * unit, and lists uniforms and storage blocks, so that later lookups search those lists without
 * asking the driver. The generation stored after linking ties the program to its graphics context,
 * and both IsLive and the destructor test it.
 */
#include "engine/render/ShaderProgram.h"

#include <string>

#include "engine/render/DriverCall.h"
#include "engine/render/Gles.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/RenderStats.h"
#include "engine/render/ShaderError.h"

namespace engine {

namespace {

// The caller owns the returned shader; on failure it is deleted before the throw. Label and stage
// form the first line of the message, which Shader::Compiled uses to spot repeats.
GLuint CompileStage(GLenum stage, const std::string& source, const std::string& label) {
    const DriverCall call;
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // GL counts the closing zero in the length and reports 0 when there is no log, so the
        // buffer gets at least one byte.
        std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        glDeleteShader(shader);
        throw ShaderError(label + (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                          " does not compile:\n" + log.c_str());
    }
    return shader;
}

// The constructor assigns texture units by this list, so a sampler type has to appear here to get
// one.
bool IsSampler(GLenum type) {
    switch (type) {
        case GL_SAMPLER_2D:
        case GL_SAMPLER_3D:
        case GL_SAMPLER_2D_SHADOW:
        case GL_INT_SAMPLER_2D:
        case GL_UNSIGNED_INT_SAMPLER_2D:
        case GL_SAMPLER_CUBE:
            return true;
        default:
            return false;
    }
}

}  // namespace

// The full text is the two matrix uniforms plus the instanced text, fetched by a call that takes
// the other branch. The joined string is static so that the returned pointer stays valid.
const char* ShaderProgram::Prelude(bool instanced) {
    if (!instanced) {
        static const std::string all = std::string(
                                           "uniform mat4 _ObjectToWorld;\n"
                                           "uniform mat4 _WorldToObject;\n") +
                                       Prelude(true);
        return all.c_str();
    }
    return "uniform mat4 _MatrixVP;\n"
           "uniform mat4 _WorldToShadow;\n"
           "uniform vec4 _CameraPos;\n"
           "uniform vec4 _Time;\n"
           "uniform vec4 _ScreenParams;\n"
           "uniform vec4 _LightDir;\n"
           "uniform vec4 _LightColor;\n"
           "uniform vec4 _AmbientColor;\n"
           "uniform vec4 _ShadowParams;\n"
           "uniform highp sampler2DShadow _ShadowMap;\n";
}

ShaderProgram::ShaderProgram(const std::string& vertex, const std::string& fragment,
                             const std::string& label) {
    const GLuint vs = CompileStage(GL_VERTEX_SHADER, vertex, label);
    GLuint fs = 0;
    // CompileStage cleans up only its own shader, so the vertex shader must be released here when
    // the fragment stage fails.
    try {
        fs = CompileStage(GL_FRAGMENT_SHADER, fragment, label);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    const DriverCall call;
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(program_, GL_INFO_LOG_LENGTH, &length);
        std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
        glGetProgramInfoLog(program_, length, nullptr, log.data());
        // No destructor runs for an object whose constructor throws, so the program is deleted by
        // hand.
        glDeleteProgram(program_);
        throw ShaderError(label + " does not link:\n" + log.c_str());
    }
    generation_ = GraphicsContext::Generation();
    RenderStats::CountProgramCompiled();
    RenderStats::GlObjectCreated();

    // glUniform1i acts on the current program, so this must come before the sampler units are set.
    // The program is still bound when the constructor returns.
    glUseProgram(program_);
    GLint count = 0;
    glGetProgramiv(program_, GL_ACTIVE_UNIFORMS, &count);
    char name[256];
    for (GLint i = 0; i < count; ++i) {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program_, static_cast<GLuint>(i), sizeof(name), &length, &size, &type, name);
        std::string uniformName(name, static_cast<size_t>(length));
        // GL reports an array by its first element, so _Weights[0] is stored as _Weights and found
        // under the plain name.
        if (uniformName.size() > 3 && uniformName.ends_with("[0]"))
            uniformName.resize(uniformName.size() - 3);
        const GLint location = glGetUniformLocation(program_, name);
        if (location < 0)
            continue;  // a member of a uniform block
        int unit = -1;
        if (IsSampler(type)) {
            // Units count up from 0 in the order the driver lists the samplers, so read a
            // sampler's unit from its record instead of assuming it.
            unit = textureUnits_++;
            glUniform1i(location, unit);
        }
        uniforms_.push_back({uniformName, type, location, size, unit});
    }
    GLint blocks = 0;
    glGetProgramInterfaceiv(program_, GL_SHADER_STORAGE_BLOCK, GL_ACTIVE_RESOURCES, &blocks);
    for (GLint i = 0; i < blocks; ++i) {
        GLsizei length = 0;
        glGetProgramResourceName(program_, GL_SHADER_STORAGE_BLOCK, static_cast<GLuint>(i), sizeof(name),
                                 &length, name);
        const GLenum property = GL_BUFFER_BINDING;
        GLint binding = 0;
        glGetProgramResourceiv(program_, GL_SHADER_STORAGE_BLOCK, static_cast<GLuint>(i), 1, &property, 1,
                               nullptr, &binding);
        blocks_.push_back({std::string(name, static_cast<size_t>(length)), static_cast<uint32_t>(binding)});
    }

    auto location = [this](std::string_view uniform) {
        const Uniform* found = FindUniform(uniform);
        return found != nullptr ? found->location : -1;
    };
    auto unit = [this](std::string_view uniform) {
        const Uniform* found = FindUniform(uniform);
        return found != nullptr ? found->textureUnit : -1;
    };
    // Looked up once, so that setting built-ins needs no name search. A uniform the linked program
    // does not use yields -1, which glUniform calls ignore; in the two unit fields -1 means there
    // is no such sampler.
    builtins_.objectToWorld = location("_ObjectToWorld");
    builtins_.worldToObject = location("_WorldToObject");
    builtins_.matrixVP = location("_MatrixVP");
    builtins_.worldToShadow = location("_WorldToShadow");
    builtins_.cameraPos = location("_CameraPos");
    builtins_.time = location("_Time");
    builtins_.screenParams = location("_ScreenParams");
    builtins_.lightDir = location("_LightDir");
    builtins_.lightColor = location("_LightColor");
    builtins_.ambientColor = location("_AmbientColor");
    builtins_.shadowParams = location("_ShadowParams");
    builtins_.shadowMapUnit = unit("_ShadowMap");
    builtins_.mainTexUnit = unit("_MainTex");
    builtins_.mainTexTexelSize = location("_MainTex_TexelSize");
}

// A program id means something only in the context that made it; in a later one the same number
// could belong to another object.
ShaderProgram::~ShaderProgram() {
    if (GraphicsContext::IsLive(generation_)) {
        glDeleteProgram(program_);
        RenderStats::GlObjectDeleted();
    }
}

bool ShaderProgram::IsLive() const {
    return GraphicsContext::IsLive(generation_);
}

void ShaderProgram::Use() const {
    glUseProgram(program_);
}

// The pointer leads into uniforms_, so it must not outlive this program.
const ShaderProgram::Uniform* ShaderProgram::FindUniform(std::string_view name) const {
    for (const Uniform& uniform : uniforms_) {
        if (uniform.name == name)
            return &uniform;
    }
    return nullptr;
}

int ShaderProgram::UniformIndex(std::string_view name) const {
    for (size_t i = 0; i < uniforms_.size(); ++i) {
        if (uniforms_[i].name == name)
            return static_cast<int>(i);
    }
    return -1;
}

const ShaderProgram::StorageBlock* ShaderProgram::FindStorageBlock(std::string_view name) const {
    for (const StorageBlock& block : blocks_) {
        if (block.name == name)
            return &block;
    }
    return nullptr;
}

}  // namespace engine
