#version 310 es
// Kernels of the compute tests: a particle law checked against a C++ copy of it, a dispatch that
// counts the threads that pass its guard, and a compaction that writes indirect draw arguments.
precision highp float;
precision highp int;

// Scalar floats keep the record at 28 bytes in std430; vec3 members would pad to 16 each.
struct Particle {
    float px, py, pz;
    float vx, vy, vz;
    float alpha;
};

layout(std430, binding = 0) buffer particles { Particle particleData[]; };
layout(std430, binding = 1) buffer positions { vec4 positionData[]; };
layout(std430, binding = 2) buffer touched { uint touchedData[]; };
layout(std430, binding = 3) buffer counter { uint counterValue; };
layout(std430, binding = 4) buffer values { uint valueData[]; };
layout(std430, binding = 5) buffer drawArgs {
    uint indexCount;
    uint instanceCount;
    uint firstIndex;
    int baseVertex;
    uint baseInstance;
};

uniform int numParticles;
uniform float deltaTime;
uniform vec4 gravity;
uniform float damping;
uniform float size;
uniform float fadeRate;
uniform bool frozen;
uniform int dimensions[3];
uniform int width;
uniform uint threshold;

#pragma kernel Integrate
layout(local_size_x = 64) in;
void main() {
    int i = int(gl_GlobalInvocationID.x);
    if (i >= numParticles) return;
    Particle p = particleData[i];
    if (!frozen) {
        p.vx = (p.vx + gravity.x * deltaTime) * damping;
        p.vy = (p.vy + gravity.y * deltaTime) * damping;
        p.vz = (p.vz + gravity.z * deltaTime) * damping;
        p.px = p.px + p.vx * deltaTime;
        p.py = p.py + p.vy * deltaTime;
        p.pz = p.pz + p.vz * deltaTime;
        p.alpha = max(p.alpha - fadeRate * deltaTime, 0.0);
    }
    particleData[i] = p;
    positionData[i] = vec4(p.px, p.py, p.pz, size * p.alpha);
}

#pragma kernel Count
layout(local_size_x = 8, local_size_y = 4, local_size_z = 2) in;
void main() {
    ivec3 id = ivec3(gl_GlobalInvocationID);
    if (id.x >= dimensions[0] || id.y >= dimensions[1] || id.z >= dimensions[2]) return;
    int index = id.x + dimensions[0] * (id.y + dimensions[1] * id.z);
    touchedData[index] += 1u;
    atomicAdd(counterValue, 1u);
}

#pragma kernel Compact
layout(local_size_x = 128) in;
// Every value below the threshold becomes one instance, drawn at the pixel of its index.
void main() {
    int i = int(gl_GlobalInvocationID.x);
    if (i >= numParticles) return;
    if (valueData[i] >= threshold) return;
    uint slot = atomicAdd(instanceCount, 1u);
    positionData[slot] = vec4(float(i % width), float(i / width), 0.0, 1.0);
}
