// Frame composition and scene drawing with fixed-function OpenGL. Every
// function states the GL state it leaves; the passes set what they rely on.
#include "render/Scene.h"

#include "models/gl3ds.h"
#include "physics/Cradle.h"
#include "physics/Newton.h"
#include "render/SkyMagnification.h"
#include "render/WaterFloor.h"
#include "render/glCubeMapRenderer.h"
#include "shaders/glSlangShaderManager.h"
#include "textures/glTextureManager.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>

namespace {

const GLfloat LightAmbient[4] = {0.9f, 0.9f, 0.9f, 1.0f};
const GLfloat LitAmbient[4] = {0.9f, 0.9f, 0.9f, 1.0f};
const GLfloat LitDiffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const GLfloat UnlitMaterial[4] = {0.0f, 0.0f, 0.0f, 1.0f};

// The sky sphere's tessellation (gluSphere's slices and stacks).
const int SkySlices = 16, SkyStacks = 16;

// Lit: lighting on with the bright material; unlit: black material, no
// lighting, grey 0.5 as the current colour.
void SetSceneLighting(bool Lit) {
    if (Lit) {
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, LitAmbient);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, LitDiffuse);
    } else {
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, UnlitMaterial);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, UnlitMaterial);
        glDisable(GL_LIGHTING);
        glColor3f(0.5f, 0.5f, 0.5f);
    }
}

// Makes the "cubemap" program current with its uniforms: the fixed light
// (whatever LightPosition holds), the cube map on unit 0, "metal" on unit 1.
void EnableBallProgram(const TSceneInputs& scene) {
    const TGLSLShader& program = scene.ShaderManager->GetShader("cubemap");
    program.Enable();
    glUniform4fARB(glGetUniformLocationARB(program.ProgramObject, "light"), 10, 15, 10, 1);
    glUniform1iARB(glGetUniformLocationARB(program.ProgramObject, "cubemap"), 0);
    glUniform1iARB(glGetUniformLocationARB(program.ProgramObject, "basemap"), 1);
}

// Unit 0's texture matrix for a ball: the camera's turn undone, so the
// fixed-function lookup follows the normal's direction in model space.
void SetBallTextureMatrix(const TSceneInputs& scene) {
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glRotatef(-scene.CameraRotation.y, 0, 1, 0);
    glRotatef(-scene.CameraRotation.x, 1, 0, 0);
    glMatrixMode(GL_MODELVIEW);
}

// The ball's cube map is refreshed with its LOD bias of -2.5 where allowed.
void ReadBallForCubeMap(const TSceneInputs& scene, std::size_t i) {
    TPendixBall& ball = *scene.Cradle->Balls[i];
    ball.Matrix = BallPose(scene, i);
    if (i < scene.CubeMaps.size() && scene.CubeMaps[i]) {
        scene.CubeMaps[i]->SetLODBias(-2.5f);
    }
}

void RenderBallCubeMap(const TSceneInputs& scene, std::size_t i, int firstFace, int faceCount) {
    if (i >= scene.CubeMaps.size() || !scene.CubeMaps[i]) {
        return; // a driver without cube maps: the balls carry none
    }
    const TMatrix4f& m = scene.Cradle->Balls[i]->Matrix;
    scene.CubeMaps[i]->Update(Vector3f(-m[12], -m[13], -m[14]), scene.WindowWidth,
                              scene.WindowHeight, firstFace, faceCount);
}

// The radius of the ball's display list.
constexpr float BallRadius = 2.0f;

// The six planes of the current view volume in the space of the current
// modelview (each kept side positive), from projection times modelview.
struct TFrustumPlanes {
    TVector4f Planes[6];
};

TFrustumPlanes CurrentFrustumPlanes() {
    TMatrix4f modelview, projection;
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview.m);
    glGetFloatv(GL_PROJECTION_MATRIX, projection.m);
    const TMatrix4f c = MatrixMultiply(modelview, projection);
    const auto row = [&c](int r) { return Vector4f(c[r], c[4 + r], c[8 + r], c[12 + r]); };
    const TVector4f w = row(3);
    TFrustumPlanes f;
    for (int axis = 0; axis < 3; ++axis) {
        const TVector4f a = row(axis);
        f.Planes[2 * axis] = {w.x + a.x, w.y + a.y, w.z + a.z, w.w + a.w};
        f.Planes[2 * axis + 1] = {w.x - a.x, w.y - a.y, w.z - a.z, w.w - a.w};
    }
    return f;
}

// True when the sphere lies wholly outside one of the planes (with a margin).
bool SphereOutside(const TFrustumPlanes& f, const TVector3f& centre, float radius) {
    for (const TVector4f& p : f.Planes) {
        const float length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        const float distance = p.x * centre.x + p.y * centre.y + p.z * centre.z + p.w;
        if (distance < -(radius * 1.01f + 0.01f) * length) {
            return true;
        }
    }
    return false;
}

TMatrix4f Identity() {
    TMatrix4f m;
    MatrixIdentity(m);
    return m;
}

// A model's bounding sphere (from its bounds) placed by a rigid pose.
bool ModelOutside(const TFrustumPlanes& f, const TAll3dsMesh& model, const TMatrix4f& pose) {
    const TVector3f lo = model.BoundsMin, hi = model.BoundsMax;
    const TVector3f centre = {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
    const TVector3f half = {(hi.x - lo.x) / 2, (hi.y - lo.y) / 2, (hi.z - lo.z) / 2};
    return SphereOutside(f, MatrixTransformPoint(pose, centre), std::sqrt(VectorDot(half, half)));
}

// Whether a ball centred at centre holds the point its cube map is drawn
// from: seen from inside, every one of its faces is a back face, culled.
bool HoldsCubeFaceEye(const TVector3f& centre) {
    const TVector3f d = Vector3f(centre.x + CubeMapTranslation.x, centre.y + CubeMapTranslation.y,
                                 centre.z + CubeMapTranslation.z);
    return VectorDot(d, d) < BallRadius * BallRadius;
}

// Every ball, then every rope, in the cradle's order; with a frustum, those
// wholly outside it are left out (a cube-map face draws only what it sees),
// and so is the ball the face is drawn from (it shows nothing from inside).
void DrawBallsAndRopes(const TSceneInputs& scene, const TFrustumPlanes* frustum = nullptr) {
    for (std::size_t i = 0; i < scene.Cradle->Balls.size(); ++i) {
        if (frustum) {
            const TMatrix4f pose = BallPose(scene, i);
            const TVector3f centre = Vector3f(pose[12], pose[13], pose[14]);
            if (SphereOutside(*frustum, centre, BallRadius) || HoldsCubeFaceEye(centre)) {
                continue;
            }
        }
        DrawBall(scene, *scene.Cradle->Balls[i], i);
    }
    for (std::size_t i = 0; i < scene.Cradle->Ropes.size(); ++i) {
        const TMatrix4f pose = RopePose(scene, i);
        const TPendixRope& rope = *scene.Cradle->Ropes[i];
        if (frustum && rope.Mesh && ModelOutside(*frustum, *rope.Mesh, pose)) {
            continue;
        }
        DrawRope(rope, pose, scene.RopeLines);
    }
}

// The chassis (it has no body) with front faces culled; back faces after.
void DrawChassis(const TSceneInputs& scene) {
    glCullFace(GL_FRONT);
    scene.ChassisModel->Draw();
    glCullFace(GL_BACK);
}

// The pose the frame gives body i, else (no drawn poses) the engine's.
TMatrix4f DrawnOrEnginePose(std::span<const TMatrix4f> poses, const NewtonBody* body,
                            std::size_t i) {
    if (i < poses.size()) {
        return poses[i];
    }
    TMatrix4f m;
    NewtonBodyGetMatrix(body, m);
    return m;
}

} // namespace

TMatrix4f BallPose(const TSceneInputs& scene, std::size_t i) {
    return DrawnOrEnginePose(scene.BallPoses, scene.Cradle->Balls[i]->Body, i);
}

TMatrix4f RopePose(const TSceneInputs& scene, std::size_t i) {
    return DrawnOrEnginePose(scene.RopePoses, scene.Cradle->Ropes[i]->Body, i);
}

void SetStartupGLState() {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glClearColor(0, 0, 0, 0);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const GLfloat eye[4] = {0, 0, 0, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, eye);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_NORMALIZE);
}

void SetFrustum(bool Infinite, bool ResetProjection, float Left, float Right, float Top,
                float Bottom, float ZNear, float ZFar) {
    if (ResetProjection) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
    }
    if (!Infinite) {
        glFrustum(Left, Right, Bottom, Top, ZNear, ZFar);
        return;
    }
    GLfloat m[16] = {};
    m[0] = 2 * ZNear / (Right - Left);
    m[5] = 2 * ZNear / (Top - Bottom);
    m[8] = (Right + Left) / (Right - Left);
    m[9] = (Top + Bottom) / (Top - Bottom);
    m[10] = -1;
    m[11] = -1;
    m[14] = -2 * ZNear;
    glMultMatrixf(m);
}

void ApplyCameraRotations(const TVector3f& rotation) {
    glRotatef(rotation.x, 1, 0, 0);
    glRotatef(rotation.y, 0, 1, 0);
    glRotatef(rotation.z, 0, 0, 1);
}

void ApplyViewTransform(const TVector3f& rotation, float distance) {
    glTranslatef(0, 0, distance);
    ApplyCameraRotations(rotation);
}

namespace {

// The state-setting calls of the sky list, around what its sphere does.
void SkyListStateBefore(TTextureManager& textures) {
    glCullFace(GL_FRONT);
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    textures.BindTexture("envmap2", GL_TEXTURE0);
    glDepthMask(GL_FALSE);
    glColor3f(1, 1, 1);
}
void SkyListStateAfter() {
    glDisable(GL_TEXTURE_2D);
    glDepthMask(GL_TRUE);
    glCullFace(GL_BACK);
}

// A list that leaves what skyList leaves without drawing its sphere: the
// sphere's last normal and texture coordinate are read back from one run of
// skyList scissored away (GLU sends them per vertex; they stay current).
GLuint CompileSkyStateList(TTextureManager& textures, GLuint skyList) {
    RunListStateOnly(skyList);
    GLfloat normal[4] = {}, texCoord[4] = {};
    glGetFloatv(GL_CURRENT_NORMAL, normal);
    glActiveTexture(GL_TEXTURE0);
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, texCoord);
    const GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    SkyListStateBefore(textures);
    glNormal3fv(normal);
    glMultiTexCoord4fv(GL_TEXTURE0, texCoord);
    SkyListStateAfter();
    glEndList();
    return list;
}

} // namespace

void CompileSceneLists(TTextureManager& textures, GLuint& skyList, GLuint& ballList,
                       GLuint& skyStateList) {
    GLUquadric* quadric = gluNewQuadric();
    gluQuadricTexture(quadric, GL_TRUE);
    skyList = glGenLists(1);
    glNewList(skyList, GL_COMPILE);
    SkyListStateBefore(textures);
    glRotatef(-90, 1, 0, 0);
    gluSphere(quadric, 10.0, SkySlices, SkyStacks);
    SkyListStateAfter();
    glEndList();
    skyStateList = CompileSkyStateList(textures, skyList);
    ballList = glGenLists(1);
    glNewList(ballList, GL_COMPILE);
    gluSphere(quadric, BallRadius, 24, 24);
    glEndList();
    gluDeleteQuadric(quadric);
}

void DrawMainViewSky(const TSceneInputs& scene, int width, int height) {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const float aspect = float(height) / float(width);
    SetFrustum(true, true, -1, 1, aspect, -aspect, 1, 1024);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    SetSkyState(scene);
}

namespace {

// The sky list under the current modelview (the camera's rotations): with
// plain linear filtering of its texture where this view magnifies it at every
// pixel of the rows from firstRow up (SkyMagnification.h), else as it is.
// GL state as found, the texture's filter included.
void DrawViewSky(const TSceneInputs& scene, int width, int height, int firstRow) {
    const int index = scene.TextureManager ? scene.TextureManager->IndexOf("envmap2") : -1;
    if (index < 0) {
        DrawSkyAtFarPlane(scene.SkyList);
        return;
    }
    GLint unit = 0, bound = 0, minFilter = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, scene.TextureManager->TextureIDs[std::size_t(index)]);
    TSkySphere sphere{SkySlices, SkyStacks, 0, 0};
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &sphere.TextureWidth);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &sphere.TextureHeight);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    // The list turns the sphere -90 degrees about x: its +z is the model's
    // y axis, the modelview's second column.
    GLfloat modelview[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    const TVector3f up = {modelview[4], modelview[5], modelview[6]};
    const bool plain =
        minFilter != GL_LINEAR && SkyMagnifiedEverywhere(sphere, up, width, height, firstRow);
    if (plain) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    DrawSkyAtFarPlane(scene.SkyList);
    glActiveTexture(GL_TEXTURE0);
    if (plain) {
        glBindTexture(GL_TEXTURE_2D, scene.TextureManager->TextureIDs[std::size_t(index)]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    }
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
    glActiveTexture(GLenum(unit));
}

} // namespace

void DrawSkyBehindScene(const TSceneInputs& scene) {
    // The rows the floor covers from edge to edge hold no sky: they are left
    // out rather than rasterised for the depth test to turn every pixel away.
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int floorRows = FloorCoveredRowsFor(scene, viewport[2], viewport[3]);
    glPushAttrib(GL_SCISSOR_BIT);
    if (floorRows > 0) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(viewport[0], viewport[1] + floorRows, viewport[2], viewport[3] - floorRows);
    }
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    ApplyCameraRotations(scene.CameraRotation);
    DrawViewSky(scene, viewport[2], viewport[3], floorRows);
    glPopMatrix();
    glPopAttrib();
}

namespace {

// Calls the list with the model-view matrix kept as it was. GL state: the
// matrix mode is left at GL_MODELVIEW.
void CallListKeepingModelview(GLuint list) {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glCallList(list);
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

} // namespace

void RunListStateOnly(GLuint list) {
    glPushAttrib(GL_SCISSOR_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 0, 0);
    CallListKeepingModelview(list);
    glPopAttrib();
}

void SetSkyState(const TSceneInputs& scene) {
    glCallList(scene.SkyStateList);
}

void DrawSkyAtFarPlane(GLuint list) {
    glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_VIEWPORT_BIT | GL_CURRENT_BIT |
                 GL_POLYGON_BIT | GL_TEXTURE_BIT | GL_LIGHTING_BIT | GL_COLOR_BUFFER_BIT |
                 GL_STENCIL_BUFFER_BIT);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthRange(1, 1);
    CallListKeepingModelview(list);
    glPopAttrib();
}

void ApplySceneTransform(const TSceneInputs& scene) {
    ApplyViewTransform(scene.CameraRotation, scene.CameraDistance);
    glTranslatef(0, 15, 0);
}

void DrawScene(const TSceneInputs& scene, bool Lit) {
    DrawSceneBodies(scene, Lit);
    DrawWaterFloor(scene, Lit);
}

void DrawSceneBodies(const TSceneInputs& scene, bool Lit) {
    glLightfv(GL_LIGHT0, GL_AMBIENT, LightAmbient);
    SetSceneLighting(Lit);
    DrawBallsAndRopes(scene);
    DrawChassis(scene);
}

void DrawBall(const TSceneInputs& scene, TPendixBall& ball, std::size_t index) {
    glPushMatrix();
    glActiveTexture(GL_TEXTURE0);
    if (scene.UseGLSL) {
        EnableBallProgram(scene);
    }
    glColor3f(1, 1, 1);
    scene.TextureManager->BindTexture("metal", GL_TEXTURE1);
    ball.Matrix = BallPose(scene, index);
    glMultMatrixf(ball.Matrix.m);
    const TCubemapRenderer* cubeMap =
        index < scene.CubeMaps.size() ? scene.CubeMaps[index].get() : nullptr;
    if (cubeMap) {
        cubeMap->Bind();
        SetBallTextureMatrix(scene);
    }
    glCallList(scene.BallList); // without a cube map: lit, with "metal" on unit 1
    if (cubeMap) {
        cubeMap->Unbind();
    }
    if (scene.UseGLSL) {
        scene.ShaderManager->DisableShader();
    }
    glActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
    glPopMatrix();
}

namespace {

// The sky of a cube face, centred on the point the face is drawn from, behind
// what the face holds.
void DrawCubeFaceSky(const TSceneInputs& scene) {
    glPushMatrix();
    glTranslatef(-CubeMapTranslation.x, -CubeMapTranslation.y, -CubeMapTranslation.z);
    DrawSkyAtFarPlane(scene.SkyList);
    glPopMatrix();
}

} // namespace

void RenderCubeMapScene(const TSceneInputs& scene) {
    glColor3f(1, 1, 1);
    glLightfv(GL_LIGHT0, GL_AMBIENT, LightAmbient);
    SetSceneLighting(true);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(-CubeMapTranslation.x, -CubeMapTranslation.y, -CubeMapTranslation.z);
    SetSkyState(scene); // the sky is drawn last, behind the rest
    glPopMatrix();
    glEnable(GL_LIGHTING);
    const TFrustumPlanes frustum = CurrentFrustumPlanes();
    if (scene.UseReflections) {
        DrawBallsAndRopes(scene, &frustum);
    }
    if (!ModelOutside(frustum, *scene.ChassisModel, Identity())) {
        DrawChassis(scene);
    }
    DrawCubeFaceFloor(scene);
    if (!CubeFaceOverBackground) {
        DrawCubeFaceSky(scene);
    }
}

void RenderCubeMapSky(const TSceneInputs& scene) {
    glColor3f(1, 1, 1);
    SetSceneLighting(true);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    // The texturing the sky finds after the cube-face floor: units 1 and 2
    // off, unit 0 active without 2D texturing, no program.
    for (GLenum unit : {GL_TEXTURE2, GL_TEXTURE1}) {
        if (unit == GL_TEXTURE2 && scene.TextureUnits <= 2) {
            continue;
        }
        glActiveTexture(unit);
        glDisable(GL_TEXTURE_2D);
        if (scene.HasNoiseUnit) {
            glDisable(GL_TEXTURE_3D);
        }
    }
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_TEXTURE_2D);
    DrawCubeFaceSky(scene);
}

void UpdateCubeMaps(const TSceneInputs& scene, int turn, int firstFace, int faceCount) {
    if (!scene.UseReflections) {
        return;
    }
    for (std::size_t i = 0; i < scene.Cradle->Balls.size(); ++i) {
        ReadBallForCubeMap(scene, i);
    }
    if (turn >= 0 && std::size_t(turn) < scene.Cradle->Balls.size()) {
        RenderBallCubeMap(scene, std::size_t(turn), firstFace, faceCount);
    }
}

int CubeFacesThisFrame(const TCubeFaceTurn& turn, int facesPerFrame) {
    const int perFrame = std::clamp(facesPerFrame, 1, 6);
    return std::min(perFrame, 6 - turn.FirstFace);
}

void AdvanceCubeFaceTurn(TCubeFaceTurn& turn, int facesPerFrame, int balls) {
    turn.FirstFace += CubeFacesThisFrame(turn, facesPerFrame);
    if (turn.FirstFace >= 6) {
        turn.FirstFace = 0;
        if (balls > 0) {
            turn.Turn = (turn.Turn + 1) % balls;
        }
    }
}

void RenderEveryCubeMap(const TSceneInputs& scene) {
    for (std::size_t i = 0; i < scene.Cradle->Balls.size(); ++i) {
        ReadBallForCubeMap(scene, i);
        RenderBallCubeMap(scene, i, 0, 6);
    }
}

void DrawRope(const TPendixRope& rope, const TMatrix4f& pose, bool Lines) {
    glPushMatrix();
    glCullFace(GL_FRONT);
    glMultMatrixf(pose.m);
    rope.Mesh->Draw();
    if (Lines) {
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        rope.Mesh->Draw();
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    }
    glCullFace(GL_BACK);
    glPopMatrix();
}

void DrawOverlay(TTextureManager& textures) {
    if (textures.IndexOf(LogoTextureName) < 0) {
        return; // without its texture the quad would show whatever is bound
    }
    glDisable(GL_CULL_FACE);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, 640, 480, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    textures.BindTexture(LogoTextureName, GL_TEXTURE0);
    glDisable(GL_ALPHA_TEST);
    glColor4f(1, 1, 1, 0.8f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 1);
    glVertex3f(490, 435, 0);
    glTexCoord2f(1, 1);
    glVertex3f(640, 435, 0);
    glTexCoord2f(1, 0);
    glVertex3f(640, 480, 0);
    glTexCoord2f(0, 0);
    glVertex3f(490, 480, 0);
    glEnd();
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glEnable(GL_DEPTH_TEST);
}

TVector3f ScreenToWorld(int X, int Y, float depth, int width, int height) {
    const GLint viewport[4] = {0, 0, width, height};
    GLdouble modelview[16], projection[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    const float aspect = width > 0 ? float(height) / float(width) : 1.0f;
    SetFrustum(false, true, -1, 1, aspect, -aspect, 1, 1024);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    GLdouble x = 0, y = 0, z = 0;
    gluUnProject(X, viewport[3] - Y, depth, modelview, projection, viewport, &x, &y, &z);
    return Vector3f(float(x), float(y), float(z));
}
