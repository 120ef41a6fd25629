#version 110
// A credits line: nothing before time 0, then the glyphs come in from glowing
// static over about 45 steps, then the plain text.
uniform sampler2D texture1;
uniform float time;
varying vec2 position;

float hash(vec2 p)
{
    vec3 p3 = fract(vec3(p.xyx) * 0.1031);
    p3 += dot(p3, p3.yzx + 33.33);
    return fract((p3.x + p3.y) * p3.z);
}

void main()
{
    vec4 c = texture2D(texture1, gl_TexCoord[0].st) * gl_Color;
    float p = clamp(time / 45.0, 0.0, 1.0);
    // Each glyph-sized column arrives at its own moment; all are in by p = 1.
    float n = hash(vec2(floor(position.x / 11.0), 3.0));
    float a = clamp(p * 2.0 - n, 0.0, 1.0);
    float flicker = hash(floor(gl_FragCoord.xy / 2.0) + vec2(floor(time), 0.0));
    float arriving = a * (1.0 - a) * 4.0;
    vec3 rgb = mix(c.rgb, vec3(0.6, 0.85, 1.0) * (0.6 + 0.8 * flicker), arriving * 0.7);
    gl_FragColor = vec4(rgb, c.a * a);
}
