#version 110
// A cannon's light: a soft cone along the barrel, fading out at light_distance.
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

void main()
{
    vec2 tc = gl_TexCoord[0].st;
    vec3 ground = texture2D(texture1, tc).rgb;
    vec3 n = texture2D(texture2, tc).rgb;
    vec3 normal = normalize(vec3(n.r - 127.0 / 255.0, n.g - 127.0 / 255.0, n.b * 0.6));

    vec2 d = boardPosition - light_position;
    float dist = length(d);
    vec2 axis = vec2(cos(light_direction), sin(light_direction));
    float along = dist > 0.0 ? dot(d / dist, axis) : 1.0;
    float cone = smoothstep(coneOuter, coneInner, along);
    float reach = max(light_distance, 1.0);
    float fall = smoothstep(0.0, 1.0, 1.0 - dist / reach);
    // A small pool of light around the muzzle, so the lamp itself reads as a source.
    float pool = clamp(1.0 - dist / 28.0, 0.0, 1.0);

    // Board y runs down the screen, texture y up: flip for the normal map's frame.
    vec3 toLight = normalize(vec3(-d.x, d.y, lampHeight));
    float diffuse = max(dot(normal, toLight), 0.0);
    float intensity = (cone * fall * 1.6 + pool * pool * 0.8) * diffuse;
    gl_FragColor = vec4(ground * light_color.rgb * intensity, 1.0);
}
