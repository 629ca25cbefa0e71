#version 310 es
// The arena's dust field. Kernel 0 lays the dust on the floor where the spawn map is dense; kernel 1
// moves it: while the vacuum pulls ("attractForce" above 0), dust within "attractRadius" of the mouth
// accelerates towards the mouth's slot (a short segment along the mouth's right axis, "xAxis"),
// gravity brings lifted grains back down, friction slows everything, and a grain that reaches the
// slot is consumed: it is counted once in "numParticlesConsumed" and no longer drawn.
//
// A positions entry holds the grain's world position and its drawn size ("size" while it lies, 0 once
// consumed), the form the instanced material reads.
// The update rounds exactly as the C++ reference of the tests does: every product and sum of it is
// its own rounded operation, in the order written. `precise` forbids a driver to fuse a product into
// the sum that follows or to reorder; GLSL ES 3.10 has it only through gpu_shader5, and elsewhere the
// law holds within a rounding. Dot products are written out (Dot, Length): drivers may fuse the
// built-in ones whatever `precise` says.
#if defined(GL_EXT_gpu_shader5)
#extension GL_EXT_gpu_shader5 : enable
#define PRECISE precise
#elif defined(GL_OES_gpu_shader5)
#extension GL_OES_gpu_shader5 : enable
#define PRECISE precise
#else
#define PRECISE
#endif
precision highp float;
precision highp int;
precision highp sampler2D;

// Scalar floats keep the record at 28 bytes in std430.
struct Particle {
    float px, py, pz;
    float vx, vy, vz;
    float alpha;
};

layout(std430, binding = 0) buffer particles { Particle particleData[]; };
layout(std430, binding = 1) buffer positions { vec4 positionData[]; };
layout(std430, binding = 2) buffer numParticlesConsumed { uint consumedCount; };

uniform sampler2D SpawnMap;
uniform int numParticles;
uniform float deltaTime;
uniform vec4 attractorPos;
uniform float size;
uniform vec4 attractPos;
uniform vec4 xAxis;
uniform float attractRadius;
uniform float attractForce;

// The spawn map spans the floor from -FieldHalfSize to FieldHalfSize on x and z.
const float FieldHalfSize = 6.0;
const float FloorHeight = 0.02;
// Candidates a grain tries before it settles for the densest of them.
const uint SpawnTries = 16u;
// A grain within this distance of the mouth's slot is consumed.
const float ConsumeRadius = 0.2;
// Half the width of the mouth's slot.
const float MouthHalfWidth = 0.15;
// Share of its speed a grain loses per second to the floor and the air.
const float Friction = 4.0;
// Dust the pull lifts but does not swallow settles back on the floor (slowly: it is light).
const float Gravity = 3.0;

float Dot(vec3 a, vec3 b) {
    PRECISE float sum = a.x * b.x + a.y * b.y + a.z * b.z;
    return sum;
}

float Length(vec3 v) {
    return sqrt(Dot(v, v));
}

uint Hash(uint x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

float Random01(uint seed) {
    return float(Hash(seed) >> 8) / 16777216.0;
}

// A run of more groups than one row takes comes folded into rows along y. (A macro: the group size
// is known only after a kernel's layout line.)
#define ItemIndex() int(gl_GlobalInvocationID.x + gl_GlobalInvocationID.y * gl_NumWorkGroups.x * gl_WorkGroupSize.x)

#pragma kernel InitDust
layout(local_size_x = 64) in;
void main() {
    int i = ItemIndex();
    if (i >= numParticles) return;
    Particle p = particleData[i];
    // Rejection sampling: a candidate stays with the probability the map gives its spot, so the dust
    // is as thick as the map is bright. The first candidate is the grain's own random point of the
    // ball, squeezed onto the field; the others come from a hash of the grain's index. A grain that
    // no candidate keeps takes the densest one it saw.
    vec2 candidate = clamp(vec2(p.px, p.pz) / 10.0, -1.0, 1.0) * FieldHalfSize;
    vec2 best = candidate;
    float bestDensity = -1.0;
    for (uint k = 0u; k < SpawnTries; ++k) {
        uint seed = uint(i) * SpawnTries * 3u + k * 3u;
        if (k > 0u)
            candidate = (vec2(Random01(seed), Random01(seed + 1u)) * 2.0 - 1.0) * FieldHalfSize;
        float density = textureLod(SpawnMap, candidate / (2.0 * FieldHalfSize) + 0.5, 0.0).r;
        if (density > bestDensity) {
            bestDensity = density;
            best = candidate;
        }
        if (density > Random01(seed + 2u)) {
            best = candidate;
            break;
        }
    }
    p.px = best.x;
    p.py = FloorHeight;
    p.pz = best.y;
    p.vx = 0.0;
    p.vy = 0.0;
    p.vz = 0.0;
    particleData[i] = p;
    positionData[i] = vec4(p.px, p.py, p.pz, size * p.alpha);
}

#pragma kernel UpdateDust
layout(local_size_x = 64) in;
void main() {
    int i = ItemIndex();
    if (i >= numParticles) return;
    Particle p = particleData[i];
    PRECISE vec3 position = vec3(p.px, p.py, p.pz);
    if (p.alpha <= 0.0) {
        positionData[i] = vec4(position, 0.0);
        return;
    }
    PRECISE vec3 velocity = vec3(p.vx, p.vy, p.vz);
    vec3 mouth = attractPos.xyz;
    vec3 side = xAxis.xyz;
    PRECISE float along = Dot(position - mouth, side);
    PRECISE vec3 slot = mouth + side * clamp(along, -MouthHalfWidth, MouthHalfWidth);
    PRECISE vec3 toSlot = slot - position;
    PRECISE float distance = Length(toSlot);
    if (attractForce > 0.0 && distance < attractRadius) {
        PRECISE float pull = attractForce * (1.0 - distance / attractRadius);
        velocity += toSlot / max(distance, 1e-4) * (pull * deltaTime);
    }
    velocity.y -= Gravity * deltaTime;
    velocity *= max(1.0 - Friction * deltaTime, 0.0);
    position += velocity * deltaTime;
    if (position.y < FloorHeight) {
        position.y = FloorHeight;
        velocity.y = 0.0;
    }
    PRECISE float left = Length(slot - position);
    if (attractForce > 0.0 && left < ConsumeRadius) {
        p.alpha = 0.0;
        atomicAdd(consumedCount, 1u);
    }
    p.px = position.x;
    p.py = position.y;
    p.pz = position.z;
    p.vx = velocity.x;
    p.vy = velocity.y;
    p.vz = velocity.z;
    particleData[i] = p;
    positionData[i] = vec4(position, size * p.alpha);
}
