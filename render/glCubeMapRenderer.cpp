// Cube maps of the balls. Through a frame buffer object the six faces are drawn
// side by side into one texture of 3 x 2 faces (the atlas), each in a viewport
// and scissor of its own, and then copied into the cube map: a software
// rasteriser shares one larger target out among its threads, where six small
// ones each kept it waiting; the window's own buffers keep their contents. A
// face starts from a copy of the sky's face where the driver can copy between
// textures, rather than drawing the same sky again for every ball. Drivers
// without frame buffer objects draw each face in the back buffer's lower left
// corner and copy it, mipmaps then rebuilt by GL_GENERATE_MIPMAP_SGIS; so
// does a driver whose frame buffer object turns out incomplete.
#include "render/glCubeMapRenderer.h"

#include "render/Capabilities.h"
#include "render/CubeMipmaps.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>

TVector3f CubeMapTranslation = {0, 0, 0};
bool CubeFaceOverBackground = false;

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

// Where a face lies in the atlas: faces 0 to 2 in the lower row, 3 to 5 above.
int AtlasX(int face, int size) {
    return (face % 3) * size;
}
int AtlasY(int face, int size) {
    return (face / 3) * size;
}

// The largest power of two not above side (at least 1).
int PowerOfTwoBelow(int side) {
    int power = 1;
    while (power * 2 <= side) {
        power *= 2;
    }
    return power;
}

} // namespace

TCubemapRenderer::TCubemapRenderer(const TDriverCapabilities& Caps, int FaceSize, int Interval,
                                   bool MipmapsWanted, int MaxBackBufferSide)
    : UpdateInterval(Interval), Size(FaceSize), AutoMipmaps(MipmapsWanted),
      MaxBackBufferSide(MaxBackBufferSide) {
    LODBiasAllowed = Caps.LODBias;
    CopyImage = Caps.CopyImage;
    MipmapsOnCpu = Caps.Llvmpipe;
    ClearsUnit2 = Caps.TextureUnits > 2;
    if (Caps.FramebufferObjects) {
        AllocateFaces(false);
        FramebufferStatus = CreateFramebuffer();
        if (FramebufferStatus == GL_FRAMEBUFFER_COMPLETE) {
            return;
        }
        // An incomplete one would leave the reflections black: the back
        // buffer serves instead, with a texture made for that path.
        glDeleteFramebuffers(1, &Framebuffer);
        glDeleteRenderbuffers(1, &DepthStencil);
        glDeleteTextures(1, &Atlas);
        glDeleteTextures(1, &Texture);
        Framebuffer = DepthStencil = Atlas = Texture = 0;
    }
    if (MaxBackBufferSide > 0 && Size > MaxBackBufferSide) {
        Size = PowerOfTwoBelow(MaxBackBufferSide);
    }
    AllocateFaces(true);
}

// The cube map with its six faces; for faces copied from the back buffer the
// mipmaps are rebuilt by GL_GENERATE_MIPMAP_SGIS, else the chain is allocated
// here and rebuilt after every render. Leaves the cube map bound.
void TCubemapRenderer::AllocateFaces(bool backBuffer) {
    glGenTextures(1, &Texture);
    glBindTexture(GL_TEXTURE_CUBE_MAP, Texture);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER,
                    AutoMipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R}) {
        glTexParameteri(GL_TEXTURE_CUBE_MAP, wrap, GL_CLAMP_TO_EDGE);
    }
    if (AutoMipmaps && backBuffer) {
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_GENERATE_MIPMAP_SGIS, GL_TRUE);
    }
    FramebufferObjects = !backBuffer;
    AllocateFaceStorage();
}

// New storage of the six faces at Size for the existing cube map (and the
// mipmap chain where frame buffer objects render the faces). Leaves the cube
// map bound.
void TCubemapRenderer::AllocateFaceStorage() {
    glBindTexture(GL_TEXTURE_CUBE_MAP, Texture);
    for (int face = 0; face < 6; ++face) {
        glTexImage2D(FaceTarget(face), 0, GL_RGB8, Size, Size, 0, GL_RGB, GL_UNSIGNED_BYTE,
                     nullptr);
    }
    if (AutoMipmaps && FramebufferObjects) {
        glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
    }
}

bool TCubemapRenderer::SetFaceSize(int FaceSize) {
    if (!FramebufferObjects && MaxBackBufferSide > 0 && FaceSize > MaxBackBufferSide) {
        FaceSize = PowerOfTwoBelow(MaxBackBufferSide);
    }
    if (FaceSize == Size || FaceSize <= 0) {
        return false;
    }
    Size = FaceSize;
    AllocateFaceStorage();
    if (Framebuffer) {
        AllocateAtlasStorage();
    }
    return true;
}

// The atlas (3 x 2 faces, RGB like the faces; one level, so that it is a
// complete texture, which glCopyImageSubData asks of its source) and its
// depth and stencil buffer at Size. Leaves the active unit's 2D binding as
// found and the renderbuffer binding 0.
void TCubemapRenderer::AllocateAtlasStorage() {
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, Atlas);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, 3 * Size, 2 * Size, 0, GL_RGB, GL_UNSIGNED_BYTE,
                 nullptr);
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
    glBindRenderbuffer(GL_RENDERBUFFER, DepthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, 3 * Size, 2 * Size);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
}

// The frame buffer object the faces are drawn through: the atlas as colour,
// a depth and stencil buffer of the atlas's size; returns its status. Leaves
// the frame buffer and texture bindings as found.
GLenum TCubemapRenderer::CreateFramebuffer() {
    GLint draw = 0, read = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    glGenTextures(1, &Atlas);
    glGenRenderbuffers(1, &DepthStencil);
    AllocateAtlasStorage();
    glGenFramebuffers(1, &Framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              DepthStencil);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, Atlas, 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(draw));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read));
    return status;
}

bool TCubemapRenderer::SetLODBias(float Bias) {
    if (!LODBiasAllowed) {
        return false; // no bias without the driver's support: the renderer keeps its own
    }
    GLfloat maximum = 0;
    glGetFloatv(GL_MAX_TEXTURE_LOD_BIAS, &maximum);
    if (std::fabs(Bias) > maximum) {
        return false;
    }
    LODBias = Bias;
    return true;
}

void TCubemapRenderer::Update(const TVector3f& Translation, int WindowWidth, int WindowHeight,
                              int FirstFace, int FaceCount) {
    FirstFace = std::clamp(FirstFace, 0, 5);
    const int lastFace = std::clamp(FirstFace + FaceCount, FirstFace + 1, 6);
    CubeMapTranslation = Translation;
    Countdown = Countdown - 1;
    if (Countdown > 0) {
        return;
    }
    Countdown = UpdateInterval;
    const bool background = PrepareBackground();
    CubeMapTranslation = Translation; // the background's faces were drawn from the origin
    if (!Framebuffer) {
        if (WindowWidth >= Size && WindowHeight >= Size) {
            RenderFacesInBackBuffer(Translation, FirstFace, lastFace);
        }
        return;
    }
    RenderFacesInAtlas(Translation, FirstFace, lastFace, background);
    // The mipmaps once the sixth face is drawn: refreshed a face a frame, the
    // smaller levels keep the last whole cube until then (rebuilding them
    // cost 2 ms a frame at 64 x 64 faces, twice what drawing the face did).
    if (AutoMipmaps && lastFace == 6) {
        BuildMipmaps();
    }
    glMatrixMode(GL_MODELVIEW);
}

// The mipmaps from the faces just drawn: by the driver, or where it draws on
// the CPU anyway (llvmpipe), by one read-back and the box filter it rounds
// alike (measured at 256 texels: the cube-map pass 3 to 4 ms shorter).
// Leaves the cube map bound.
void TCubemapRenderer::BuildMipmaps() {
    if (MipmapsOnCpu) {
        BuildCubeMipmapsOnCpu(Texture, Size);
        return;
    }
    glBindTexture(GL_TEXTURE_CUBE_MAP, Texture);
    glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
}

void TCubemapRenderer::RenderFacesInBackBuffer(const TVector3f& Translation, int FirstFace,
                                               int LastFace) {
    for (int face = FirstFace; face < LastFace; ++face) {
        glClearColor(0, 0, 0, 0);
        glViewport(0, 0, Size, Size);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        RenderFace(face, Translation);
        glBindTexture(GL_TEXTURE_CUBE_MAP, Texture);
        glCopyTexSubImage2D(FaceTarget(face), 0, 0, 0, 0, 0, Size, Size);
    }
    glMatrixMode(GL_MODELVIEW);
}

// Faces FirstFace to LastFace - 1 drawn into their places in the atlas in one
// pass (over the background's where it serves), then copied into the cube
// map. Leaves the frame buffer bindings as found, the scissor as found, the
// last face's viewport and the cube map bound.
void TCubemapRenderer::RenderFacesInAtlas(const TVector3f& Translation, int FirstFace, int LastFace,
                                          bool OverBackground) {
    GLint draw = 0, read = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    if (OverBackground) {
        CopyBackgroundFaces(FirstFace, LastFace);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer);
    // One clear for the whole atlas: a face not drawn now is in the cube map.
    glClearColor(0, 0, 0, 0);
    glClear((OverBackground ? 0 : GL_COLOR_BUFFER_BIT) | GL_DEPTH_BUFFER_BIT |
            GL_STENCIL_BUFFER_BIT);
    glPushAttrib(GL_SCISSOR_BIT);
    glEnable(GL_SCISSOR_TEST);
    for (int face = FirstFace; face < LastFace; ++face) {
        const int x = AtlasX(face, Size), y = AtlasY(face, Size);
        glViewport(x, y, Size, Size);
        glScissor(x, y, Size, Size);
        CubeFaceOverBackground = OverBackground;
        RenderFace(face, Translation);
        CubeFaceOverBackground = false;
    }
    glPopAttrib();
    glBindTexture(GL_TEXTURE_CUBE_MAP, Texture);
    for (int face = FirstFace; face < LastFace; ++face) {
        glCopyTexSubImage2D(FaceTarget(face), 0, 0, 0, AtlasX(face, Size), AtlasY(face, Size), Size,
                            Size);
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(draw));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read));
}

// The background's faces drawn at this renderer's size, unless they are
// already; false where it cannot serve (no background, no copy between
// textures, either side without a frame buffer object). Leaves the frame
// buffer bindings as found.
bool TCubemapRenderer::PrepareBackground() {
    if (!Background || !CopyImage || !Framebuffer || !Background->Framebuffer) {
        return false;
    }
    if (Background->DrawnAsBackgroundAt != Size) {
        Background->SetFaceSize(Size);
        Background->Countdown = 0;
        Background->Update(Vector3f(0, 0, 0));
        Background->DrawnAsBackgroundAt = Size;
    }
    return Background->Size == Size;
}

// Copies the background's faces FirstFace to LastFace - 1 into their places
// in this atlas. The colours are taken as they are.
void TCubemapRenderer::CopyBackgroundFaces(int FirstFace, int LastFace) {
    for (int face = FirstFace; face < LastFace; ++face) {
        const int x = AtlasX(face, Size), y = AtlasY(face, Size);
        glCopyImageSubData(Background->Atlas, GL_TEXTURE_2D, 0, x, y, 0, Atlas, GL_TEXTURE_2D, 0, x,
                           y, 0, Size, Size, 1);
    }
}

void TCubemapRenderer::RenderFace(int Face, const TVector3f& Translation) {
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
    if (ClearsUnit2) {
        glActiveTexture(GL_TEXTURE2);
        glDisable(GL_TEXTURE_2D);
    }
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
    if (LODBiasAllowed) {
        glTexEnvf(GL_TEXTURE_FILTER_CONTROL, GL_TEXTURE_LOD_BIAS, LODBias);
    }
}

void TCubemapRenderer::Unbind() const {
    glActiveTexture(GL_TEXTURE0);
    if (LODBiasAllowed) {
        glTexEnvf(GL_TEXTURE_FILTER_CONTROL, GL_TEXTURE_LOD_BIAS, 0);
    }
    glDisable(GL_TEXTURE_CUBE_MAP);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_GEN_R);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}
