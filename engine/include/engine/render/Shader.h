#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "engine/render/ShaderPass.h"

namespace engine {

class ShaderProgram;

/// A shader asset: passes of GLSL ES 3.10 stages with their draw state, the keywords that select
/// variants, and default values of its properties. Found by name from assets/shaders/<Name>.shader.
///
/// The file is GLSL with directive lines that start with '@':
///     @shader Diffuse                   the name (must match the file name)
///     @queue 2000                       draw order: below 2500 opaque, from 2500 on transparent (back to
///     front)
///     @keywords LOW_QUALITY GAMMA_BLENDING   keywords that select variants (at most 31)
///     @instancing                       objects that share a mesh and a material (all but "_Color")
///                                       may be drawn in one instanced call (see InstancingVariant)
///     @default _Color 1 1 1 1           a property's starting value in new materials (1 to 4 numbers)
///     @common                           GLSL that both stages of every pass start with
///     @pass Forward                     starts a pass (its name); the state lines after it apply to it:
///     @lightmode ShadowCaster           Forward (default) or ShadowCaster
///     @cull back|front|off    @ztest less|lequal|equal|greater|always    @zwrite on|off
///     @blend off|alpha|premultiplied|additive
///     @vertex / @fragment               the stage's GLSL follows, up to the next directive
/// Each stage is compiled as "#version 310 es", a #define for every enabled keyword, default
/// precision highp, the built-in declarations (see ShaderProgram.h), @common, then the stage.
///
/// The instancing variant (InstancingVariant in the mask) reads _ObjectToWorld, _WorldToObject and
/// "_Color" from per-instance vertex attributes at locations InstanceAttribute to InstanceAttribute
/// + 8 (an InstanceData each, advancing once per instance), in place of the uniforms; the stages'
/// own "uniform vec4 _Color;" declarations give way to them. The same GLSL serves both variants.
/// Attributes rather than a storage block, since a GLES 3.1 device may offer vertex shaders none.
class Shader {
public:
    struct Default {
        std::string name;
        glm::vec4 value{0.0f};
        int components = 1;
    };

    /// The shader of this name, loaded once from the assets; throws ShaderError or ResourceError.
    static std::shared_ptr<Shader> Find(std::string_view name);
    /// Edit mode's reload: the next Find of every shader parses its file again (and compiles anew).
    static void ForgetFound();
    /// Parses shader text; throws ShaderError naming the file and line of a bad directive.
    static std::shared_ptr<Shader> Parse(std::string_view text, std::string_view fileName);
    ~Shader();

    const std::string& Name() const { return name_; }
    /// The highest render queue a shader or material file may give.
    static constexpr int MaxQueue = 5000;
    int Queue() const { return queue_; }
    int PassCount() const { return static_cast<int>(passes_.size()); }
    const ShaderPass& Pass(int index) const { return passes_[static_cast<size_t>(index)]; }
    /// The first pass with this light mode, or -1.
    int FindPass(std::string_view lightMode) const;
    const std::vector<std::string>& Keywords() const { return keywords_; }
    /// The variant bit that no keyword uses: drawn instanced.
    static constexpr uint32_t InstancingVariant = 1u << 31;
    static constexpr unsigned InstanceAttribute = 6;
    /// One instance of an instanced draw, as the storage block holds it (std430).
    struct InstanceData {
        glm::mat4 objectToWorld;
        glm::mat4 worldToObject;
        glm::vec4 color;
    };
    bool Instancing() const { return instancing_; }

    /// The bit of a declared keyword, or 0 for a keyword the shader does not know.
    uint32_t KeywordBit(std::string_view keyword) const;
    const std::vector<Default>& Defaults() const { return defaults_; }

    /// The full GLSL of one stage of one variant, as compiled.
    std::string StageSource(int pass, uint32_t keywordMask, bool fragment) const;
    /// The compiled program of a pass and keyword variant, compiled on first use in the current
    /// context. Throws ShaderError with the compiler's log, unless stand-ins are on.
    ShaderProgram& Program(int pass, uint32_t keywordMask);
    /// Edit mode: a variant that does not compile or link gets a stand-in program that draws nothing,
    /// and its error is kept for TakeCompileErrors instead of thrown, so that the editor shows it over
    /// a scene that goes on running. The variant is not compiled again by this shader: a fixed file
    /// is read into a new one (ForgetFound, then Find). Off (the default), Program throws.
    static void SetStandIns(bool on);
    static bool StandIns();
    /// The errors of variants given a stand-in since the last call, oldest first, each text once.
    static std::vector<std::string> TakeCompileErrors();
    /// Compiles every pass of a keyword variant now, and its instancing variant when the shader
    /// allows instancing, so that no draw has to.
    void Compile(uint32_t keywordMask);
    /// Calls `visit` with every shader found by name so far.
    template <class Visit>
    static void ForEachFound(Visit&& visit) {
        for (const std::shared_ptr<Shader>& shader : Found())
            visit(shader);
    }

private:
    static std::vector<std::shared_ptr<Shader>> Found();
    /// A new program of the variant, or a stand-in for one that does not compile (SetStandIns).
    std::unique_ptr<ShaderProgram> Compiled(int pass, uint32_t keywordMask) const;

    struct Variant {
        int pass;
        uint32_t mask;
        std::unique_ptr<ShaderProgram> program;
    };

    std::string name_;
    std::string fileName_;
    int queue_ = 2000;
    bool instancing_ = false;
    std::vector<std::string> keywords_;
    std::vector<Default> defaults_;
    std::string common_;
    std::vector<ShaderPass> passes_;
    std::vector<Variant> variants_;
};

using ShaderPtr = std::shared_ptr<Shader>;

}  // namespace engine
