// Lit by the scene's directional light and ambient light, with its shadow map; _MainTex tints _Color.
@shader Diffuse
@queue 2000
@instancing
@default _Color 1 1 1 1
@common
float ShadowFactor(vec4 shadowPosition, vec3 normal) {
    if (_ShadowParams.y < 0.5) return 1.0;
    vec3 p = shadowPosition.xyz / shadowPosition.w;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // Surfaces turned away from the light need more bias against acne.
    float slope = clamp(1.0 - dot(normal, _LightDir.xyz), 0.0, 1.0);
    float depth = p.z - (0.0015 + 0.004 * slope);
    float texel = _ShadowParams.z;
    float lit = 0.0;
    lit += texture(_ShadowMap, vec3(p.xy + vec2(-0.5, -0.5) * texel, depth));
    lit += texture(_ShadowMap, vec3(p.xy + vec2(0.5, -0.5) * texel, depth));
    lit += texture(_ShadowMap, vec3(p.xy + vec2(-0.5, 0.5) * texel, depth));
    lit += texture(_ShadowMap, vec3(p.xy + vec2(0.5, 0.5) * texel, depth));
    return mix(1.0, lit * 0.25, _ShadowParams.x);
}

@pass Forward
@vertex
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_Uv;
out vec3 v_Normal;
out vec2 v_Uv;
out vec4 v_ShadowPosition;
void main() {
    vec4 world = _ObjectToWorld * vec4(a_Position, 1.0);
    v_Normal = mat3(transpose(_WorldToObject)) * a_Normal;
    v_Uv = a_Uv;
    v_ShadowPosition = _WorldToShadow * world;
    gl_Position = _MatrixVP * world;
}
@fragment
uniform vec4 _Color;
uniform sampler2D _MainTex;
in vec3 v_Normal;
in vec2 v_Uv;
in vec4 v_ShadowPosition;
out vec4 fragColor;
void main() {
    vec3 normal = normalize(v_Normal);
    // Seen from behind (a pass without culling), a face is lit as its back.
    if (!gl_FrontFacing) normal = -normal;
    float diffuse = max(dot(normal, _LightDir.xyz), 0.0) * _LightDir.w;
    float shadow = ShadowFactor(v_ShadowPosition, normal);
    vec4 albedo = _Color * texture(_MainTex, v_Uv);
    fragColor = vec4(albedo.rgb * (_AmbientColor.rgb + _LightColor.rgb * diffuse * shadow), albedo.a);
}

@pass ShadowCaster
@lightmode ShadowCaster
@cull off
@vertex
layout(location = 0) in vec3 a_Position;
void main() {
    gl_Position = _MatrixVP * (_ObjectToWorld * vec4(a_Position, 1.0));
}
@fragment
void main() {
}
