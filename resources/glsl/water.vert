// Water floor, both programs: projective coordinate of the reflection image,
// surface and noise coordinates passed on.
varying vec4 ProjCoords;

void main()
{
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
    ProjCoords = gl_TextureMatrix[0] * gl_Vertex;
    gl_TexCoord[1] = gl_MultiTexCoord1;
    gl_TexCoord[2] = gl_MultiTexCoord2;
}
