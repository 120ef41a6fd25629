#version 110
// A beam's core: narrow and white-hot in the middle, in the beam's colour at its rim.
void main()
{
    float a = gl_Color.a;
    float core = a * a * a;
    float hot = core * core;
    gl_FragColor = vec4(mix(gl_Color.rgb, vec3(1.0), clamp(hot * 1.5, 0.0, 1.0)), clamp(core * 1.4, 0.0, 1.0));
}
