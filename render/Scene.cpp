// Frame composition and scene drawing with fixed-function OpenGL. Every
// function states the GL state it leaves; the passes set what they rely on.
#include "render/Scene.h"

#include "models/gl3ds.h"
#include "physics/Cradle.h"
#include "physics/Newton.h"
#include "render/WaterFloor.h"
#include "textures/glTextureManager.h"

#include <GL/glu.h>

namespace {

const GLfloat LightAmbient[4] = {0.9f, 0.9f, 0.9f, 1.0f};
const GLfloat LitAmbient[4] = {0.9f, 0.9f, 0.9f, 1.0f};
const GLfloat LitDiffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const GLfloat UnlitMaterial[4] = {0.0f, 0.0f, 0.0f, 1.0f};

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

} // namespace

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

void CompileSceneLists(TTextureManager& textures, GLuint& skyList, GLuint& ballList) {
    GLUquadric* quadric = gluNewQuadric();
    gluQuadricTexture(quadric, GL_TRUE);
    skyList = glGenLists(1);
    glNewList(skyList, GL_COMPILE);
    glCullFace(GL_FRONT);
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    textures.BindTexture("envmap2", GL_TEXTURE0);
    glDepthMask(GL_FALSE);
    glColor3f(1, 1, 1);
    glRotatef(-90, 1, 0, 0);
    gluSphere(quadric, 10.0, 16, 16);
    glDisable(GL_TEXTURE_2D);
    glDepthMask(GL_TRUE);
    glCullFace(GL_BACK);
    glEndList();
    ballList = glGenLists(1);
    glNewList(ballList, GL_COMPILE);
    gluSphere(quadric, 2.0, 24, 24);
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
    glPushMatrix();
    glDepthMask(GL_FALSE);
    ApplyCameraRotations(scene.CameraRotation);
    glCallList(scene.SkyList);
    glDepthMask(GL_TRUE);
    glPopMatrix();
}

void ApplySceneTransform(const TSceneInputs& scene) {
    ApplyViewTransform(scene.CameraRotation, scene.CameraDistance);
    glTranslatef(0, 15, 0);
}

void DrawScene(const TSceneInputs& scene, bool Lit) {
    glLightfv(GL_LIGHT0, GL_AMBIENT, LightAmbient);
    SetSceneLighting(Lit);
    for (const auto& ball : scene.Cradle->Balls) {
        DrawBall(scene, *ball);
    }
    for (const auto& rope : scene.Cradle->Ropes) {
        DrawRope(*rope);
    }
    glCullFace(GL_FRONT);
    scene.ChassisModel->Draw();
    glCullFace(GL_BACK);
    DrawWaterFloor(scene, Lit);
}

void DrawBall(const TSceneInputs& scene, TPendixBall& ball) {
    glPushMatrix();
    glActiveTexture(GL_TEXTURE0);
    // later (shaders): the "cubemap" program and its uniforms when UseGLSL.
    glColor3f(1, 1, 1);
    scene.TextureManager->BindTexture("metal", GL_TEXTURE1);
    NewtonBodyGetMatrix(ball.Body, ball.Matrix);
    glMultMatrixf(ball.Matrix.m);
    // later (reflections): the ball's cube map bound on unit 0, which also
    // switches 2D texturing off on units 1 and 2. Until then the fixed-function
    // ball is drawn untextured, modulated by the lit colour.
    glActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_TEXTURE_2D);
    glCallList(scene.BallList);
    glActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
    glPopMatrix();
}

void DrawRope(const TPendixRope& rope) {
    glPushMatrix();
    glCullFace(GL_FRONT);
    TMatrix4f matrix;
    NewtonBodyGetMatrix(rope.Body, matrix);
    glMultMatrixf(matrix.m);
    rope.Mesh->Draw();
    glCullFace(GL_BACK);
    glPopMatrix();
}

void DrawOverlay(TTextureManager& textures) {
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
    textures.BindTexture("newtonstrip", GL_TEXTURE0);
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
    GLint viewport[4];
    GLdouble modelview[16], projection[16];
    glGetIntegerv(GL_VIEWPORT, viewport);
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
