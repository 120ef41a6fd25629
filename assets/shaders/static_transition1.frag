#version 110
// One pass of the end-of-match breakdown, applied to its own output every step: rows slip,
// the picture dims and static creeps in. About 150 passes turn any picture into static.
uniform sampler2D texture1;
varying vec2 position;

// No time here: the noise is seeded by the pixel and by the colours around it, which
// change every pass. The neighbours matter: seeded by its own colour alone, a pixel can
// land on a colour that maps back onto itself and then never changes again.
float hash(vec3 p)
{
    p = fract(p * 0.1031);
    p += dot(p, p.zyx + 31.32);
    return fract((p.x + p.y) * p.z);
}

void main()
{
    vec2 tc = gl_TexCoord[0].st;
    vec2 region = tc / max(vec2(position.x, 1.0 - position.y), vec2(1e-6));
    vec2 texel = vec2(abs(dFdx(tc.s)), abs(dFdy(tc.t)));
    vec2 lo = texel * 0.5;
    vec2 hi = region - texel * 0.5;
    vec3 here = texture2D(texture1, tc).rgb;
    vec3 left = texture2D(texture1, clamp(tc - vec2(texel.x, 0.0), lo, hi)).rgb;
    vec3 below = texture2D(texture1, clamp(tc - vec2(0.0, texel.y), lo, hi)).rgb;
    float row = floor(gl_FragCoord.y);
    float seed = dot(here, vec3(251.0, 113.0, 37.0)) + dot(left, vec3(71.0, 191.0, 13.0)) + dot(below, vec3(29.0, 7.0, 157.0));
    // Now and then a row slips a few pixels sideways.
    float slip = hash(vec3(row, seed * 0.01, 5.0));
    float dx = slip > 0.97 ? (hash(vec3(row, seed, 9.0)) - 0.5) * 8.0 : 0.0;
    vec2 at = clamp(tc + vec2(dx, 0.0) * texel, lo, hi);
    vec3 c = texture2D(texture1, at).rgb;
    float grain = hash(vec3(gl_FragCoord.xy, seed));
    float grey = dot(c, vec3(0.299, 0.587, 0.114));
    c = mix(c, vec3(grey), 0.02) * 0.985 + (grain - 0.5) * 0.03;
    // Snow: a few pixels a pass are replaced by full-contrast noise, until nothing else is left.
    if (hash(vec3(gl_FragCoord.yx, seed + 7.0)) < 0.02) c = vec3(grain);
    gl_FragColor = vec4(c, 1.0);
}
