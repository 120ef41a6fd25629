#version 110
// A beam's wide glow: soft and slightly smoky. Vertex alpha is the beam's life at the
// centre line and 0 at the band's edges and ends.
varying vec2 boardPosition;

float noise(vec2 p);

void main()
{
    float a = gl_Color.a;
    float smoke = 0.7 + 0.6 * noise(boardPosition * 0.08);
    float glow = a * a * (3.0 - 2.0 * a) * smoke * 0.75;
    gl_FragColor = vec4(gl_Color.rgb, clamp(glow, 0.0, 1.0));
}
