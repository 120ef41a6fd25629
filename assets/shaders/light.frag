#version 110
// A light flash: a round light with a steep fall-off, lighting the sand it falls on; nothing
// past light_distance. Its colours arrive far above 1 (a zap's blue is 40): the roll-off keeps
// the core a glow of the light's colour instead of a flat disc.
uniform sampler2D texture1;
uniform sampler2D texture2;
uniform vec2 light_position;
uniform float light_distance;
uniform vec4 light_color;
varying vec2 boardPosition;

const float flatness = 0.45;

// Adds light as it is up to the knee, then rolls it off towards the room above the ground.
vec3 rollOff(vec3 light, vec3 room)
{
    vec3 knee = room * 0.5;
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
    vec2 d = boardPosition - light_position;
    float dist = length(d);
    float fall = clamp(1.0 - dist / max(light_distance, 0.001), 0.0, 1.0);
    fall = fall * fall * fall;
    vec3 ground = texture2D(texture1, tc).rgb;
    vec3 n = texture2D(texture2, tc).rgb;
    vec3 normal = normalize(vec3(n.r - 127.0 / 255.0, n.g - 127.0 / 255.0, n.b * flatness));
    vec3 toLight = normalize(vec3(-d.x, d.y, 30.0));
    float diffuse = max(dot(normal, toLight), 0.0);
    gl_FragColor = vec4(rollOff(ground * light_color.rgb * (fall * diffuse), headroom(ground)), 1.0);
}
