#version 310 es
// Writes the parameters a settings object was pushed as, so that tests can see what each field became.
precision highp float;
precision highp int;

layout(std430, binding = 0) buffer echo { vec4 echoData[]; };

uniform vec4 _Offset;
uniform vec4 _Direction;
uniform vec4 _Point;
uniform int _Count;
uniform float _Speed;
uniform bool _Enabled;
uniform int _Level;

#pragma kernel Echo
layout(local_size_x = 1) in;
void main() {
    echoData[0] = _Offset;
    echoData[1] = _Direction;
    echoData[2] = _Point;
    echoData[3] = vec4(float(_Count), _Speed, _Enabled ? 1.0 : 0.0, float(_Level));
}
