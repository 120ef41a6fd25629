#version 110
// Horizontal glow pass for the baked "Speed up!" label: a 9-tap Gaussian over the
// 256 x 64 copy, brightened so the glow carries.
uniform sampler2D texture1;

const float texel = 1.0 / 256.0;
const float gain = 1.45;

vec3 tap(vec2 tc)
{
    // Clamp rather than wrap: the copy is repeated, and the left edge would bleed into the right.
    return texture2D(texture1, vec2(clamp(tc.x, 0.5 * texel, 1.0 - 0.5 * texel), tc.y)).rgb;
}

void main()
{
    vec2 tc = gl_TexCoord[0].st;
    vec3 sum = tap(tc) * 0.2270270;
    sum += (tap(tc + vec2(1.0 * texel, 0.0)) + tap(tc - vec2(1.0 * texel, 0.0))) * 0.1945946;
    sum += (tap(tc + vec2(2.0 * texel, 0.0)) + tap(tc - vec2(2.0 * texel, 0.0))) * 0.1216216;
    sum += (tap(tc + vec2(3.0 * texel, 0.0)) + tap(tc - vec2(3.0 * texel, 0.0))) * 0.0540540;
    sum += (tap(tc + vec2(4.0 * texel, 0.0)) + tap(tc - vec2(4.0 * texel, 0.0))) * 0.0162162;
    gl_FragColor = vec4(min(sum * gain, 1.0) * gl_Color.rgb, 1.0);
}
