// The arena's colour effect: tints the image towards red by "redStrength", then blends the result
// towards its greyscale by "greyscale", so that a full greyscale ends grey whatever red lies under it
// (the fatal hit's flash stays under the death fade). With both at 0 the image passes unchanged.
@shader ScreenCol
@default redStrength 0
@default greyscale 0
@pass Color
@cull off
@ztest always
@zwrite off
@vertex
out vec2 v_Uv;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_Uv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
@fragment
uniform sampler2D _MainTex;
uniform float redStrength;
uniform float greyscale;
in vec2 v_Uv;
out vec4 fragColor;
void main() {
    vec4 color = texture(_MainTex, v_Uv);
    vec3 rgb = mix(color.rgb, vec3(1.0, 0.0, 0.0), clamp(redStrength, 0.0, 1.0));
    float grey = dot(rgb, vec3(0.299, 0.587, 0.114));
    rgb = mix(rgb, vec3(grey), clamp(greyscale, 0.0, 1.0));
    fragColor = vec4(rgb, color.a);
}
