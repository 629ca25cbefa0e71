// A ghost's face: two eyes on a quad (primitive:quad) turned to the camera in front of the swarm,
// centred on "_Face" (xyz, w the quad's size). The pupils look along "_Look" (the direction to the
// player, in the world) as the camera sees it. Drawn after the swarm, over it; the eyes' rims take a
// dark shade of the swarm's tint (_Color).
@shader GhostFace
@queue 3010
@default _Color 0.85 0.95 1 1
@default _Face 0 0 0 0
@default _Look 0 0 1 0
@pass Forward
@cull off
@ztest lequal
@zwrite off
@blend alpha
@vertex
layout(location = 0) in vec3 a_Position;
uniform vec4 _Face;
uniform vec4 _Look;
out vec2 v_Corner;
out vec2 v_Look;
void main() {
    vec3 right = normalize(vec3(_MatrixVP[0][0], _MatrixVP[1][0], _MatrixVP[2][0]));
    vec3 up = normalize(vec3(_MatrixVP[0][1], _MatrixVP[1][1], _MatrixVP[2][1]));
    vec3 toward = normalize(_CameraPos.xyz - _Face.xyz);
    // In front of the swarm, towards the camera, so that no wisp covers the eyes.
    vec3 centre = _Face.xyz + toward * (_Face.w * 0.5);
    vec3 world = centre + (right * a_Position.x + up * a_Position.y) * _Face.w;
    vec2 look = vec2(dot(_Look.xyz, right), dot(_Look.xyz, up));
    v_Look = dot(look, look) > 1e-6 ? normalize(look) : vec2(0.0);
    v_Corner = a_Position.xy * 2.0;
    gl_Position = _MatrixVP * vec4(world, 1.0);
}
@fragment
uniform vec4 _Color;
in vec2 v_Corner;
in vec2 v_Look;
out vec4 fragColor;
// One eye: an oval of white with a dark rim and a pupil shifted towards where it looks.
vec4 Eye(vec2 p, vec2 centre) {
    vec2 d = (p - centre) / vec2(0.22, 0.3);
    float r = length(d);
    if (r > 1.0) return vec4(0.0);
    vec3 rim = _Color.rgb * vec3(0.15, 0.2, 0.4);
    vec3 white = vec3(1.0);
    float pupil = length((p - centre - v_Look * 0.1) / vec2(0.11, 0.14));
    vec3 rgb = r > 0.8 ? rim : (pupil < 1.0 ? vec3(0.05, 0.05, 0.12) : white);
    return vec4(rgb, 1.0);
}
void main() {
    vec4 left = Eye(v_Corner, vec2(-0.3, 0.05));
    vec4 right = Eye(v_Corner, vec2(0.3, 0.05));
    vec4 eye = left.a > 0.0 ? left : right;
    if (eye.a <= 0.0) discard;
    fragColor = vec4(eye.rgb, _Color.a);
}
