#version 110
// The strike flash: a shaken, overexposed copy of the board with a red-white glare,
// blended over the plain board in proportion to time (220 right after the strike, 0 when over).
uniform sampler2D texture1;
uniform float time;
varying vec2 position;

const float boardRight = 0.75;

void main()
{
    float f = clamp(time / 220.0, 0.0, 1.0);
    vec2 tc = gl_TexCoord[0].st;
    vec2 texel = vec2(abs(dFdx(tc.s)), abs(dFdy(tc.t)));
    vec2 shake = vec2(sin(time * 1.7), cos(time * 2.3)) * f * f * 0.015;
    vec2 at = clamp(tc + shake, texel * 0.5, vec2(boardRight, 1.0) - texel * 0.5);
    vec3 c = texture2D(texture1, at).rgb;
    // The glare is strongest where the strike came down (the bottom of the board).
    float nearBase = clamp(position.y / 512.0, 0.0, 1.0);
    vec3 glare = vec3(1.0, 0.55, 0.45) * f * (0.35 + 0.45 * nearBase);
    c = c * (1.0 + f * 1.2) + glare;
    gl_FragColor = vec4(clamp(c, 0.0, 1.0), f * 0.9) * gl_Color;
}
