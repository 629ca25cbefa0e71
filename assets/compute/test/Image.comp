#version 310 es
// Images written by one kernel, changed in place by the next and sampled by a third: the barriers
// between them must hold. A volume is written as a layered image3D.
precision highp float;
precision highp int;
precision highp image2D;
precision highp sampler2D;

layout(rgba32f, binding = 0) writeonly uniform image2D Target;
// The same texture as Target: GLSL ES 3.10 does not let one rgba32f image be read and written.
layout(rgba32f, binding = 1) readonly uniform image2D Target_in;
uniform sampler2D Source;
layout(r32f, binding = 2) writeonly uniform highp image3D Volume;
uniform highp sampler3D VolumeSource;
layout(std430, binding = 0) buffer samples { vec4 sampleData[]; };

uniform int width;
uniform int height;
uniform int depth;

#pragma kernel Gradient
layout(local_size_x = 8, local_size_y = 8) in;
void main() {
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    if (p.x >= width || p.y >= height) return;
    imageStore(Target, p, vec4(float(p.x), float(p.y), float(p.x * p.y), 1.0));
}

#pragma kernel Invert
layout(local_size_x = 8, local_size_y = 8) in;
void main() {
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    if (p.x >= width || p.y >= height) return;
    imageStore(Target, p, vec4(100.0) - imageLoad(Target_in, p));
}

#pragma kernel Sample
layout(local_size_x = 8, local_size_y = 8) in;
void main() {
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    if (p.x >= width || p.y >= height) return;
    sampleData[p.x + p.y * width] = texelFetch(Source, p, 0);
}

#pragma kernel FillVolume
layout(local_size_x = 4, local_size_y = 4, local_size_z = 4) in;
void main() {
    ivec3 p = ivec3(gl_GlobalInvocationID);
    if (p.x >= width || p.y >= height || p.z >= depth) return;
    imageStore(Volume, p, vec4(float(p.x + 10 * p.y + 100 * p.z)));
}

#pragma kernel SampleVolume
layout(local_size_x = 4, local_size_y = 4, local_size_z = 4) in;
void main() {
    ivec3 p = ivec3(gl_GlobalInvocationID);
    if (p.x >= width || p.y >= height || p.z >= depth) return;
    sampleData[p.x + width * (p.y + height * p.z)] = texelFetch(VolumeSource, p, 0);
}
