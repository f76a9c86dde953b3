// Dynamic cube-map reflections: one cube-map texture per ball, its six faces
// rendered from a point by a callback and bound for drawing with normal-map
// texture-coordinate generation. Faces are rendered side by side into a
// texture of their own through a frame buffer object and copied into the cube
// map, so the window's back buffer is never touched and windows smaller than
// a face lose nothing. A driver without
// frame buffer objects gets the faces drawn in the back buffer and copied; a
// face is then never larger than the window was at creation, and a refresh
// while the window is smaller than a face is skipped (the faces keep their
// last content rather than take pixels the window does not hold). GL objects
// are not deleted with the renderer: they end with the rendering context.
#pragma once

#include "math/VectorMath.h"
#include "render/Capabilities.h"

#include <epoxy/gl.h>

#include <functional>

// The translation of the Update in progress (the negated point rendered from);
// the scene callback uses it to centre the sky on that point.
extern TVector3f CubeMapTranslation;
// True while the face being drawn already holds its renderer's Background (see
// there): the scene callback then leaves out what that background shows.
extern bool CubeFaceOverBackground;

// Per face, in the order of GL_TEXTURE_CUBE_MAP_POSITIVE_X + i: degrees about
// x, then y, then z, turning the face's direction onto -z with the up vector the
// cube-map layout expects.
struct TCubeFaceRotation {
    float X, Y, Z;
};
extern const TCubeFaceRotation CubeFaceRotations[6];

class TCubemapRenderer {
  public:
    int Countdown = 0;      // Update calls left before the next render
    int UpdateInterval = 0; // 0 or 1: every call renders
    int Size = 0;           // edge of a face in texels
    bool AutoMipmaps = false;
    GLuint Texture = 0; // GL_TEXTURE_CUBE_MAP, GL_RGB8
    float LODBias = 1.0f;
    std::function<void()> OnRender; // draws the scene for one face; may be empty
    GLuint Framebuffer = 0;         // the faces are drawn through it into Atlas; 0: back buffer
    GLuint Atlas = 0;               // GL_TEXTURE_2D of 3 x 2 faces, GL_RGB8
    GLuint DepthStencil = 0;        // the atlas's depth and stencil buffer
    bool LODBiasAllowed = false;    // the driver has a texture LOD bias
    bool ClearsUnit2 = false;       // the driver has a third texture unit
    // What the driver said of the frame buffer object (0: none was made). An
    // incomplete one is let go and the faces are drawn in the back buffer.
    GLenum FramebufferStatus = 0;
    // What every face shows behind the scene, the same from every point (the
    // sky): a renderer of its own (no mipmaps) whose OnRender draws only that.
    // Where both draw through frame buffer objects and the driver copies
    // between textures (glCopyImageSubData), each face starts as a copy
    // of the background's face (drawn from the origin at this renderer's size
    // when first needed) instead of black, and the scene callback, told by
    // CubeFaceOverBackground, does not draw it again. May be null.
    TCubemapRenderer* Background = nullptr;

    // Create: allocates the six faces and, where the driver (Caps) has them,
    // the frame buffer object, checked for completeness (an incomplete one is
    // let go and the faces are drawn as without one). AutoMipmaps (the caller passes whether the
    // driver has GL_SGIS_generate_mipmap) keeps a full mipmap
    // chain, rebuilt after every render, with trilinear filtering. Without a
    // frame buffer object a face is at most MaxBackBufferSide texels (the
    // largest power of two the window holds; 0: no limit).
    // GL state: the cube map stays bound on the active unit; the frame buffer
    // binding is unchanged.
    TCubemapRenderer(const TDriverCapabilities& Caps, int FaceSize, int Interval,
                     bool MipmapsWanted, int MaxBackBufferSide = 0);
    TCubemapRenderer(const TCubemapRenderer&) = delete;
    TCubemapRenderer& operator=(const TCubemapRenderer&) = delete;

    // Stores Bias when its magnitude is within GL_MAX_TEXTURE_LOD_BIAS.
    bool SetLODBias(float Bias);
    // Records Translation in CubeMapTranslation and, when due, renders the six
    // faces: each cleared (colour black or the Background's face, depth,
    // stencil) in a Size x Size viewport (and, through the frame buffer
    // object, a scissor of the same: its place in Atlas), with a 90-degree
    // projection, the face's rotation and Translation on the modelview, depth
    // test GL_LEQUAL, then OnRender. GL state left: the last face's viewport
    // and projection, matrix mode GL_MODELVIEW, clear colour black, depth test
    // on with GL_LEQUAL; the scissor and the frame buffer bindings as found.
    // Drawn in the back buffer (no frame buffer objects), a face needs the
    // window (WindowWidth x WindowHeight) to hold it; otherwise nothing renders.
    // FirstFace and FaceCount choose the faces drawn by this call (all six by
    // default); mipmaps are rebuilt when the last of them is the sixth.
    void Update(const TVector3f& Translation, int WindowWidth = 0, int WindowHeight = 0,
                int FirstFace = 0, int FaceCount = 6);
    // Gives every face (and the depth and stencil buffer) a new edge length;
    // the faces' content is lost until they are drawn again. Without frame
    // buffer objects the edge is kept within MaxBackBufferSide as at creation.
    // Returns whether the faces took a new size (false when the edge, after
    // that limit, is the one they have). GL state: the cube map stays bound
    // on the active unit.
    bool SetFaceSize(int FaceSize);
    // Cube map on unit 0 with normal-map texture coordinates generated and the
    // LOD bias applied; 2D texturing off on units 1 and 2. Leaves unit 0 active.
    void Bind() const;
    // Undoes Bind: cube map and texture generation off, LOD bias 0, texture
    // matrix of unit 0 identity. Leaves unit 0 active and matrix mode GL_MODELVIEW.
    void Unbind() const;

  private:
    int MaxBackBufferSide = 0;
    bool FramebufferObjects = false; // faces drawn through Framebuffer
    bool CopyImage = false;          // the driver copies between textures
    bool MipmapsOnCpu = false;       // the driver draws on the CPU: mipmaps built here
    int DrawnAsBackgroundAt = 0;     // the size its faces were last drawn at as a Background
    bool PrepareBackground();
    void CopyBackgroundFaces(int FirstFace, int LastFace);
    void RenderFacesInAtlas(const TVector3f& Translation, int FirstFace, int LastFace,
                            bool OverBackground);
    void AllocateAtlasStorage();
    void BuildMipmaps();
    void AllocateFaces(bool backBuffer);
    void AllocateFaceStorage();
    GLenum CreateFramebuffer();
    void RenderFacesInBackBuffer(const TVector3f& Translation, int FirstFace, int LastFace);
    void RenderFace(int Face, const TVector3f& Translation);
};
