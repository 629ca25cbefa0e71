// World-space interface: positions in world units, vertex colours, a texture (the font atlas has
// alpha in its one red channel: _AlphaTexture 1). Tested against the scene's depth so that nearer
// geometry hides a label, but writing none, so that labels blend over whatever stands behind them.
// Labels fade out between _FadeStart and _FadeEnd world units from the camera, so that a row of far
// labels (the bonus bars' values) thins out instead of piling into an unreadable stack.
@shader UIWorld
@queue 3000
@default _FadeStart 24
@default _FadeEnd 40
@pass Forward
@cull off
@ztest lequal
@zwrite off
@blend alpha
@vertex
layout(location = 0) in vec3 a_Position;
layout(location = 2) in vec2 a_Uv;
layout(location = 4) in vec4 a_Color;
out vec2 v_Uv;
out vec4 v_Color;
out vec3 v_World;
void main() {
    v_Uv = a_Uv;
    v_Color = a_Color;
    v_World = a_Position;
    gl_Position = _MatrixVP * vec4(a_Position, 1.0);
}
@fragment
uniform sampler2D _MainTex;
uniform float _AlphaTexture;
uniform float _FadeStart;
uniform float _FadeEnd;
in vec2 v_Uv;
in vec4 v_Color;
in vec3 v_World;
out vec4 fragColor;
void main() {
    vec4 texel = texture(_MainTex, v_Uv);
    if (_AlphaTexture > 0.5) texel = vec4(1.0, 1.0, 1.0, texel.r);
    float away = distance(v_World, _CameraPos.xyz);
    float fade = 1.0 - smoothstep(_FadeStart, max(_FadeEnd, _FadeStart + 0.001), away);
    fragColor = texel * v_Color * vec4(1.0, 1.0, 1.0, fade);
    if (fragColor.a <= 0.0) discard;
}
