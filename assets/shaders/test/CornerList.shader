// Instances of a mesh placed by "positionBuffer" (entry i: xyz position, w scale), flat coloured: green
// where the render system drew them as one list of corners (_CornersPerInstance above 0, the corners
// from _InstanceCorners), red where it drew them instanced, so that a test sees which way it went.
@shader test/CornerList
@queue 2000
@pass Forward
@vertex
layout(std430, binding = 0) readonly buffer positionBuffer {
    vec4 positions[];
};
uniform int _CornersPerInstance;
uniform vec3 _InstanceCorners[6];
layout(location = 0) in vec3 a_Position;
flat out int v_AsCorners;
void main() {
    bool asCorners = _CornersPerInstance > 0;
    vec4 entry = positions[asCorners ? gl_VertexID / _CornersPerInstance : gl_InstanceID];
    vec3 corner = asCorners ? _InstanceCorners[gl_VertexID % _CornersPerInstance] : a_Position;
    v_AsCorners = asCorners ? 1 : 0;
    gl_Position = _MatrixVP * vec4(corner * entry.w + entry.xyz, 1.0);
}
@fragment
flat in int v_AsCorners;
out vec4 fragColor;
void main() {
    fragColor = v_AsCorners == 1 ? vec4(0.0, 1.0, 0.0, 1.0) : vec4(1.0, 0.0, 0.0, 1.0);
}
