#version 310 es
// Test kernels that move texels between buffers and rgba32f textures, and that report the group
// counts they were dispatched with.
precision highp float;
precision highp int;
precision highp image2D;
precision highp sampler3D;

layout(std430, binding = 0) buffer texels { vec4 texelData[]; };
layout(std430, binding = 1) buffer groups { uint groupData[]; };

uniform int width;
uniform int height;
uniform int depth;

#pragma kernel Upload
layout(rgba32f, binding = 0) writeonly uniform image2D Target;
layout(local_size_x = 8, local_size_y = 8) in;
void main() {
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    if (p.x >= width || p.y >= height) return;
    imageStore(Target, p, texelData[p.x + p.y * width]);
}

#pragma kernel Download
layout(rgba32f, binding = 0) readonly uniform image2D Source;
layout(local_size_x = 8, local_size_y = 8) in;
void main() {
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    if (p.x >= width || p.y >= height) return;
    texelData[p.x + p.y * width] = imageLoad(Source, p);
}

#pragma kernel DownloadVolume
uniform sampler3D Volume;
layout(local_size_x = 4, local_size_y = 4, local_size_z = 4) in;
void main() {
    ivec3 p = ivec3(gl_GlobalInvocationID);
    if (p.x >= width || p.y >= height || p.z >= depth) return;
    texelData[p.x + width * (p.y + height * p.z)] = texelFetch(Volume, p, 0);
}

#pragma kernel CountGroups64
layout(local_size_x = 64) in;
void main() {
    if (gl_LocalInvocationIndex != 0u) return;
    groupData[0] = gl_NumWorkGroups.x;
    groupData[1] = gl_NumWorkGroups.y;
    groupData[2] = gl_NumWorkGroups.z;
}

#pragma kernel CountGroups884
layout(local_size_x = 8, local_size_y = 8, local_size_z = 4) in;
void main() {
    if (gl_LocalInvocationIndex != 0u) return;
    groupData[0] = gl_NumWorkGroups.x;
    groupData[1] = gl_NumWorkGroups.y;
    groupData[2] = gl_NumWorkGroups.z;
}
