// Balls: the cube map along the object-space normal, lit by ambient, diffuse and
// three sheen terms, plus a little of the base texture.
uniform samplerCube cubemap;
uniform sampler2D basemap;
uniform float LODBias;
varying vec4 Ca;
varying vec4 Cd;
varying vec4 Cs;
varying vec4 V_eye;
varying vec4 L_eye;
varying vec4 N_eye;
varying vec3 normal;

const vec3 esheen = vec3(0.1, 0.2, 0.5);
const vec3 lsheen = vec3(0.3, 0.4, 0.5);
const vec3 gsheen = vec3(0.4, 0.35, 0.3);
const float breathe = 0.8;

void main()
{
    vec3 V = normalize(V_eye.xyz);
    vec3 L = normalize(L_eye.xyz);
    vec3 N = normalize(N_eye.xyz);
    float diffuse = clamp(dot(L, N), 0.0, 1.0);
    float c = dot(N, V);
    // Rounding can put c just above 1; a power needs a base of at least 0, so
    // fragments turned away from the eye (c < 0) get no glow.
    float s = sqrt(max(1.0 - c * c, 0.0));
    float edge = pow(s, 1.0 / breathe * 5.0);
    float glow = pow(max(c, 0.0), breathe * 5.0);
    vec3 specular = edge * dot(L, V) * Cs.rgb * esheen
                  + edge * dot(L, N) * Cs.rgb * lsheen
                  + glow * dot(L, N) * Cs.rgb * gsheen;
    vec4 base = texture2D(basemap, gl_TexCoord[0].st * 2.0);
    vec4 env = textureCube(cubemap, normal, LODBias);
    gl_FragColor = env * (Ca + Cd * diffuse + vec4(specular, 1.0)) * 1.5 + base * 0.15;
}
