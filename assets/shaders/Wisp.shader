// A ghost's swarm: particles placed by "positionBuffer" (entry i: xyz position, w size), each a mesh
// that frames a disc of diameter 1 (primitive:triangle or primitive:quad) turned to the camera and
// drawn as a soft, glowing round wisp, translucent, blended over what lies behind. "_Swarm" (xyz
// centre, w radius) gives the swarm's extent: particles seen near or beyond its rim take a deeper
// shade of the tint and more opacity, so that the swarm has a clear outline against the floor and
// the dust. The shadow caster turns the same mesh to the light and only writes depth.
@shader Wisp
@queue 3000
@keywords POSITIONS_ATTRIBUTE
@default _Color 0.85 0.95 1 1
@default _Swarm 0 0 0 1
@common
#ifdef VERTEX
// Where the render system draws all the wisps as one list of corners (a software rasterizer runs its
// vertex pipeline once per instance): the corners a wisp has, 0 in an instanced draw, and the mesh's
// corners in the order of its indices.
uniform int _CornersPerInstance;
uniform vec3 _InstanceCorners[6];
int InstanceIndex() { return _CornersPerInstance > 0 ? gl_VertexID / _CornersPerInstance : gl_InstanceID; }
vec3 MeshCorner(vec3 meshPosition) {
    return _CornersPerInstance > 0 ? _InstanceCorners[gl_VertexID % _CornersPerInstance] : meshPosition;
}
#ifdef POSITIONS_ATTRIBUTE
layout(location = 5) in vec4 a_InstancePosition;
vec4 InstanceEntry() { return a_InstancePosition; }
#else
layout(std430, binding = 0) readonly buffer positionBuffer {
    vec4 positions[];
};
vec4 InstanceEntry() { return positions[InstanceIndex()]; }
#endif
vec3 ViewRight() { return normalize(vec3(_MatrixVP[0][0], _MatrixVP[1][0], _MatrixVP[2][0])); }
vec3 ViewUp() { return normalize(vec3(_MatrixVP[0][1], _MatrixVP[1][1], _MatrixVP[2][1])); }
// A wisp's disc is wider than its size: its soft edge fades out.
const float WispScale = 2.0;
#endif

@pass Forward
@cull off
@ztest lequal
@zwrite off
@blend premultiplied
@vertex
layout(location = 0) in vec3 a_Position;
uniform vec4 _Swarm;
out vec2 v_Corner;
out float v_Edge;
void main() {
    vec4 entry = InstanceEntry();
    vec3 corner = MeshCorner(a_Position);
    vec3 world = entry.xyz + (ViewRight() * corner.x + ViewUp() * corner.y) * (entry.w * WispScale);
    // How far out the particle lies, across the line of sight through the swarm's centre.
    vec3 view = normalize(_CameraPos.xyz - _Swarm.xyz);
    vec3 offset = entry.xyz - _Swarm.xyz;
    vec3 across = offset - view * dot(offset, view);
    v_Edge = smoothstep(0.55, 0.95, length(across) / max(_Swarm.w, 1e-3));
    v_Corner = corner.xy * 2.0;
    gl_Position = _MatrixVP * vec4(world, 1.0);
}
@fragment
uniform vec4 _Color;
in vec2 v_Corner;
in float v_Edge;
out vec4 fragColor;
void main() {
    float r2 = dot(v_Corner, v_Corner);
    if (r2 > 1.0) discard;
    float soft = (1.0 - r2) * (1.0 - r2);
    // A bright core that glows past the tint, fading to the soft rim.
    vec3 glow = mix(_Color.rgb, vec3(1.0), 0.6 * exp(-4.0 * r2));
    vec3 outline = _Color.rgb * vec3(0.3, 0.45, 0.8);
    vec3 rgb = mix(glow, outline, v_Edge);
    float alpha = soft * mix(0.45, 0.95, v_Edge) * _Color.a;
    fragColor = vec4(rgb * alpha, alpha);
}

@pass ShadowCaster
@lightmode ShadowCaster
@cull off
@vertex
layout(location = 0) in vec3 a_Position;
void main() {
    vec4 entry = InstanceEntry();
    // Smaller than the drawn wisp: its corners, which no discard rounds here, stay inside the swarm's
    // soft shadow.
    vec3 corner = MeshCorner(a_Position);
    vec3 world = entry.xyz + (ViewRight() * corner.x + ViewUp() * corner.y) * (entry.w * 0.6);
    gl_Position = _MatrixVP * vec4(world, 1.0);
}
@fragment
void main() {
}
