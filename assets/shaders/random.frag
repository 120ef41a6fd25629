#version 110
// Noise and shared look helpers, linked into the effect programs that declare them.
// No main here: this object is attached beside each program's own fragment shader.

// Hash to [0, 1). Built from fract() alone, so it stays well spread for large inputs
// (window pixels, step counters in the thousands) where sin()-based hashes band.
float rand(vec2 p)
{
    vec3 p3 = fract(vec3(p.xyx) * 0.1031);
    p3 += dot(p3, p3.yzx + 33.33);
    return fract((p3.x + p3.y) * p3.z);
}

// Smooth value noise in [0, 1).
float noise(vec2 p)
{
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    float a = rand(i);
    float b = rand(i + vec2(1.0, 0.0));
    float c = rand(i + vec2(0.0, 1.0));
    float d = rand(i + vec2(1.0, 1.0));
    return mix(mix(a, b, u.x), mix(c, d, u.x), u.y);
}

// TV static for one window pixel; a new pattern every step.
float staticNoise(vec2 pixel, float time)
{
    float frame = floor(time);
    return rand(pixel + vec2(mod(frame * 37.0, 1024.0), mod(frame * 91.0, 768.0)));
}

// Resting look of a title letter: faint scanlines and a glint that sweeps down
// every five seconds. Shared so that the letter programs hand over without a pop.
float titleShade(vec2 uv, float time)
{
    float scan = 0.9 + 0.1 * step(0.5, fract(uv.y * 48.0));
    float phase = mod(time, 300.0) / 40.0;
    float sweep = phase * 1.5 - 0.25;
    float glint = (phase < 1.0) ? exp(-abs((1.0 - uv.y) - sweep) * 14.0) * 0.7 : 0.0;
    return scan + glint;
}
