#version 310 es
// A ghost's swarm. Every particle has an orbit point that circles "target" on its own ellipse (semi-
// axes `ellipse` times "orbitRadiusMultiplier" along iHat and jHat) at its own speed times
// "speedMultiplier", its phase set by "time" and spread by the particle's index. The particle chases
// its orbit point at the rate "moveToTargetSpeed": its velocity is the gap times that rate, and it
// never passes the point within one step. A positions entry holds the particle's position and the
// drawn size "size".
//
// The step rounds exactly as the C++ reference of the tests does: every product and sum is its own
// rounded operation in the order written (`precise`, where GLSL ES 3.10 has it through gpu_shader5),
// and the orbit's sine and cosine are SinCos's own polynomial rather than the driver's, whose
// precision GLSL leaves open.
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

// x = q * pi/2 + r with |r| <= pi/4 (pi/2 in two parts, so that r keeps its bits), then Taylor
// polynomials of r, within 4e-7 of the true values.
const float TwoOverPi = 0.63661977;
const float PiOverTwoHigh = 1.5703125;
const float PiOverTwoLow = 4.8382679e-4;

vec2 SinCos(float x) {
    PRECISE float q = floor(x * TwoOverPi + 0.5);
    PRECISE float r = (x - q * PiOverTwoHigh) - q * PiOverTwoLow;
    PRECISE float r2 = r * r;
    PRECISE float s = r + r * r2 * (-1.6666667e-1 + r2 * (8.3333333e-3 + r2 * -1.9841270e-4));
    PRECISE float c = 1.0 + r2 * (-0.5 + r2 * (4.1666667e-2 + r2 * (-1.3888889e-3 + r2 * 2.4801587e-5)));
    int quadrant = int(q) & 3;
    if (quadrant == 0) return vec2(s, c);
    if (quadrant == 1) return vec2(c, -s);
    if (quadrant == 2) return vec2(-s, -c);
    return vec2(-c, s);
}

// A run of more groups than one row takes comes folded into rows along y. (A macro: the group size
// is known only after a kernel's layout line.)
#define ItemIndex() int(gl_GlobalInvocationID.x + gl_GlobalInvocationID.y * gl_NumWorkGroups.x * gl_WorkGroupSize.x)

#pragma kernel Swarm
layout(local_size_x = 64) in;
void main() {
    int i = ItemIndex();
    if (i >= numParticles) return;
    Particle p = particleData[i];
    PRECISE float phase = time * p.speed * speedMultiplier + float(i) * PhaseSpread;
    vec2 sc = SinCos(phase);
    vec3 iHat = vec3(p.ix, p.iy, p.iz);
    vec3 jHat = vec3(p.jx, p.jy, p.jz);
    PRECISE vec3 orbit = target.xyz + (iHat * (sc.y * p.ex) + jHat * (sc.x * p.ey)) * orbitRadiusMultiplier;
    PRECISE vec3 position = vec3(p.px, p.py, p.pz);
    PRECISE vec3 velocity = (orbit - position) * moveToTargetSpeed;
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
