#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A linked GL program of one shader pass and keyword variant, with the table of its uniforms,
/// samplers and storage blocks by name.
///
/// Built-in uniforms that the renderer sets when a program declares them (ShaderProgram::Prelude
/// declares them all, so stages just use them):
///     mat4 _ObjectToWorld, _WorldToObject, _MatrixVP, _WorldToShadow
///     vec4 _CameraPos (xyz), _Time (t / 20, t, 2t, 3t), _ScreenParams (width, height, 1/width, 1/height)
///     vec4 _LightDir (xyz towards the light, w 1 when a light exists), _LightColor (colour x intensity),
///          _AmbientColor, _ShadowParams (x strength, y 1 when the map is valid, z texel size)
///     sampler2DShadow _ShadowMap
/// Image copies set sampler2D _MainTex and vec4 _MainTex_TexelSize (1/width, 1/height, width, height).
class ShaderProgram {
public:
    struct Uniform {
        std::string name;
        uint32_t type;
        int location;
        int arraySize;
        int textureUnit;  // samplers only, otherwise -1
    };
    struct StorageBlock {
        std::string name;
        uint32_t binding;
    };

    /// The declarations every stage gets after the version, defines and precision.
    /// The built-in declarations; the instancing variant leaves out the two object matrices, which
    /// come from the instance (see Shader.h).
    static const char* Prelude(bool instanced = false);

    /// Compiles and links; throws GraphicsError with the log, naming `label`.
    ShaderProgram(const std::string& vertex, const std::string& fragment, const std::string& label);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    uint32_t GlName() const { return program_; }
    bool IsLive() const;
    void Use() const;

    const Uniform* FindUniform(std::string_view name) const;
    /// Index into Uniforms(), or -1.
    int UniformIndex(std::string_view name) const;
    const std::vector<Uniform>& Uniforms() const { return uniforms_; }
    const StorageBlock* FindStorageBlock(std::string_view name) const;
    int TextureUnits() const { return textureUnits_; }

    struct Builtins {
        int objectToWorld = -1, worldToObject = -1, matrixVP = -1, worldToShadow = -1;
        int cameraPos = -1, time = -1, screenParams = -1;
        int lightDir = -1, lightColor = -1, ambientColor = -1, shadowParams = -1;
        int shadowMapUnit = -1;
        int mainTexUnit = -1, mainTexTexelSize = -1;
    };
    const Builtins& Builtin() const { return builtins_; }

private:
    uint32_t program_ = 0;
    uint32_t generation_ = 0;
    std::vector<Uniform> uniforms_;
    std::vector<StorageBlock> blocks_;
    int textureUnits_ = 0;
    Builtins builtins_;
};

}  // namespace engine
