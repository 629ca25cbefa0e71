#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Color.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine {

class GpuBuffer;
class ShaderProgram;

/// A shader with values for its properties (colours, floats, vectors, textures, buffers, set by the
/// names the shader's GLSL uses) and the keywords that pick its variant. Copies have properties of
/// their own. Materials are shared through std::shared_ptr; a material asset is
/// assets/materials/<Name>.json:
///     {"shader": "Diffuse", "color": [1, 0, 0, 1], "colors": {"_Tint": "#ff8000"},
///      "floats": {"_Glossiness": 0.5}, "vectors": {"_Offset": [0, 1, 0, 0]},
///      "textures": {"_MainTex": "textures/Spawn.png"}, "keywords": ["LOW_QUALITY"], "queue": 3000}
/// where "color" sets "_Color". New materials start with the shader's @default values.
class Material {
public:
    explicit Material(std::shared_ptr<Shader> shader);
    /// A copy with its own properties; the name gets " (Instance)".
    Material(const Material& other);
    Material& operator=(const Material&) = delete;
    ~Material();

    /// "materials/Bar" (the asset's path without ".json"), loaded once and shared. Throws
    /// ResourceError or GraphicsError naming the asset.
    static std::shared_ptr<Material> Load(std::string_view name);
    /// Reads the material file afresh, without looking at or adding to what Load shares (the fuzzer
    /// reads one file many times).
    static std::shared_ptr<Material> Read(std::string_view name);
    /// Edit mode's reload: the next Load of every material reads its file again. Materials already
    /// handed out keep their values (the reloaded scene takes the new ones).
    static void ForgetLoaded();
    /// A new material that uses the shader of this name.
    static std::shared_ptr<Material> Create(std::string_view shaderName);
    /// The material objects get when none is given: "Diffuse", white.
    static std::shared_ptr<Material> Default();

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Shader& GetShader() const { return *shader_; }
    const std::shared_ptr<Shader>& ShaderPtr() const { return shader_; }
    void SetShader(std::shared_ptr<Shader> shader);

    /// The shader's queue unless the material sets its own.
    int RenderQueue() const { return renderQueue_ >= 0 ? renderQueue_ : shader_->Queue(); }
    void SetRenderQueue(int queue) { renderQueue_ = queue; }

    /// "_Color".
    Color GetColor() const { return GetColor("_Color"); }
    void SetColor(Color color) { SetColor("_Color", color); }
    Color GetColor(std::string_view name) const;
    void SetColor(std::string_view name, Color color);
    float GetFloat(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    void SetInt(std::string_view name, int value) { SetFloat(name, static_cast<float>(value)); }
    glm::vec4 GetVector(std::string_view name) const;
    void SetVector(std::string_view name, glm::vec4 value);
    /// The material keeps the texture alive.
    void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);
    /// The caller keeps the texture alive (temporary render textures).
    void SetTexture(std::string_view name, Texture* texture);
    Texture* GetTexture(std::string_view name) const;
    /// A storage buffer bound by its block name ("positionBuffer"); the caller keeps it alive.
    void SetBuffer(std::string_view name, const GpuBuffer* buffer);
    /// The buffer set under this name, or null.
    const GpuBuffer* GetBuffer(std::string_view name) const;
    bool HasProperty(std::string_view name) const;

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;
    const std::vector<std::string>& Keywords() const { return keywords_; }
    /// The variant bits of the enabled keywords that the shader declares.
    uint32_t KeywordMask() const;

    /// Uses the program of `pass` for this material's variant and sets its properties; samplers it
    /// leaves unset sample white. Returns the program so the caller can set the built-ins.
    /// Compiles the programs that every material loaded from the assets draws with (see
    /// Shader::Compile), and those of every shader found by name: what a scene and its templates
    /// hold is loaded with the scene, so calling this after a load leaves no program for a draw to
    /// compile. `each`, when given, is called for every material, pass and variant (0 or
    /// Shader::InstancingVariant), so that the caller can make the driver ready for them too.
    /// Returns the number of programs compiled.
    using ProgramVisitor = void (*)(void* context, Material& material, int pass, uint32_t variant);
    static int CompileLoaded(ProgramVisitor each = nullptr, void* context = nullptr);

    /// `variant` adds variant bits beyond the keywords (Shader::InstancingVariant).
    ShaderProgram& Apply(int pass, uint32_t variant = 0);

    /// Draws the same as `other` apart from "_Color": same shader, keywords, queue and every other
    /// property, so that objects with either can share one instanced draw.
    bool BatchesWith(const Material& other) const;

private:
    enum class Kind { Color, Float, Vector, Texture, Buffer };
    struct Property {
        std::string name;
        Kind kind;
        glm::vec4 value{0.0f};
        std::shared_ptr<Texture> owned;
        Texture* texture = nullptr;
        const GpuBuffer* buffer = nullptr;
    };

    Property& Slot(std::string_view name, Kind kind);
    const Property* FindProperty(std::string_view name) const;

    std::string name_;
    std::shared_ptr<Shader> shader_;
    std::vector<Property> properties_;
    std::vector<std::string> keywords_;
    int renderQueue_ = -1;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
