/*
 * Feeds a shader program the values shared by a frame's draws and sets the fixed-function state a
 * pass asks for. Uniforms and the shadow map go only to programs that declare them, told by a
 * location or unit that is not negative. Pass state is set in full on each call, so a draw does
 * not depend on what the previous pass left enabled.
 */
#include "engine/render/DrawState.h"

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/Gles.h"
#include "engine/render/ShaderPass.h"
#include "engine/render/ShaderProgram.h"

namespace engine {

// The program must be the one in use, since glUniform calls write to the current program.
void DrawState::SetBuiltins(const ShaderProgram& program, const glm::mat4& objectToWorld) const {
    const ShaderProgram::Builtins& b = program.Builtin();
    if (b.objectToWorld >= 0)
        glUniformMatrix4fv(b.objectToWorld, 1, GL_FALSE, glm::value_ptr(objectToWorld));
    if (b.worldToObject >= 0) {
        // The inverse is worked out only for programs that read it, which spares the cost on other
        // draws.
        const glm::mat4 inverse = glm::inverse(objectToWorld);
        glUniformMatrix4fv(b.worldToObject, 1, GL_FALSE, glm::value_ptr(inverse));
    }
    if (b.matrixVP >= 0)
        glUniformMatrix4fv(b.matrixVP, 1, GL_FALSE, glm::value_ptr(viewProjection));
    if (b.worldToShadow >= 0)
        glUniformMatrix4fv(b.worldToShadow, 1, GL_FALSE, glm::value_ptr(worldToShadow));
    if (b.cameraPos >= 0)
        glUniform4f(b.cameraPos, cameraPosition.x, cameraPosition.y, cameraPosition.z, 1.0f);
    if (b.time >= 0)
        glUniform4fv(b.time, 1, glm::value_ptr(time));
    if (b.screenParams >= 0)
        glUniform4fv(b.screenParams, 1, glm::value_ptr(screenParams));
    if (b.lightDir >= 0)
        glUniform4fv(b.lightDir, 1, glm::value_ptr(lightDirection));
    if (b.lightColor >= 0)
        glUniform4fv(b.lightColor, 1, glm::value_ptr(lightColor));
    if (b.ambientColor >= 0)
        glUniform4fv(b.ambientColor, 1, glm::value_ptr(ambientColor));
    if (b.shadowParams >= 0)
        glUniform4fv(b.shadowParams, 1, glm::value_ptr(shadowParams));
}

void DrawState::BindShadowMap(const ShaderProgram& program) const {
    const int unit = program.Builtin().shadowMapUnit;
    if (unit < 0)
        return;
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, shadowMap);
    // Unit 0 is made active again, so that later code binding a texture without choosing a unit
    // does not replace the shadow map.
    glActiveTexture(GL_TEXTURE0);
}

void DrawState::ApplyPass(const ShaderPass& pass, bool shadowCaster) {
    if (pass.cull == ShaderPass::Cull::Off) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(pass.cull == ShaderPass::Cull::Back ? GL_BACK : GL_FRONT);
    }
    // Stays enabled even for DepthTest::Always, because OpenGL writes no depth while the test is
    // disabled.
    glEnable(GL_DEPTH_TEST);
    switch (pass.depthTest) {
        case ShaderPass::DepthTest::Less:
            glDepthFunc(GL_LESS);
            break;
        case ShaderPass::DepthTest::LessEqual:
            glDepthFunc(GL_LEQUAL);
            break;
        case ShaderPass::DepthTest::Equal:
            glDepthFunc(GL_EQUAL);
            break;
        case ShaderPass::DepthTest::Greater:
            glDepthFunc(GL_GREATER);
            break;
        case ShaderPass::DepthTest::Always:
            glDepthFunc(GL_ALWAYS);
            break;
    }
    // The mask also governs glClear: after a pass without depth writes, it must be turned on again
    // before depth can be cleared.
    glDepthMask(pass.depthWrite ? GL_TRUE : GL_FALSE);
    switch (pass.blend) {
        case ShaderPass::Blend::Off:
            glDisable(GL_BLEND);
            break;
        case ShaderPass::Blend::Alpha:
            glEnable(GL_BLEND);
            // Alpha has its own factors so that the target's coverage stays right: 0.5 over an
            // opaque 1 gives 0.5 + 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case ShaderPass::Blend::Premultiplied:
            glEnable(GL_BLEND);
            // The colour already carries its alpha, so the source is not multiplied again.
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case ShaderPass::Blend::Additive:
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ONE);
            break;
    }
    if (shadowCaster) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes casters away from the light, by 1.5 times the polygon's depth slope plus 2 depth
        // units, so that lit surfaces do not shadow themselves.
        glPolygonOffset(1.5f, 2.0f);
    } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
}

}  // namespace engine
