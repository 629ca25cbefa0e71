#version 310 es
// Copies every voxel of a volume within "dimensions" into a single-channel float volume.
precision highp float;
precision highp int;
precision highp sampler3D;
precision highp image3D;

uniform sampler3D Source;
layout(r32f, binding = 0) writeonly uniform image3D Target;

uniform int dimensions[3];

#pragma kernel Copy3D
layout(local_size_x = 4, local_size_y = 4, local_size_z = 4) in;
void main() {
    ivec3 p = ivec3(gl_GlobalInvocationID);
    if (p.x >= dimensions[0] || p.y >= dimensions[1] || p.z >= dimensions[2]) return;
    imageStore(Target, p, texelFetch(Source, p, 0));
}
