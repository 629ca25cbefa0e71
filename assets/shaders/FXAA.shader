// Fast approximate anti-aliasing. Pass 0 copies the image with each pixel's luminance in alpha. Pass 1
// finds, for each pixel, the contrast among its four neighbours; a pixel whose contrast is below
// _ContrastThreshold, or below _RelativeThreshold times the brightest of them, is left as it is.
// Elsewhere it blends the pixel with its neighbour across the edge: by the sub-pixel blend (how much
// the pixel differs from the average around it, scaled by _SubpixelBlending) or by the edge blend
// (how near the pixel is to the end of the edge it lies on, found by walking along the edge both
// ways), whichever is larger.
//
// Luminance is read from alpha, or from green with LUMINANCE_GREEN. LOW_QUALITY walks the edge in
// fewer, longer steps. Its output is opaque, since alpha has carried luminance. The images hold display (gamma-encoded) values; the blend converts them to
// linear light first, unless GAMMA_BLENDING asks to blend the stored values directly.
@shader FXAA
@keywords LOW_QUALITY GAMMA_BLENDING LUMINANCE_GREEN
@default _ContrastThreshold 0.0312
@default _RelativeThreshold 0.063
@default _SubpixelBlending 1
@common
#define FULL_SCREEN_VERTEX \
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)); \
    v_Uv = corner; \
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
@pass Luminance
@cull off
@ztest always
@zwrite off
@vertex
out vec2 v_Uv;
void main() { FULL_SCREEN_VERTEX }
@fragment
uniform sampler2D _MainTex;
in vec2 v_Uv;
out vec4 fragColor;
void main() {
    vec4 color = texture(_MainTex, v_Uv);
    fragColor = vec4(color.rgb, dot(clamp(color.rgb, 0.0, 1.0), vec3(0.299, 0.587, 0.114)));
}
@pass FXAA
@cull off
@ztest always
@zwrite off
@vertex
out vec2 v_Uv;
void main() { FULL_SCREEN_VERTEX }
@fragment
uniform sampler2D _MainTex;
uniform float _ContrastThreshold;
uniform float _RelativeThreshold;
uniform float _SubpixelBlending;
in vec2 v_Uv;
out vec4 fragColor;

#ifdef LOW_QUALITY
const int EdgeSteps = 3;
const int StepSizes[3] = int[3](1, 2, 4);
const int LastGuess = 8;
#else
const int EdgeSteps = 10;
const int StepSizes[10] = int[10](1, 1, 1, 1, 1, 2, 2, 2, 4, 8);
const int LastGuess = 8;
#endif

ivec2 size;

vec4 Fetch(ivec2 p) {
    return texelFetch(_MainTex, clamp(p, ivec2(0), size - 1), 0);
}

float Luma(ivec2 p) {
#ifdef LUMINANCE_GREEN
    return Fetch(p).g;
#else
    return Fetch(p).a;
#endif
}

// Walks along the edge from `start` in `direction` until the luminance of the two rows either side
// of it departs from `edgeLuma` by the gradient threshold; returns the distance walked and the
// departure's sign.
//
// The step count is one the compiler cannot see (the image's size is read at run time, and adds
// nothing): a loop of known count is unrolled, and a rasterizer that shades a block of pixels in
// step then runs all ten steps for every pixel of the block, also where the contrast test left the
// pixel as it is or the edge ended at the first step. A loop ends once every pixel of the block has
// found its edge's end.
float WalkEdge(ivec2 start, ivec2 direction, ivec2 across, float edgeLuma, float threshold, out float delta) {
    ivec2 p = start;
    int distance = 0;
    delta = 0.0;
    int steps = EdgeSteps + min(size.x, 0);
    for (int i = 0; i < steps; ++i) {
        p += direction * StepSizes[i];
        distance += StepSizes[i];
        delta = 0.5 * (Luma(p) + Luma(p + across)) - edgeLuma;
        if (abs(delta) >= threshold) return float(distance);
    }
    return float(distance + LastGuess);
}

void main() {
    size = textureSize(_MainTex, 0);
    ivec2 p = ivec2(gl_FragCoord.xy);
    vec4 center = Fetch(p);
    float m = Luma(p);
    float n = Luma(p + ivec2(0, 1));
    float e = Luma(p + ivec2(1, 0));
    float s = Luma(p + ivec2(0, -1));
    float w = Luma(p + ivec2(-1, 0));
    float highest = max(max(max(n, e), max(s, w)), m);
    float lowest = min(min(min(n, e), min(s, w)), m);
    float contrast = highest - lowest;
    if (contrast < max(_ContrastThreshold, _RelativeThreshold * highest)) {
        fragColor = vec4(center.rgb, 1.0);
        return;
    }
    float ne = Luma(p + ivec2(1, 1));
    float nw = Luma(p + ivec2(-1, 1));
    float se = Luma(p + ivec2(1, -1));
    float sw = Luma(p + ivec2(-1, -1));

    // Sub-pixel blend: how far the pixel is from the weighted average of its neighbourhood.
    float average = (2.0 * (n + e + s + w) + (ne + nw + se + sw)) / 12.0;
    float subpixel = smoothstep(0.0, 1.0, clamp(abs(average - m) / contrast, 0.0, 1.0));
    float subpixelBlend = subpixel * subpixel * _SubpixelBlending;

    // The edge runs along x when the luminance changes more along y.
    float horizontal = 2.0 * abs(n + s - 2.0 * m) + abs(ne + se - 2.0 * e) + abs(nw + sw - 2.0 * w);
    float vertical = 2.0 * abs(e + w - 2.0 * m) + abs(ne + nw - 2.0 * n) + abs(se + sw - 2.0 * s);
    bool alongX = horizontal >= vertical;
    ivec2 across = alongX ? ivec2(0, 1) : ivec2(1, 0);
    float positive = alongX ? n : e;
    float negative = alongX ? s : w;
    float opposite = positive;
    float gradient = abs(positive - m);
    if (abs(negative - m) > gradient) {
        across = -across;
        opposite = negative;
        gradient = abs(negative - m);
    }

    // Edge blend: walk along the edge both ways; the nearer end decides.
    ivec2 along = alongX ? ivec2(1, 0) : ivec2(0, 1);
    float edgeLuma = 0.5 * (m + opposite);
    float threshold = 0.25 * gradient;
    float forwardDelta;
    float backwardDelta;
    float forward = WalkEdge(p, along, across, edgeLuma, threshold, forwardDelta);
    float backward = WalkEdge(p, -along, across, edgeLuma, threshold, backwardDelta);
    float nearest = min(forward, backward);
    float nearDelta = forward <= backward ? forwardDelta : backwardDelta;
    float edgeBlend = (nearDelta >= 0.0) == (m - edgeLuma >= 0.0) ? 0.0 : 0.5 - nearest / (forward + backward);

    float blend = max(subpixelBlend, edgeBlend);
    vec4 neighbour = Fetch(p + across);
#ifdef GAMMA_BLENDING
    fragColor = vec4(mix(center.rgb, neighbour.rgb, blend), 1.0);
#else
    vec3 linear = mix(center.rgb * center.rgb, neighbour.rgb * neighbour.rgb, blend);
    fragColor = vec4(sqrt(linear), 1.0);
#endif
}
