#version 110
// The title letters falling apart: torn rows, split colour channels and flicker grow
// with amount. At amount 0 this is exactly the letters' resting look.
uniform sampler2D texture1;
uniform float time;
uniform float amount;

float rand(vec2 p);
float titleShade(vec2 uv, float time);

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    float tick = floor(time / 3.0);
    float row = floor(uv.y * 20.0);
    float torn = step(1.0 - amount * 0.6, rand(vec2(row, tick)));
    float shift = (rand(vec2(tick, row + 31.0)) - 0.5) * 0.35 * amount * torn;
    vec2 at = vec2(uv.x + shift, uv.y);
    vec2 split = vec2(0.03 * amount, 0.0);
    vec4 mid = texture2D(texture1, clamp(at, 0.0, 1.0));
    vec4 left = texture2D(texture1, clamp(at - split, 0.0, 1.0));
    vec4 right = texture2D(texture1, clamp(at + split, 0.0, 1.0));
    vec3 rgb = vec3(left.r * left.a, mid.g * mid.a, right.b * right.a);
    float flicker = 1.0 - amount * 0.5 * step(0.7, rand(vec2(tick, 3.0)));
    float speck = step(0.93, rand(floor(uv * 48.0) + vec2(tick, 0.0))) * amount * 0.5;
    rgb = rgb * titleShade(uv, time) * flicker + speck * max(max(left.a, mid.a), right.a);
    gl_FragColor = vec4(rgb * gl_Color.a, mid.a * gl_Color.a);
}
