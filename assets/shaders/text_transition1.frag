#version 110
// A hint's box (and its arrow, 40 steps ahead): wiped in from the left with a ragged edge,
// held, and wiped out to the right near the end of the hint's life.
uniform sampler2D texture1;
uniform float time;
uniform float start;
uniform float end;
varying vec2 position;

float rand(vec2 p);

void main()
{
    vec4 c = texture2D(texture1, gl_TexCoord[0].st) * gl_Color;
    float width = end - start;
    float ragged = rand(vec2(floor(gl_FragCoord.y / 3.0), 17.0)) * 24.0;
    float x = position.x + ragged;
    float frontIn = start - 30.0 + (width + 60.0) * clamp(time / 35.0, 0.0, 1.0);
    float frontOut = start - 30.0 + (width + 60.0) * clamp((time - 440.0) / 60.0, 0.0, 1.0);
    float shown = step(x, frontIn) * step(frontOut, x);
    gl_FragColor = vec4(c.rgb, c.a * shown);
}
