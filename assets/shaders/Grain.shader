// Grains placed by "positionBuffer" (entry i: xyz position, w size) for instance i, each drawn on a
// mesh that frames a disc of diameter 1 (primitive:triangle, 3 vertices, or primitive:quad) turned to
// face whoever looks: a round grain, lit as a ball, that receives the shadow found just above its
// centre. The shadow caster turns the same mesh to the light and only writes depth (no discard, no
// varyings): the cheapest caster there is. The vertex stage reads the entries from the storage
// buffer, or, with POSITIONS_ATTRIBUTE (for GPUs whose vertex shaders may read no storage buffer), as
// a per-instance vertex attribute.
@shader Grain
@queue 2000
@keywords POSITIONS_ATTRIBUTE
@default _Color 1 1 1 1
@common
#ifdef VERTEX
// Where the render system draws all the grains as one list of corners (a software rasterizer runs
// its vertex pipeline once per instance): the corners a grain has, 0 in an instanced draw, and the
// mesh's corners in the order of its indices.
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
// The view's right and up axes in the world: the first two rows of the view-projection, for a
// perspective camera and for the light's orthographic view alike.
vec3 ViewRight() { return normalize(vec3(_MatrixVP[0][0], _MatrixVP[1][0], _MatrixVP[2][0])); }
vec3 ViewUp() { return normalize(vec3(_MatrixVP[0][1], _MatrixVP[1][1], _MatrixVP[2][1])); }
const float GrainScale = 1.25;
#endif

@pass Forward
@cull off
@vertex
layout(location = 0) in vec3 a_Position;
out vec2 v_Corner;
out float v_Diffuse;
out vec4 v_ShadowPosition;
void main() {
    vec4 entry = InstanceEntry();
    vec3 corner = MeshCorner(a_Position);
    vec3 right = ViewRight();
    vec3 up = ViewUp();
    vec3 side = right * corner.x + up * corner.y;
    // The disc is a little wider than the grain's size, so that it covers about what a cube of that
    // edge did.
    vec3 world = entry.xyz + side * (entry.w * GrainScale);
    // The ball's normal at this corner: between the viewer and the sky (a grain on the floor is lit
    // from above as a cube's top was), leaning out to the rim.
    vec3 toward = normalize(_CameraPos.xyz - entry.xyz);
    vec3 normal = normalize(toward + vec3(0.0, 1.0, 0.0) + side * 1.2);
    v_Diffuse = max(dot(normal, _LightDir.xyz), 0.0) * _LightDir.w;
    v_Corner = corner.xy * 2.0;
    // Looked up towards the light, clear of the grain's own caster, which faces the light at the
    // centre's depth.
    v_ShadowPosition = _WorldToShadow * vec4(entry.xyz + _LightDir.xyz * (entry.w * 2.0), 1.0);
    gl_Position = _MatrixVP * vec4(world, 1.0);
}
@fragment
uniform vec4 _Color;
in vec2 v_Corner;
in float v_Diffuse;
in vec4 v_ShadowPosition;
out vec4 fragColor;
void main() {
    float r2 = dot(v_Corner, v_Corner);
    if (r2 > 1.0) discard;
    vec3 p = v_ShadowPosition.xyz / v_ShadowPosition.w;
    float shadow = 1.0;
    if (_ShadowParams.y > 0.5 && p.x > 0.0 && p.x < 1.0 && p.y > 0.0 && p.y < 1.0 && p.z < 1.0) {
        shadow = mix(1.0, texture(_ShadowMap, vec3(p.xy, p.z - 0.003)), _ShadowParams.x);
    }
    // A ball darkens towards its rim.
    float rim = 1.0 - 0.25 * r2 * r2;
    fragColor = vec4(_Color.rgb * (_AmbientColor.rgb + _LightColor.rgb * v_Diffuse * shadow) * rim, _Color.a);
}

@pass ShadowCaster
@lightmode ShadowCaster
@cull off
@vertex
layout(location = 0) in vec3 a_Position;
void main() {
    vec4 entry = InstanceEntry();
    vec3 corner = MeshCorner(a_Position);
    vec3 world = entry.xyz + (ViewRight() * corner.x + ViewUp() * corner.y) * (entry.w * GrainScale);
    gl_Position = _MatrixVP * vec4(world, 1.0);
}
@fragment
void main() {
}
