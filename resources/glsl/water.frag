// Water floor with its reflection: the noise volume, drifting with time, moves
// both the surface texture and the projective lookup into the reflection image.
uniform sampler2D mirror;
uniform sampler2D mirror_surface;
uniform sampler3D noise;
uniform float time;
uniform float shadowcolor;
uniform float alpha;
varying vec4 ProjCoords;

void main()
{
    vec3 n = gl_TexCoord[2].xyz * 3.0;
    n.y += 0.3 * time;
    n.z += 0.18 * time;
    vec4 noisy = texture3D(noise, n) * 0.5;
    vec4 surface = texture2D(mirror_surface, gl_TexCoord[1].xy + noisy.xy * 0.5);
    vec4 reflection = texture2DProj(mirror, ProjCoords + noisy);
    vec4 colour = (reflection + surface) * vec4(0.8, 0.9, 1.0, 1.0) * shadowcolor;
    gl_FragColor = vec4(colour.rgb, alpha);
}
