#pragma once

#include <cstdint>

#include <glm/glm.hpp>

namespace engine {

class ShaderProgram;
struct ShaderPass;

/// What every draw of one camera (or of the shadow map) shares: the built-in uniforms of
/// ShaderProgram.h. Also applies a pass's fixed-function state.
struct DrawState {
    glm::mat4 viewProjection{1.0f};
    glm::vec3 cameraPosition{0.0f};
    glm::vec4 lightDirection{0.0f};  // w 1 when there is a light
    glm::vec4 lightColor{0.0f};
    glm::vec4 ambientColor{0.5f, 0.5f, 0.5f, 1.0f};
    glm::mat4 worldToShadow{1.0f};
    glm::vec4 shadowParams{0.0f};  // strength, valid, texel size
    uint32_t shadowMap = 0;        // GL texture, or 0
    glm::vec4 time{0.0f};
    glm::vec4 screenParams{1.0f};

    /// Sets the built-ins that `program` declares, with `objectToWorld` for the object's matrices.
    void SetBuiltins(const ShaderProgram& program, const glm::mat4& objectToWorld) const;
    /// Culling, depth test and write, blending; `shadowCaster` adds a depth bias.
    static void ApplyPass(const ShaderPass& pass, bool shadowCaster = false);
    /// Binds the shadow map (or a white 1x1 stand-in) to the program's _ShadowMap unit.
    void BindShadowMap(const ShaderProgram& program) const;
};

}  // namespace engine
