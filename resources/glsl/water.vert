// Water floor, both programs: projective coordinate of the reflection image,
// surface and noise coordinates passed on. The eye-space position goes to
// gl_ClipVertex: the floor is drawn under the mirror pass's clip plane too.
varying vec4 ProjCoords;

void main()
{
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
    gl_ClipVertex = gl_ModelViewMatrix * gl_Vertex;
    ProjCoords = gl_TextureMatrix[0] * gl_Vertex;
    gl_TexCoord[1] = gl_MultiTexCoord1;
    gl_TexCoord[2] = gl_MultiTexCoord2;
}
