#version 110
// The board picture in the HUD while the base is hurt: torn rows, split colour and static,
// all growing with time1 (the hurt) and gone as it reaches 0. time2 moves the tears.
uniform sampler2D texture1;
uniform float time1;
uniform float time2;
varying vec2 position;

float rand(vec2 p);
float noise(vec2 p);
float staticNoise(vec2 pixel, float time);

// Only this much of the 512-texel copy's width holds the board; stay half a texel
// inside it, or linear filtering pulls in the wrapped or unrelated columns.
const float halfTexel = 0.5 / 512.0;
const float boardRight = 0.749 - halfTexel;

void main()
{
    vec2 tc = gl_TexCoord[0].st;
    float s = clamp(time1 / 300.0, 0.0, 1.0);
    float heavy = clamp((time1 - 300.0) / 480.0, 0.0, 1.0);
    float band = floor(position.y / 6.0);
    float tear = step(1.0 - s * 0.35 - heavy * 0.3, rand(vec2(band, floor(time1))));
    float shift = (noise(vec2(band * 0.7, time2 * 0.2)) - 0.5) * 0.06 * s + (rand(vec2(band, time1)) - 0.5) * 0.08 * tear * s;
    vec2 at = vec2(tc.x + shift, clamp(tc.y, halfTexel, 1.0 - halfTexel));
    vec2 split = vec2(0.006 * s + 0.01 * heavy, 0.0);
    float r = texture2D(texture1, vec2(clamp(at.x + split.x, halfTexel, boardRight), at.y)).r;
    float g = texture2D(texture1, vec2(clamp(at.x, halfTexel, boardRight), at.y)).g;
    float b = texture2D(texture1, vec2(clamp(at.x - split.x, halfTexel, boardRight), at.y)).b;
    vec3 c = vec3(r, g, b);
    float grain = staticNoise(floor(gl_FragCoord.xy), time1);
    c = mix(c, vec3(grain), s * 0.18 + heavy * 0.15 + tear * s * 0.25);
    // A red cast for the damage.
    c *= mix(vec3(1.0), vec3(1.25, 0.75, 0.75), s);
    gl_FragColor = vec4(c, 1.0) * gl_Color;
}
