#version 310 es
// Rescales a texture to 0..1 in two kernels: the first gathers the smallest and largest red value
// into two integers with atomics, the second maps every channel of every texel from that range.
//
// Floats are compared as integers through an order-preserving map of their bits (negative floats
// have their magnitude bits flipped), so the atomics see the same order as the floats and the
// range is exact. The range starts at (largest integer, 0): the maximum is never below 0.
precision highp float;
precision highp int;
precision highp image2D;

layout(rgba32f, binding = 0) writeonly uniform image2D Source;
layout(rgba32f, binding = 1) readonly uniform image2D Source_in;
layout(std430, binding = 0) buffer minMaxBuffer { int minMax[]; };

uniform int width;
uniform int height;

int OrderedBits(float value) {
    int bits = floatBitsToInt(value);
    return bits >= 0 ? bits : bits ^ 0x7fffffff;
}

float FromOrderedBits(int bits) {
    return intBitsToFloat(bits >= 0 ? bits : bits ^ 0x7fffffff);
}

#pragma kernel GatherRange
layout(local_size_x = 8, local_size_y = 8) in;
void main() {
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    if (p.x >= width || p.y >= height) return;
    int value = OrderedBits(imageLoad(Source_in, p).r);
    atomicMin(minMax[0], value);
    atomicMax(minMax[1], value);
}

#pragma kernel Rescale
layout(local_size_x = 8, local_size_y = 8) in;
void main() {
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    if (p.x >= width || p.y >= height) return;
    float low = FromOrderedBits(minMax[0]);
    float range = FromOrderedBits(minMax[1]) - low;
    vec4 texel = imageLoad(Source_in, p);
    // A texture whose values are all equal has no range to map from: it becomes 0.
    imageStore(Source, p, range > 0.0 ? (texel - low) / range : vec4(0.0));
}
