#version 110
// The board's directional light over the sand, shaded by the sand's normal map. It is added to
// the ambient pass, which leaves at most the ground's own colour in the frame.
uniform sampler2D texture1;
uniform sampler2D texture2;
uniform vec3 light_direction;
uniform vec4 light_color;

// The normal map's blue holds a constant; scaling it sets how deep the grain looks.
const float flatness = 0.45;
const float spread = 1.5 / 512.0;
// How much of the sand's own orange the light washes out, so that a map's light, not the
// sand, sets the colour of the lit ground.
const float bleach = 0.55;

// Light up to the knee is added as it is; above it rolls off towards the room the ambient
// pass can have left, so bright light keeps the sand's shading instead of clipping flat.
vec3 rollOff(vec3 light, vec3 room)
{
    vec3 knee = room * 0.6;
    vec3 soft = max(room - knee, vec3(0.001));
    return min(light, knee) + soft * (1.0 - exp(-max(light - knee, 0.0) / soft));
}

// The room left above the ambient pass: no map's ambient colour is above three quarters,
// and a white ground still takes some light.
vec3 headroom(vec3 ground)
{
    return 1.0 - 0.75 * ground;
}

void main()
{
    vec2 tc = gl_TexCoord[0].st;
    vec3 ground = texture2D(texture1, tc).rgb;
    // The normal map's slopes taken over a few texels: the sand's one-texel noise would show
    // as grit, its wider bumps and the blobs' rims as relief.
    vec3 n = texture2D(texture2, tc).rgb * 2.0 + texture2D(texture2, tc + vec2(spread, 0.0)).rgb
        + texture2D(texture2, tc - vec2(spread, 0.0)).rgb + texture2D(texture2, tc + vec2(0.0, spread)).rgb
        + texture2D(texture2, tc - vec2(0.0, spread)).rgb;
    n /= 6.0;
    vec3 normal = normalize(vec3(n.r - 127.0 / 255.0, n.g - 127.0 / 255.0, n.b * flatness));
    float len = length(light_direction);
    // light_direction points towards the light in texture space (+y up the screen, +z out).
    vec3 toLight = len > 0.0 ? light_direction / len : vec3(0.0, 0.0, 1.0);
    float diffuse = max(dot(normal, toLight), 0.0);
    float grey = dot(ground, vec3(0.299, 0.587, 0.114));
    vec3 albedo = mix(ground, vec3(grey), bleach);
    gl_FragColor = vec4(rollOff(albedo * light_color.rgb * diffuse, headroom(ground)), 1.0);
}
