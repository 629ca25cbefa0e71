#version 310 es
// A ghost's swarm. Every particle has an orbit point that circles "target" on its own ellipse (semi-
// axes `ellipse` times "orbitRadiusMultiplier" along iHat and jHat) at its own speed times
// "speedMultiplier", its phase set by "time" and spread by the particle's index. The particle chases
// its orbit point at the rate "moveToTargetSpeed": its velocity is the gap times that rate, and it
// never passes the point within one step. A positions entry holds the particle's position and the
// drawn size "size".
precision highp float;
precision highp int;

// Scalar floats keep the record at 60 bytes in std430.
struct Particle {
    float px, py, pz;
    float vx, vy, vz;
    float ex, ey;
    float speed;
    float ix, iy, iz;
    float jx, jy, jz;
};

layout(std430, binding = 0) buffer particles { Particle particleData[]; };
layout(std430, binding = 1) buffer positions { vec4 positionData[]; };

uniform float deltaTime;
uniform vec4 attractorPos;
uniform int numParticles;
uniform float size;
uniform vec4 target;
uniform float speedMultiplier;
uniform float orbitRadiusMultiplier;
uniform float time;
uniform float moveToTargetSpeed;

// Spreads the particles' phases evenly (radians): the golden angle.
const float PhaseSpread = 2.3999632;

#pragma kernel Swarm
layout(local_size_x = 64) in;
void main() {
    int i = int(gl_GlobalInvocationID.x);
    if (i >= numParticles) return;
    Particle p = particleData[i];
    float phase = time * p.speed * speedMultiplier + float(i) * PhaseSpread;
    vec3 iHat = vec3(p.ix, p.iy, p.iz);
    vec3 jHat = vec3(p.jx, p.jy, p.jz);
    vec3 orbit = target.xyz + (iHat * (cos(phase) * p.ex) + jHat * (sin(phase) * p.ey)) * orbitRadiusMultiplier;
    vec3 position = vec3(p.px, p.py, p.pz);
    vec3 velocity = (orbit - position) * moveToTargetSpeed;
    position += velocity * min(deltaTime, 1.0 / max(moveToTargetSpeed, 1e-4));
    p.px = position.x;
    p.py = position.y;
    p.pz = position.z;
    p.vx = velocity.x;
    p.vy = velocity.y;
    p.vz = velocity.z;
    particleData[i] = p;
    positionData[i] = vec4(position, size);
}
