// The plain full-image copy: _MainTex to the whole target.
@shader Blit
@pass Copy
@cull off
@ztest always
@zwrite off
@vertex
out vec2 v_Uv;
void main() {
    // One triangle that covers the target.
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_Uv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
@fragment
uniform sampler2D _MainTex;
in vec2 v_Uv;
out vec4 fragColor;
void main() {
    fragColor = texture(_MainTex, v_Uv);
}
