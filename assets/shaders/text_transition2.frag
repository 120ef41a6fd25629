#version 110
// A hint's text: black glyphs on the white box, wiped in and out with the box
// (the same ragged edge), typed in just behind it.
uniform sampler2D texture1;
uniform float time;
uniform float start;
uniform float end;
varying vec2 position;

float rand(vec2 p);

void main()
{
    float cover = texture2D(texture1, gl_TexCoord[0].st).a * gl_Color.a;
    float width = end - start;
    float ragged = rand(vec2(floor(gl_FragCoord.y / 3.0), 17.0)) * 24.0;
    float x = position.x + ragged;
    // The text trails the box's front by a few steps, so it is typed onto a box already there.
    float frontIn = start - 30.0 + (width + 60.0) * clamp((time - 6.0) / 35.0, 0.0, 1.0);
    float frontOut = start - 30.0 + (width + 60.0) * clamp((time - 440.0) / 60.0, 0.0, 1.0);
    float shown = step(x, frontIn) * step(frontOut, x);
    gl_FragColor = vec4(0.0, 0.0, 0.0, cover * shown);
}
