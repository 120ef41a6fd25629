#version 110
// The baked "Speed up!" label has no alpha: its black background must not darken the
// board, so brightness becomes coverage (the glow fades into the board like light).
uniform sampler2D texture1;

void main()
{
    vec3 c = texture2D(texture1, gl_TexCoord[0].st).rgb;
    float bright = max(max(c.r, c.g), c.b);
    vec3 rgb = bright > 0.0 ? c / bright : vec3(0.0);
    gl_FragColor = vec4(rgb * gl_Color.rgb, bright * gl_Color.a);
}
