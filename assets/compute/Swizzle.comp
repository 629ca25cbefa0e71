#version 310 es
// Rewrites every texel in place from a choice of its own channels: each output channel is the dot
// product of its mask with the input texel, so a one-hot mask picks a channel and a zero mask gives 0.
precision highp float;
precision highp int;
precision highp image2D;

// One texture, bound twice: GLSL ES 3.10 reads and writes an rgba32f image only through two uniforms.
layout(rgba32f, binding = 0) writeonly uniform image2D Source;
layout(rgba32f, binding = 1) readonly uniform image2D Source_in;

uniform int width;
uniform int height;
uniform vec4 x;
uniform vec4 y;
uniform vec4 z;
uniform vec4 w;

#pragma kernel Swizzle
layout(local_size_x = 8, local_size_y = 8) in;
void main() {
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    if (p.x >= width || p.y >= height) return;
    vec4 texel = imageLoad(Source_in, p);
    imageStore(Source, p, vec4(dot(x, texel), dot(y, texel), dot(z, texel), dot(w, texel)));
}
