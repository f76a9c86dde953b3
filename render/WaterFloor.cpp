// The mirror texture, the mirror pass and the water floor, fixed-function or
// through the "water" programs. The floor's projective lookup reuses the
// mirror pass's projection, so each floor point samples the reflection drawn
// behind it.
#include "render/WaterFloor.h"

#include "render/MirrorReach.h"
#include "render/SkyReach.h"

#include "shaders/glSlangShaderManager.h"
#include "textures/glTextureManager.h"

#include <algorithm>

namespace {

// The floor quad: vertex, unit 0 (s, t, r) = the vertex, unit 1 and unit 2 (s, t);
// unit 2's only where the driver has a third unit.
struct TFloorVertex {
    float X, Z;
    float S1, T1;
    float S2, T2;
};
const TFloorVertex FloorQuad[4] = {{-100, -100, 0, 0, 0, 0}, // half side FloorHalfSide
                                   {-100, 100, 0, 4, 0, 8},
                                   {100, 100, 4, 4, 8, 8},
                                   {100, -100, 4, 0, 8, 0}};

void DrawFloorQuad(const TSceneInputs& scene) {
    const bool unit2 = scene.TextureUnits > 2;
    glBegin(GL_QUADS);
    for (const TFloorVertex& v : FloorQuad) {
        glMultiTexCoord3f(GL_TEXTURE0, v.X, 0, v.Z);
        glMultiTexCoord2f(GL_TEXTURE1, v.S1, v.T1);
        if (unit2) {
            glMultiTexCoord2f(GL_TEXTURE2, v.S2, v.T2);
        }
        glVertex3f(v.X, 0, v.Z);
    }
    glEnd();
}

// The mirror texture as colour and a depth-stencil renderbuffer of the
// mirror's size; the window's frame buffer is bound again afterwards.
void CreateMirrorFramebuffer(TMirrorTarget& mirror) {
    glGenRenderbuffers(1, &mirror.DepthStencilBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, mirror.DepthStencilBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, mirror.Size, mirror.Size);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &mirror.Framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, mirror.Framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mirror.Texture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              mirror.DepthStencilBuffer);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        glDeleteFramebuffers(1, &mirror.Framebuffer);
        mirror.Framebuffer = 0;
    }
}

// The mirrored view: camera, mirror about the floor, the clip plane 0.1 below
// the floor (given, not enabled), then the shift by 15 and reversed winding.
void SetMirroredSceneTransform(const TSceneInputs& scene) {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    ApplyViewTransform(scene.CameraRotation, scene.CameraDistance);
    glScalef(1, -1, 1);
    glPushMatrix();
    glTranslatef(0, -0.1f, 0);
    const GLdouble plane[4] = {0, 1, 0, 0};
    glClipPlane(GL_CLIP_PLANE0, plane);
    glPopMatrix();
    glTranslatef(0, 15, 0);
    glFrontFace(GL_CW);
}

// The sky of the mirror pass: centred on the eye, mirrored, never clipped.
// StateOnly sets what the sky's list sets and draws nothing (the scene is
// drawn on that state); otherwise the sky is drawn behind the scene, at the
// far plane. The modelview is as found.
void DrawMirroredSky(const TSceneInputs& scene, bool StateOnly) {
    glPushMatrix();
    glLoadIdentity();
    ApplyCameraRotations(scene.CameraRotation);
    glScalef(1, -1, 1);
    if (StateOnly) {
        SetSkyState(scene);
    } else {
        DrawSkyAtFarPlane(scene.SkyList);
    }
    glPopMatrix();
}

// Multiplies the current matrix by the floor's mirror lookup for a view of
// the given aspect (width over height): bias, the mirror pass's projection,
// the view transform and the mirror.
void MultMirrorLookup(const TSceneInputs& scene, float aspect) {
    glTranslatef(0.5f, 0.5f, 0);
    glScalef(0.5f, 0.5f, 0);
    SetFrustum(true, false, -1, 1, aspect, -aspect, 1, 1024);
    ApplyViewTransform(scene.CameraRotation, scene.CameraDistance);
    glScalef(1, -1, 1);
}

// Unit 0's texture matrix for the reflecting floor: the mirror lookup for the
// current viewport.
void SetProjectiveMirrorMatrix(const TSceneInputs& scene) {
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    MultMirrorLookup(scene, float(viewport[2]) / float(viewport[3]));
    glMatrixMode(GL_MODELVIEW);
}

// The half side of the floor square (FloorQuad).
constexpr float FloorHalfSide = 100;

// What both floors do after their quad: identity texture matrix, units 2 and 1
// switched off, unit 0 active, the modelview popped. 3D texturing is touched
// only where the driver has it (the noise unit).
void FinishFloor(const TSceneInputs& scene) {
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glColor4f(1, 1, 1, 0.1f);
    if (scene.HasNoiseUnit) {
        glActiveTexture(GL_TEXTURE2);
        glDisable(GL_TEXTURE_3D);
    }
    glActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
    glPopMatrix();
    if (scene.HasNoiseUnit) {
        glActiveTexture(GL_TEXTURE1);
        glDisable(GL_TEXTURE_3D);
        glActiveTexture(GL_TEXTURE0);
    }
}

// Makes a water program current with its samplers (mirror 0, surface 1,
// noise 2), the ripple time and the brightness.
void EnableWaterProgram(const TSceneInputs& scene, const char* name, float shadowColor) {
    const TGLSLShader& program = scene.ShaderManager->GetShader(name);
    program.Enable();
    const GLhandleARB p = program.ProgramObject;
    glUniform1iARB(glGetUniformLocationARB(p, "mirror"), 0);
    glUniform1iARB(glGetUniformLocationARB(p, "mirror_surface"), 1);
    glUniform1iARB(glGetUniformLocationARB(p, "noise"), 2);
    glUniform1fARB(glGetUniformLocationARB(p, "time"), scene.WaterTime);
    glUniform1fARB(glGetUniformLocationARB(p, "shadowcolor"), shadowColor);
}

// The noise volume on unit 2, 3D texturing on (unit 2 left active); nothing
// where the driver has no third unit or no 3D textures.
void BindNoiseVolume(const TSceneInputs& scene) {
    if (!scene.HasNoiseUnit) {
        return;
    }
    glActiveTexture(GL_TEXTURE2);
    glEnable(GL_TEXTURE_3D);
    glBindTexture(GL_TEXTURE_3D, scene.NoiseTexture);
}

} // namespace

namespace {

// The view's projection (as DrawMainViewSky sets it) times the floor's
// modelview, built on the texture matrix stack, which is left current with
// one more matrix pushed: the caller pops it.
TMatrix4f PushFloorClip(const TSceneInputs& scene, int width, int height) {
    TMatrix4f clip;
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    const float aspect = float(height) / float(width);
    SetFrustum(true, false, -1, 1, aspect, -aspect, 1, 1024);
    ApplyViewTransform(scene.CameraRotation, scene.CameraDistance);
    glGetFloatv(GL_TEXTURE_MATRIX, clip.m);
    return clip;
}

} // namespace

int FloorCoveredRowsFor(const TSceneInputs& scene, int width, int height) {
    const TMatrix4f clip = PushFloorClip(scene, width, height);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    return FloorCoveredRows(clip, width, height, FloorHalfSide);
}

TMirrorReach MirrorReachFor(const TSceneInputs& scene, int size, int width, int height) {
    const TMatrix4f clip = PushFloorClip(scene, width, height);
    TMatrix4f lookup;
    glLoadIdentity();
    MultMirrorLookup(scene, float(width) / float(height));
    glGetFloatv(GL_TEXTURE_MATRIX, lookup.m);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    return FloorMirrorReach(clip, lookup, size, FloorHalfSide);
}

int MirrorTextureSizeFor(int clientHeight) {
    int size = 64;
    do {
        size *= 2;
    } while (clientHeight >= 2 * size && size <= 1024);
    return size;
}

TMirrorTarget CreateMirrorTarget(int size, bool framebufferObjects) {
    TMirrorTarget mirror;
    mirror.Size = size;
    glGenTextures(1, &mirror.Texture);
    glBindTexture(GL_TEXTURE_2D, mirror.Texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 0, 0, size, size, 0);
    if (framebufferObjects) {
        CreateMirrorFramebuffer(mirror);
    }
    return mirror;
}

void FitMirrorToWindow(TMirrorTarget& mirror, int wantedSize, int width, int height) {
    if (mirror.Framebuffer || width <= 0 || height <= 0) {
        return;
    }
    int size = 1;
    while (size * 2 <= std::min({width, height, wantedSize})) {
        size *= 2;
    }
    if (size == mirror.Size) {
        return;
    }
    glDeleteTextures(1, &mirror.Texture);
    mirror = CreateMirrorTarget(size, false);
}

void ResizeMirrorTarget(TMirrorTarget& mirror, int size) {
    if (size == mirror.Size || size <= 0) {
        return;
    }
    mirror.Size = size;
    glBindTexture(GL_TEXTURE_2D, mirror.Texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    if (mirror.Framebuffer) {
        glBindRenderbuffer(GL_RENDERBUFFER, mirror.DepthStencilBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size, size);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
    }
}

void RenderMirror(const TSceneInputs& scene, const TMirrorTarget& mirror, int width, int height) {
    // Drawn off-screen: a window smaller than the mirror never lends pixels
    // it does not hold, and the clear covers the mirror alone rather than the
    // whole window (measured faster than the back buffer at every size).
    if (mirror.Framebuffer) {
        glBindFramebuffer(GL_FRAMEBUFFER, mirror.Framebuffer);
    }
    glViewport(0, 0, mirror.Size, mirror.Size);
    // Only the texels the floor can read are drawn: the rest of the mirror
    // (most of what is above the horizon) is never seen.
    const TMirrorReach reach = MirrorReachFor(scene, mirror.Size, width, height);
    if (!reach.Whole) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(reach.Rect[0], reach.Rect[1], reach.Rect[2], reach.Rect[3]);
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    const float aspect = float(width) / float(height);
    SetFrustum(true, true, -1, 1, aspect, -aspect, 1, 1024);
    SetMirroredSceneTransform(scene);
    DrawMirroredSky(scene, true);
    glEnable(GL_CLIP_PLANE0);
    // The floor is given no mirror here: the texture being drawn into is
    // never read while it is drawn.
    TSceneInputs mirrored = scene;
    mirrored.MirrorTexture = mirror.Framebuffer ? 0 : scene.MirrorTexture;
    DrawScene(mirrored, true);
    glDisable(GL_CLIP_PLANE0);
    DrawMirroredSky(scene, false); // only where the scene left the cleared depth
    glDisable(GL_SCISSOR_TEST);
    glFrontFace(GL_CCW);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, mirror.Texture);
    if (mirror.Framebuffer) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    // Without framebuffer objects the window holds the mirror (FitMirrorToWindow);
    // a window not yet fitted copies only what it holds.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, std::min(mirror.Size, width),
                        std::min(mirror.Size, height));
}

void KeepMirror(const TMirrorTarget& mirror) {
    glViewport(0, 0, mirror.Size, mirror.Size);
    glDisable(GL_CLIP_PLANE0);
    glFrontFace(GL_CCW);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, mirror.Texture);
}

void DrawWaterFloor(const TSceneInputs& scene, bool Lit) {
    const float brightness = Lit ? 1.0f : 0.5f; // the unlit (shadowed) floor at half
    if (scene.UseGLSL) {
        EnableWaterProgram(scene, "water", brightness);
        BindNoiseVolume(scene);
    } else {
        if (scene.HasNoiseUnit) {
            glActiveTexture(GL_TEXTURE2);
            glDisable(GL_TEXTURE_3D);
        }
        glActiveTexture(GL_TEXTURE1);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_ADD);
    }
    scene.TextureManager->BindTexture("water", GL_TEXTURE1);
    glActiveTexture(GL_TEXTURE0);
    glPushMatrix();
    glColor3f(brightness, brightness, brightness);
    glLoadIdentity();
    ApplyViewTransform(scene.CameraRotation, scene.CameraDistance);
    SetProjectiveMirrorMatrix(scene);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, scene.MirrorTexture);
    DrawFloorQuad(scene);
    FinishFloor(scene);
    if (scene.UseGLSL) {
        scene.ShaderManager->DisableShader();
    }
}

void DrawCubeFaceFloor(const TSceneInputs& scene) {
    if (scene.UseGLSL) {
        EnableWaterProgram(scene, "water_shadow", 1.0f);
    }
    BindNoiseVolume(scene);
    scene.TextureManager->BindTexture("water", GL_TEXTURE1);
    glActiveTexture(GL_TEXTURE0);
    glPushMatrix();
    glColor3f(1, 1, 1);
    glTranslatef(0, -15, 0);
    glEnable(GL_TEXTURE_2D);
    scene.TextureManager->BindTexture("water", GL_TEXTURE0);
    DrawFloorQuad(scene);
    FinishFloor(scene);
    if (scene.UseGLSL) {
        scene.ShaderManager->DisableShader();
    }
    glDisable(GL_TEXTURE_2D);
}
