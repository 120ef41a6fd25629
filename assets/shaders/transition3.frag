#version 110
// The picture left behind: it cools, dims and gains scanlines by time 40 and then holds.
// time 0 is the plain picture.
uniform sampler2D texture1;
uniform float time;
varying vec2 position;

float rand(vec2 p);

void main()
{
    vec3 c = texture2D(texture1, gl_TexCoord[0].st).rgb;
    float t = clamp(time / 40.0, 0.0, 1.0);
    float k = t * t * (3.0 - 2.0 * t);
    float grey = dot(c, vec3(0.299, 0.587, 0.114));
    vec3 cooled = mix(c, vec3(grey * 0.8, grey * 0.9, grey * 1.15), 0.8);
    float scan = 0.82 + 0.18 * step(0.5, fract(gl_FragCoord.y * 0.5));
    // Fixed grain, so the held picture does not crawl.
    float grain = rand(floor(gl_FragCoord.xy)) - 0.5;
    vec2 v = position - 0.5;
    float vignette = 1.0 - dot(v, v) * 0.9;
    vec3 held = (cooled * scan + grain * 0.05) * 0.5 * vignette;
    gl_FragColor = vec4(mix(c, max(held, 0.0), k), 1.0);
}
