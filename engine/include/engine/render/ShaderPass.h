#pragma once

#include <string>

namespace engine {

/// One pass of a shader: its GLSL stages and the fixed-function state it draws with.
struct ShaderPass {
    enum class Cull { Back, Front, Off };
    enum class DepthTest { Less, LessEqual, Equal, Greater, Always };
    enum class Blend { Off, Alpha, Premultiplied, Additive };

    std::string name;
    /// "Forward" passes draw objects for cameras; "ShadowCaster" passes draw them into the shadow map.
    std::string lightMode = "Forward";
    Cull cull = Cull::Back;
    DepthTest depthTest = DepthTest::LessEqual;
    bool depthWrite = true;
    Blend blend = Blend::Off;
    std::string vertex;
    std::string fragment;
    /// Line of the shader file where each stage starts, for compile errors.
    int vertexLine = 0;
    int fragmentLine = 0;

    bool IsShadowCaster() const { return lightMode == "ShadowCaster"; }
};

}  // namespace engine
