#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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
///     @keywords LOW_QUALITY GAMMA_BLENDING   keywords that select variants (at most 32)
///     @default _Color 1 1 1 1           a property's starting value in new materials (1 to 4 numbers)
///     @common                           GLSL that both stages of every pass start with
///     @pass Forward                     starts a pass (its name); the state lines after it apply to it:
///     @lightmode ShadowCaster           Forward (default) or ShadowCaster
///     @cull back|front|off    @ztest less|lequal|equal|greater|always    @zwrite on|off
///     @blend off|alpha|premultiplied|additive
///     @vertex / @fragment               the stage's GLSL follows, up to the next directive
/// Each stage is compiled as "#version 310 es", a #define for every enabled keyword, default
/// precision highp, the built-in declarations (see ShaderProgram.h), @common, then the stage.
class Shader {
public:
    struct Default {
        std::string name;
        glm::vec4 value{0.0f};
        int components = 1;
    };

    /// The shader of this name, loaded once from the assets; throws GraphicsError or ResourceError.
    static std::shared_ptr<Shader> Find(std::string_view name);
    /// Parses shader text; throws GraphicsError naming the file and line of a bad directive.
    static std::shared_ptr<Shader> Parse(std::string_view text, std::string_view fileName);
    ~Shader();

    const std::string& Name() const { return name_; }
    int Queue() const { return queue_; }
    int PassCount() const { return static_cast<int>(passes_.size()); }
    const ShaderPass& Pass(int index) const { return passes_[static_cast<size_t>(index)]; }
    /// The first pass with this light mode, or -1.
    int FindPass(std::string_view lightMode) const;
    const std::vector<std::string>& Keywords() const { return keywords_; }
    /// The bit of a declared keyword, or 0 for a keyword the shader does not know.
    uint32_t KeywordBit(std::string_view keyword) const;
    const std::vector<Default>& Defaults() const { return defaults_; }

    /// The full GLSL of one stage of one variant, as compiled.
    std::string StageSource(int pass, uint32_t keywordMask, bool fragment) const;
    /// The compiled program of a pass and keyword variant, compiled on first use in the current
    /// context. Throws GraphicsError with the compiler's log.
    ShaderProgram& Program(int pass, uint32_t keywordMask);

private:
    struct Variant {
        int pass;
        uint32_t mask;
        std::unique_ptr<ShaderProgram> program;
    };

    std::string name_;
    std::string fileName_;
    int queue_ = 2000;
    std::vector<std::string> keywords_;
    std::vector<Default> defaults_;
    std::string common_;
    std::vector<ShaderPass> passes_;
    std::vector<Variant> variants_;
};

using ShaderPtr = std::shared_ptr<Shader>;

}  // namespace engine
