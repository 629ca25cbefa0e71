// _Color times _MainTex, without light.
@shader Unlit
@queue 2000
@instancing
@default _Color 1 1 1 1
@pass Forward
@vertex
layout(location = 0) in vec3 a_Position;
layout(location = 2) in vec2 a_Uv;
out vec2 v_Uv;
void main() {
    v_Uv = a_Uv;
    gl_Position = _MatrixVP * (_ObjectToWorld * vec4(a_Position, 1.0));
}
@fragment
uniform vec4 _Color;
uniform sampler2D _MainTex;
in vec2 v_Uv;
out vec4 fragColor;
void main() {
    fragColor = _Color * texture(_MainTex, v_Uv);
}
