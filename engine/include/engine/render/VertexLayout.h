#pragma once

namespace engine {

/// The attribute locations every vertex shader declares (layout(location = N) in ...).
struct VertexLayout {
    static constexpr unsigned Position = 0;  // vec3
    static constexpr unsigned Normal = 1;    // vec3
    static constexpr unsigned Uv = 2;        // vec2
    static constexpr unsigned Tangent = 3;   // vec4
    static constexpr unsigned Color = 4;     // vec4
};

}  // namespace engine
