#version 110
// A cannon's lamp: a soft cone along the barrel, fading out at light_distance, and a small
// pool round the muzzle. Nothing is lit past the larger of the two reaches.
uniform sampler2D texture1;
uniform sampler2D texture2;
uniform vec2 light_position;
uniform float light_direction;
uniform float light_distance;
uniform vec4 light_color;
varying vec2 boardPosition;

const float coneInner = 0.93;  // cos of about 22 degrees: full light inside
const float coneOuter = 0.80;  // cos of about 37 degrees: dark outside
const float lampHeight = 100.0; // height of the lamp over the sand, board units
const float poolReach = 28.0;
// As the board light: the sand's grain, and the part of its orange a white lamp washes out.
const float flatness = 0.45;
const float bleach = 0.55;

// Adds light as it is up to the knee, then rolls it off towards the room, so the cones stay
// sand under a lamp instead of flat yellow.
vec3 rollOff(vec3 light, vec3 room)
{
    vec3 knee = room * 0.5;
    vec3 soft = max(room - knee, vec3(0.001));
    return min(light, knee) + soft * (1.0 - exp(-max(light - knee, 0.0) / soft));
}

// The most a lamp adds: enough to carry a dark board, less over bright ground, so that its
// cone on a bright board does not burn.
vec3 lampRoom(vec3 ground)
{
    return 0.4 - 0.2 * ground;
}

void main()
{
    vec2 tc = gl_TexCoord[0].st;
    vec3 ground = texture2D(texture1, tc).rgb;
    vec3 n = texture2D(texture2, tc).rgb;
    vec3 normal = normalize(vec3(n.r - 127.0 / 255.0, n.g - 127.0 / 255.0, n.b * flatness));

    vec2 d = boardPosition - light_position;
    float dist = length(d);
    vec2 axis = vec2(cos(light_direction), sin(light_direction));
    float along = dist > 0.0 ? dot(d / dist, axis) : 1.0;
    float cone = smoothstep(coneOuter, coneInner, along);
    float reach = max(light_distance, 1.0);
    // Bright near the lamp, a long soft tail to the end of its reach.
    float t = clamp(dist / reach, 0.0, 1.0);
    float fall = pow(1.0 - t, 1.5) * (0.5 + 0.5 / (1.0 + dist / 100.0));
    float pool = clamp(1.0 - dist / poolReach, 0.0, 1.0);

    // Board y runs down the screen, texture y up: flip for the normal map's frame.
    vec3 toLight = normalize(vec3(-d.x, d.y, lampHeight));
    float diffuse = max(dot(normal, toLight), 0.0);
    float intensity = (cone * fall * 1.6 + pool * pool * 0.6) * diffuse;
    float grey = dot(ground, vec3(0.299, 0.587, 0.114));
    vec3 albedo = mix(ground, vec3(grey), bleach);
    gl_FragColor = vec4(rollOff(albedo * light_color.rgb * intensity, lampRoom(ground)), 1.0);
}
