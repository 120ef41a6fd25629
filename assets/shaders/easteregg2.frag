#version 110
// Fades its picture in over the first 50 steps with a brief shimmer, then shows it steadily:
// the permuted title letters (additive) and the version line (alpha blended, time >= 50).
// The output is premultiplied so that both blend modes see the same picture.
uniform sampler2D texture1;
uniform float time;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    float p = clamp(time / 50.0, 0.0, 1.0);
    // While fading in, rows wobble sideways; the wobble is gone by time 50.
    float wobble = sin(uv.y * 40.0 + time * 0.7) * 0.02 * (1.0 - p);
    vec4 c = texture2D(texture1, vec2(uv.x + wobble, uv.y)) * gl_Color;
    float a = c.a * p;
    gl_FragColor = vec4(c.rgb * a, a);
}
