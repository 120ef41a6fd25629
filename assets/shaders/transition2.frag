#version 110
// Switching the set off: the picture collapses to a bright line, the line to a dot, the dot dies.
// time 0 is the plain picture, time 70 black.
uniform sampler2D texture1;
uniform float time;
varying vec2 position;

float rand(vec2 p);
float staticNoise(vec2 pixel, float time);

void main()
{
    float s = clamp(time / 70.0, 0.0, 1.0);
    // Screen copies hold the picture in the lower left part only; the texture
    // coordinate over the unit-square position gives that part's size.
    vec2 pos = position;
    vec2 region = gl_TexCoord[0].st / max(vec2(pos.x, 1.0 - pos.y), vec2(1e-6));
    vec2 texel = vec2(abs(dFdx(gl_TexCoord[0].s)), abs(dFdy(gl_TexCoord[0].t)));

    float collapse = smoothstep(0.0, 0.5, s);              // vertical squeeze
    float shrink = smoothstep(0.45, 0.8, s);               // then horizontal
    float scaleY = mix(1.0, 0.006, collapse);
    float scaleX = mix(1.0, 0.004, shrink);
    vec2 centred = pos - 0.5;
    vec2 src = centred / vec2(scaleX, scaleY) + 0.5;
    float inside = step(abs(centred.x), scaleX * 0.5) * step(abs(centred.y), scaleY * 0.5);

    vec2 tc = clamp(vec2(src.x, 1.0 - src.y) * region, texel * 0.5, region - texel * 0.5);
    vec3 c = texture2D(texture1, tc).rgb;

    // Overexposure while collapsing, static growing in, then the dot fading out.
    float gain = 1.0 + collapse * 2.5 + shrink * 3.0;
    float grain = staticNoise(floor(gl_FragCoord.xy), time);
    c = mix(c, vec3(grain), collapse * 0.45) * gain;
    c = mix(c, vec3(1.0), collapse * 0.5);
    float fadeOut = 1.0 - smoothstep(0.8, 1.0, s);
    // A soft bloom around the collapsing band keeps the last moments glowing.
    vec2 outside = max(abs(centred) - vec2(scaleX, scaleY) * 0.5, 0.0);
    float halo = exp(-outside.y * 70.0) * exp(-outside.x * 25.0) * collapse * 0.55;
    vec3 rgb = mix(vec3(0.75, 0.88, 1.0), clamp(c, 0.0, 1.0), inside);
    float alpha = max(inside, halo) * fadeOut;
    gl_FragColor = vec4(rgb, alpha);
}
