#version 110
// Fade-in through a blocky static dissolve: time 0 shows nothing, time 40 is the plain picture.
uniform sampler2D texture1;
uniform float time;

float rand(vec2 p);
float staticNoise(vec2 pixel, float time);

void main()
{
    vec4 c = texture2D(texture1, gl_TexCoord[0].st) * gl_Color;
    float t = clamp(time / 40.0, 0.0, 1.0);
    // Coarse blocks arrive first with fine grain inside them; n stays below 1,
    // so at t = 1 every pixel is fully in.
    vec2 pixel = floor(gl_FragCoord.xy);
    float n = 0.65 * rand(floor(pixel / 8.0)) + 0.35 * rand(pixel);
    float a = clamp(t * 2.0 - n, 0.0, 1.0);
    // Pixels that are just arriving flash with static.
    float edge = a * (1.0 - a) * 4.0;
    vec3 rgb = mix(c.rgb, vec3(staticNoise(pixel, time)), edge * 0.6);
    gl_FragColor = vec4(rgb, c.a * a);
}
