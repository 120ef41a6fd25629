#version 110
// The strike flash: a shaken, overexposed copy of the board with a red-white glare,
// blended over the plain board in proportion to time (220 right after the strike, 0 when over).
uniform sampler2D texture1;
uniform float time;
varying vec2 position;

// The board fills u 0 to 0.75 of its 512-texel copy; stay half a texel inside.
const float halfTexel = 0.5 / 512.0;
const float boardRight = 0.75;

void main()
{
    float f = clamp(time / 220.0, 0.0, 1.0);
    vec2 tc = gl_TexCoord[0].st;
    vec2 shake = vec2(sin(time * 1.7), cos(time * 2.3)) * f * f * 0.015;
    vec2 at = clamp(tc + shake, vec2(halfTexel), vec2(boardRight, 1.0) - halfTexel);
    vec3 c = texture2D(texture1, at).rgb;
    // The glare is strongest where the strike came down (the bottom of the board).
    float nearBase = clamp(position.y / 512.0, 0.0, 1.0);
    vec3 glare = vec3(1.0, 0.55, 0.45) * f * (0.35 + 0.45 * nearBase);
    c = c * (1.0 + f * 1.2) + glare;
    gl_FragColor = vec4(clamp(c, 0.0, 1.0), f * 0.9) * gl_Color;
}
