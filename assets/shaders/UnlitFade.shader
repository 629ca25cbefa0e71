// _Color without light, blended by its alpha over what stands behind: effects that fade out.
@shader UnlitFade
@queue 3000
@default _Color 1 1 1 1
@pass Forward
@cull off
@ztest lequal
@zwrite off
@blend alpha
@vertex
layout(location = 0) in vec3 a_Position;
void main() {
    gl_Position = _MatrixVP * (_ObjectToWorld * vec4(a_Position, 1.0));
}
@fragment
uniform vec4 _Color;
out vec4 fragColor;
void main() {
    fragColor = _Color;
}
