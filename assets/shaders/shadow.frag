#version 110
// Colour writes are off while this runs. No discard: every covered pixel must reach the stencil.
void main()
{
    gl_FragColor = vec4(0.0, 0.0, 0.0, 1.0);
}
