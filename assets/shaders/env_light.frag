#version 110
// Directional light over the sand, shaded by the sand's normal map; added to the ambient pass.
uniform sampler2D texture1;
uniform sampler2D texture2;
uniform vec3 light_direction;
uniform vec4 light_color;

// The normal map's blue holds a constant; scaling it sets how deep the ripples look.
const float flatness = 0.6;

void main()
{
    vec2 tc = gl_TexCoord[0].st;
    vec3 ground = texture2D(texture1, tc).rgb;
    vec3 n = texture2D(texture2, tc).rgb;
    vec3 normal = normalize(vec3(n.r - 127.0 / 255.0, n.g - 127.0 / 255.0, n.b * flatness));
    float len = length(light_direction);
    // light_direction points towards the light in texture space (+y up the screen, +z out).
    vec3 toLight = len > 0.0 ? light_direction / len : vec3(0.0, 0.0, 1.0);
    float diffuse = max(dot(normal, toLight), 0.0);
    gl_FragColor = vec4(ground * light_color.rgb * diffuse, 1.0);
}
