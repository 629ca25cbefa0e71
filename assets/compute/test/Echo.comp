#version 310 es
// Writes its parameters into a buffer, so that tests can see what a dispatch applied.
precision highp float;
precision highp int;

layout(std430, binding = 0) buffer echo { uint echoData[]; };

uniform int intValue;
uniform float floatValue;
uniform vec4 vectorValue;
uniform vec3 vector3Value;
uniform int intsValue[3];
uniform ivec2 int2Value;
uniform bool boolValue;
uniform uint uintValue;

#pragma kernel Echo
layout(local_size_x = 1) in;
void main() {
    echoData[0] = uint(intValue);
    echoData[1] = floatBitsToUint(floatValue);
    echoData[2] = floatBitsToUint(vectorValue.x);
    echoData[3] = floatBitsToUint(vectorValue.y);
    echoData[4] = floatBitsToUint(vectorValue.z);
    echoData[5] = floatBitsToUint(vectorValue.w);
    echoData[6] = floatBitsToUint(vector3Value.z);
    echoData[7] = uint(intsValue[0]);
    echoData[8] = uint(intsValue[1]);
    echoData[9] = uint(intsValue[2]);
    echoData[10] = uint(int2Value.y);
    echoData[11] = boolValue ? 1u : 0u;
    echoData[12] = uintValue;
}

// A second kernel with only some of the uniforms: parameters apply to the kernels that have them.
#pragma kernel EchoInt
layout(local_size_x = 1) in;
void main() {
    echoData[0] = uint(intValue) + 1000u;
}
