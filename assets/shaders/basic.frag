#version 110
// The default program: texture modulated by the current colour.
uniform sampler2D texture1;

void main()
{
    gl_FragColor = texture2D(texture1, gl_TexCoord[0].st) * gl_Color;
}
