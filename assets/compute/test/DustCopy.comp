#version 310 es
// The dust update's memory traffic without its law: each thread reads a 28-byte grain, writes it back
// and writes its 16-byte positions entry, the baseline the dust kernel's speed is measured against.
precision highp float;
precision highp int;

struct Particle {
    float px, py, pz;
    float vx, vy, vz;
    float alpha;
};

layout(std430, binding = 0) buffer particles { Particle particleData[]; };
layout(std430, binding = 1) buffer positions { vec4 positionData[]; };

uniform int numParticles;

#pragma kernel Copy
layout(local_size_x = 64) in;
void main() {
    int i = int(gl_GlobalInvocationID.x);
    if (i >= numParticles) return;
    Particle p = particleData[i];
    particleData[i] = p;
    positionData[i] = vec4(p.px, p.py, p.pz, p.alpha);
}
