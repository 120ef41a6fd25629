#version 110
// The credits' afterglow, applied to its own output every frame: the picture rises a pixel,
// spreads a little, cools towards blue and fades, so fresh lines leave rising trails and
// nothing ever saturates.
uniform sampler2D texture1;
varying vec2 position;

void main()
{
    vec2 tc = gl_TexCoord[0].st;
    vec2 region = tc / max(vec2(position.x, 1.0 - position.y), vec2(1e-6));
    vec2 texel = vec2(abs(dFdx(tc.s)), abs(dFdy(tc.t)));
    vec2 lo = texel * 0.5;
    vec2 hi = region - texel * 0.5;
    // Texture v grows upwards: reading from below moves the picture up.
    vec2 at = tc - vec2(0.0, texel.y);
    float sway = sin(gl_FragCoord.y * 0.045 + gl_FragCoord.x * 0.01) * 0.6;
    vec3 c = texture2D(texture1, clamp(at + vec2(sway * texel.x, 0.0), lo, hi)).rgb * 0.5;
    c += texture2D(texture1, clamp(at + vec2(texel.x, 0.0), lo, hi)).rgb * 0.25;
    c += texture2D(texture1, clamp(at - vec2(texel.x, 0.0), lo, hi)).rgb * 0.25;
    c *= vec3(0.90, 0.93, 0.97);
    // Dark remainders die off completely instead of lingering as a grey haze.
    c = max(c - 0.004, 0.0);
    gl_FragColor = vec4(c, 1.0);
}
