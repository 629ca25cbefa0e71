// Diffuse without back-face culling: open meshes (tubes, planes) seen from inside or behind.
@shader DiffuseTwoSided
@queue 2000
@default _Color 1 1 1 1
@pass Forward
@cull off
@vertex
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
out vec3 v_Normal;
out vec4 v_ShadowPosition;
void main() {
    vec4 world = _ObjectToWorld * vec4(a_Position, 1.0);
    v_Normal = mat3(transpose(_WorldToObject)) * a_Normal;
    v_ShadowPosition = _WorldToShadow * world;
    gl_Position = _MatrixVP * world;
}
@fragment
uniform vec4 _Color;
uniform vec4 _BackColor;
in vec3 v_Normal;
in vec4 v_ShadowPosition;
out vec4 fragColor;
void main() {
    vec3 normal = normalize(v_Normal);
    vec4 albedo = _Color;
    if (!gl_FrontFacing) {
        normal = -normal;
        if (_BackColor.a > 0.0) albedo = _BackColor;
    }
    float diffuse = max(dot(normal, _LightDir.xyz), 0.0) * _LightDir.w;
    fragColor = vec4(albedo.rgb * (_AmbientColor.rgb + _LightColor.rgb * diffuse), albedo.a);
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
