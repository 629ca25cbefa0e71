// Instances of a mesh placed by "positionBuffer": entry i (xyz position, w scale) for instance i; lit
// like Diffuse, casting shadows. The vertex stage reads the entries from the storage buffer, or, with
// POSITIONS_ATTRIBUTE (for GPUs whose vertex shaders may read no storage buffer), as a per-instance
// vertex attribute that the renderer points at the same buffer.
@shader Instanced
@queue 2000
@keywords POSITIONS_ATTRIBUTE
@default _Color 1 1 1 1
@common
#ifdef VERTEX
#ifdef POSITIONS_ATTRIBUTE
layout(location = 5) in vec4 a_InstancePosition;
vec4 InstanceEntry() { return a_InstancePosition; }
#else
layout(std430, binding = 0) readonly buffer positionBuffer {
    vec4 positions[];
};
vec4 InstanceEntry() { return positions[gl_InstanceID]; }
#endif
vec4 InstanceWorld(vec3 position) {
    vec4 entry = InstanceEntry();
    return vec4(position * entry.w + entry.xyz, 1.0);
}
#endif

@pass Forward
@vertex
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
out vec3 v_Normal;
out vec4 v_ShadowPosition;
void main() {
    vec4 world = InstanceWorld(a_Position);
    v_Normal = a_Normal;
    v_ShadowPosition = _WorldToShadow * world;
    gl_Position = _MatrixVP * world;
}
@fragment
uniform vec4 _Color;
in vec3 v_Normal;
in vec4 v_ShadowPosition;
out vec4 fragColor;
void main() {
    vec3 normal = normalize(v_Normal);
    float diffuse = max(dot(normal, _LightDir.xyz), 0.0) * _LightDir.w;
    vec3 p = v_ShadowPosition.xyz / v_ShadowPosition.w;
    float shadow = 1.0;
    if (_ShadowParams.y > 0.5 && p.x > 0.0 && p.x < 1.0 && p.y > 0.0 && p.y < 1.0 && p.z < 1.0) {
        shadow = mix(1.0, texture(_ShadowMap, vec3(p.xy, p.z - 0.003)), _ShadowParams.x);
    }
    fragColor = vec4(_Color.rgb * (_AmbientColor.rgb + _LightColor.rgb * diffuse * shadow), _Color.a);
}

@pass ShadowCaster
@lightmode ShadowCaster
@cull off
@vertex
layout(location = 0) in vec3 a_Position;
void main() {
    gl_Position = _MatrixVP * InstanceWorld(a_Position);
}
@fragment
void main() {
}
