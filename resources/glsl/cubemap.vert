// Balls: eye-space light, normal and view vectors for the sheen, and the
// untransformed normal for the cube-map lookup. The eye-space position goes to
// gl_ClipVertex, so user clip planes (the mirror pass's) apply as they do to
// fixed-function drawing; without it they are undefined and Mesa drops the balls.
uniform vec4 light;
varying vec4 Ca;
varying vec4 Cd;
varying vec4 Cs;
varying vec4 V_eye;
varying vec4 L_eye;
varying vec4 N_eye;
varying vec3 normal;

const vec4 AMBIENT = vec4(0.2, 0.2, 0.2, 1.0);
const vec4 SPECULAR = vec4(0.5, 0.5, 0.5, 0.5);

void main()
{
    vec4 P = gl_ModelViewMatrix * gl_Vertex;
    L_eye = gl_ModelViewMatrix * light - P;
    N_eye = vec4(gl_NormalMatrix * gl_Normal, 1.0);
    gl_Position = gl_ProjectionMatrix * P;
    gl_ClipVertex = P;
    V_eye = -P;
    Ca = AMBIENT;
    Cd = gl_Color;
    Cs = SPECULAR;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    normal = gl_Normal;
}
