#version 310 es
// Lays a whole pool of instances out on a grid, one cell each, and writes the indexed indirect
// arguments that draw the first `count` of them: the pool past the count holds positions that a
// draw of the wrong length would show.
precision highp float;
precision highp int;

layout(std430, binding = 0) buffer positionBuffer { vec4 positions[]; };
layout(std430, binding = 1) buffer drawArgs {
    uint indexCount;
    uint instanceCount;
    uint firstIndex;
    int baseVertex;
    uint baseInstance;
};

uniform int capacity;
uniform int count;
uniform int columns;
// xy the centre of cell 0, z the distance between cell centres, w the scale of every instance.
uniform vec4 grid;
uniform int subMeshIndexCount;
uniform int subMeshFirstIndex;

#pragma kernel Layout
layout(local_size_x = 64) in;
void main() {
    int i = int(gl_GlobalInvocationID.x);
    if (i == 0) {
        indexCount = uint(subMeshIndexCount);
        instanceCount = uint(count);
        firstIndex = uint(subMeshFirstIndex);
        baseVertex = 0;
        baseInstance = 0u;
    }
    if (i >= capacity) return;
    vec2 cell = vec2(float(i % columns), float(i / columns));
    positions[i] = vec4(grid.xy + grid.z * cell, 0.0, grid.w);
}
