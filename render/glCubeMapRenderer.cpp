// Cube maps of the balls, rendered face by face into a frame buffer object with
// each face of the cube map attached as its colour buffer in turn: no copy from
// the window, and the window's own buffers keep their contents.
#include "render/glCubeMapRenderer.h"

#include <GL/glu.h>

#include <cmath>

TVector3f CubeMapTranslation = {0, 0, 0};

const TCubeFaceRotation CubeFaceRotations[6] = {
    {0, -90, 180}, // +X
    {0, 90, 180},  // -X
    {-90, 0, 0},   // +Y
    {90, 0, 0},    // -Y
    {180, 0, 0},   // +Z
    {0, 0, 180},   // -Z
};

namespace {

GLenum FaceTarget(int face) {
    return GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face);
}

} // namespace

TCubemapRenderer::TCubemapRenderer(int FaceSize, int Interval, bool MipmapsWanted)
    : UpdateInterval(Interval), Size(FaceSize), AutoMipmaps(MipmapsWanted) {
    glGenTextures(1, &Texture);
    glBindTexture(GL_TEXTURE_CUBE_MAP, Texture);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER,
                    AutoMipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R}) {
        glTexParameteri(GL_TEXTURE_CUBE_MAP, wrap, GL_CLAMP_TO_EDGE);
    }
    for (int face = 0; face < 6; ++face) {
        glTexImage2D(FaceTarget(face), 0, GL_RGB8, Size, Size, 0, GL_RGB, GL_UNSIGNED_BYTE,
                     nullptr);
    }
    if (AutoMipmaps) {
        glGenerateMipmap(GL_TEXTURE_CUBE_MAP); // allocates the chain
    }

    GLint draw = 0, read = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    glGenRenderbuffers(1, &DepthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, DepthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, Size, Size);
    glGenFramebuffers(1, &Framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              DepthStencil);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(draw));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read));
}

bool TCubemapRenderer::SetLODBias(float Bias) {
    GLfloat maximum = 0;
    glGetFloatv(GL_MAX_TEXTURE_LOD_BIAS, &maximum);
    if (std::fabs(Bias) > maximum) {
        return false;
    }
    LODBias = Bias;
    return true;
}

void TCubemapRenderer::Update(const TVector3f& Translation) {
    CubeMapTranslation = Translation;
    Countdown = Countdown - 1;
    if (Countdown > 0) {
        return;
    }
    Countdown = UpdateInterval;

    GLint draw = 0, read = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer);
    for (int face = 0; face < 6; ++face) {
        RenderFace(face, Translation);
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(draw));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read));
    if (AutoMipmaps) {
        glBindTexture(GL_TEXTURE_CUBE_MAP, Texture);
        glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
    }
    glMatrixMode(GL_MODELVIEW);
}

void TCubemapRenderer::RenderFace(int Face, const TVector3f& Translation) {
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, FaceTarget(Face), Texture, 0);
    glClearColor(0, 0, 0, 0);
    glViewport(0, 0, Size, Size);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(90, 1, 1, 1024);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const TCubeFaceRotation& rotation = CubeFaceRotations[Face];
    glRotatef(rotation.X, 1, 0, 0);
    glRotatef(rotation.Y, 0, 1, 0);
    glRotatef(rotation.Z, 0, 0, 1);
    glTranslatef(Translation.x, Translation.y, Translation.z);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    if (OnRender) {
        OnRender();
    }
}

void TCubemapRenderer::Bind() const {
    glActiveTexture(GL_TEXTURE2);
    glDisable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
    for (GLenum coordinate : {GL_S, GL_T, GL_R}) {
        glTexGeni(coordinate, GL_TEXTURE_GEN_MODE, GL_NORMAL_MAP);
    }
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glEnable(GL_TEXTURE_GEN_R);
    glEnable(GL_TEXTURE_CUBE_MAP);
    glBindTexture(GL_TEXTURE_CUBE_MAP, Texture);
    glTexEnvf(GL_TEXTURE_FILTER_CONTROL, GL_TEXTURE_LOD_BIAS, LODBias);
}

void TCubemapRenderer::Unbind() const {
    glActiveTexture(GL_TEXTURE0);
    glTexEnvf(GL_TEXTURE_FILTER_CONTROL, GL_TEXTURE_LOD_BIAS, 0);
    glDisable(GL_TEXTURE_CUBE_MAP);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_GEN_R);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}
