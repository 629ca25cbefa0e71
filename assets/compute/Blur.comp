#version 310 es
// A separable Gaussian blur in two passes: kernel 0 sums along x from "Source" into
// "HorizontalPassTexture", kernel 1 sums along y from there back into "Source". The weights come
// from the CPU, kernelSize of them centred on the texel; texels beyond the border read as the
// nearest edge texel.
precision highp float;
precision highp int;
precision highp image2D;

layout(std430, binding = 0) readonly buffer kernelValues { float weights[]; };

uniform int kernelSize;
uniform int width;
uniform int height;

#pragma kernel HorizontalPass
layout(rgba32f, binding = 0) readonly uniform image2D Source_in;
layout(rgba32f, binding = 1) writeonly uniform image2D HorizontalPassTexture;
layout(local_size_x = 8, local_size_y = 8) in;
void main() {
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    if (p.x >= width || p.y >= height) return;
    int half_ = kernelSize / 2;
    vec4 sum = vec4(0.0);
    for (int i = 0; i < kernelSize; ++i) {
        int x = clamp(p.x + i - half_, 0, width - 1);
        sum += weights[i] * imageLoad(Source_in, ivec2(x, p.y));
    }
    imageStore(HorizontalPassTexture, p, sum);
}

#pragma kernel VerticalPass
layout(rgba32f, binding = 0) readonly uniform image2D HorizontalPassTexture_in;
layout(rgba32f, binding = 1) writeonly uniform image2D Source;
layout(local_size_x = 8, local_size_y = 8) in;
void main() {
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    if (p.x >= width || p.y >= height) return;
    int half_ = kernelSize / 2;
    vec4 sum = vec4(0.0);
    for (int i = 0; i < kernelSize; ++i) {
        int y = clamp(p.y + i - half_, 0, height - 1);
        sum += weights[i] * imageLoad(HorizontalPassTexture_in, ivec2(p.x, y));
    }
    imageStore(Source, p, sum);
}
