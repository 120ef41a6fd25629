#version 110
// A title letter powering up: static specks, then a bright scan line that draws the letter
// from the top down; afterwards the resting look. Drawn additively, so the output is
// premultiplied, and the colour's alpha scales it (the flash of the second copy).
uniform sampler2D texture1;
uniform float time;

float rand(vec2 p);
float titleShade(vec2 uv, float time);

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec4 c = texture2D(texture1, uv);
    float cover = c.a * gl_Color.a;
    float p = clamp(time / 60.0, 0.0, 1.0);
    float y = 1.0 - uv.y;                     // 0 at the top of the letter
    float front = p * 1.3;
    float shown = clamp((front - y) * 14.0, 0.0, 1.0);
    float line = exp(-abs(y - front + 0.03) * 40.0) * (1.0 - p) * min(p * 20.0, 1.0) * 2.5;
    float speck = step(0.8, rand(floor(uv * 32.0) + vec2(floor(time), 7.0))) * p * (1.0 - shown) * 0.6;
    vec3 rgb = c.rgb * cover * (shown * titleShade(uv, time) + speck) + vec3(0.7, 0.9, 1.0) * line * cover;
    gl_FragColor = vec4(rgb, cover);
}
