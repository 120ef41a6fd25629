#version 110
// The board while the opponent disturbs it: a slow, wavy warp with a violet cast,
// blended over the plain board with a strength that follows the meter (time1, 0 to 200).
// time2, the board's step counter, moves the waves.
uniform sampler2D texture1;
uniform float time1;
uniform float time2;
varying vec2 position;

float noise(vec2 p);

// The board fills u 0 to 0.75 of its 512-texel copy; stay half a texel inside.
const float halfTexel = 0.5 / 512.0;
const float boardRight = 0.75;

void main()
{
    float s = clamp(time1 / 200.0, 0.0, 1.0);
    vec2 tc = gl_TexCoord[0].st;
    float wave = sin(position.y * 0.05 + time2 * 0.08) * 0.6 + (noise(vec2(position.y * 0.02, time2 * 0.03)) - 0.5) * 1.6;
    vec2 at = tc + vec2(wave * 0.012 * s, sin(position.x * 0.04 + time2 * 0.05) * 0.006 * s);
    at = clamp(at, vec2(halfTexel), vec2(boardRight, 1.0) - halfTexel);
    vec3 c = texture2D(texture1, at).rgb;
    c = mix(c, c * vec3(0.8, 0.55, 1.3) + vec3(0.06, 0.0, 0.1), s);
    gl_FragColor = vec4(c, s * 0.85) * gl_Color;
}
