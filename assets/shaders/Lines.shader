// Line renderers and gizmo lines: vertex colours times _Color, blended, drawn after opaque objects.
@shader Lines
@queue 3000
@default _Color 1 1 1 1
@pass Forward
@cull off
@zwrite off
@blend alpha
@vertex
layout(location = 0) in vec3 a_Position;
layout(location = 4) in vec4 a_Color;
out vec4 v_Color;
void main() {
    v_Color = a_Color;
    gl_Position = _MatrixVP * (_ObjectToWorld * vec4(a_Position, 1.0));
}
@fragment
uniform vec4 _Color;
in vec4 v_Color;
out vec4 fragColor;
void main() {
    fragColor = v_Color * _Color;
}
