#version 110
// How-to-play page change, drawn additively: the outgoing page (time rising) and the incoming
// one (time falling) cross-fade, with the visibility 1 - time / 30 of each adding up to one,
// while rows slip and static flickers in the middle of the change.
uniform sampler2D texture1;
uniform float time;

float rand(vec2 p);
float staticNoise(vec2 pixel, float time);

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    float v = clamp(1.0 - time / 30.0, 0.0, 1.0);
    float unrest = v * (1.0 - v) * 4.0;
    float row = floor(uv.y * 90.0);
    float slip = (rand(vec2(row, floor(time))) - 0.5) * 0.03 * unrest * step(0.75, rand(vec2(row, 11.0)));
    vec4 c = texture2D(texture1, clamp(vec2(uv.x + slip, uv.y), 0.0, 1.0)) * gl_Color;
    // Static that only modulates, so the two pages still add up to one.
    float grain = 1.0 + (staticNoise(floor(gl_FragCoord.xy), time) - 0.5) * 0.5 * unrest;
    gl_FragColor = vec4(c.rgb * c.a * v * grain, 1.0);
}
