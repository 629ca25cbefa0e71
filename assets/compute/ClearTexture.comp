#version 310 es
// Sets every texel of the texture to zero.
precision highp float;
precision highp int;
precision highp image2D;

layout(rgba32f, binding = 0) writeonly uniform image2D Source;

uniform int width;
uniform int height;

#pragma kernel Clear
layout(local_size_x = 8, local_size_y = 8) in;
void main() {
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    if (p.x >= width || p.y >= height) return;
    imageStore(Source, p, vec4(0.0));
}
