#version 110
// A light flash: a round light with a steep fall-off, lighting the sand it falls on.
// Colours arrive far above 1; the sand's dark channels and the fall-off keep them in range.
uniform sampler2D texture1;
uniform sampler2D texture2;
uniform vec2 light_position;
uniform float light_distance;
uniform vec4 light_color;
varying vec2 boardPosition;

void main()
{
    vec2 tc = gl_TexCoord[0].st;
    vec2 d = boardPosition - light_position;
    float dist = length(d);
    float fall = clamp(1.0 - dist / max(light_distance, 0.001), 0.0, 1.0);
    fall = fall * fall * fall;
    vec3 ground = texture2D(texture1, tc).rgb;
    vec3 n = texture2D(texture2, tc).rgb;
    vec3 normal = normalize(vec3(n.r - 127.0 / 255.0, n.g - 127.0 / 255.0, n.b * 0.6));
    vec3 toLight = normalize(vec3(-d.x, d.y, 30.0));
    float diffuse = max(dot(normal, toLight), 0.0);
    gl_FragColor = vec4(ground * light_color.rgb * (fall * diffuse), 1.0);
}
