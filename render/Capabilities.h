// What the GL driver of the current context offers the effects, and which
// effects run because of it. Every effect asks here rather than assuming:
// shadows need 8 stencil bits and stencil wrap; the balls' reflections need
// cube maps; the shader forms need GLSL 1.10 vertex and fragment programs,
// 3D textures and three texture units. Framebuffer objects are optional: the
// mirror and the cube-map faces are then drawn in the back buffer and copied.
// The capabilities are read once, right after the rendering context is made;
// every pass reads that one record instead of asking the driver again.
// Reading them needs the rendering context current; deciding the effects and
// wording the start-up line do not touch GL.
#pragma once

#include <string>

struct TDriverCapabilities {
    int GLVersion = 0;   // major * 10 + minor, as libepoxy reports it
    int GLSLVersion = 0; // major * 100 + minor (110 for "1.10"); 0 without GLSL
    int StencilBits = 0;
    int TextureUnits = 0; // fixed-function units (GL_MAX_TEXTURE_UNITS)
    bool StencilWrap = false;
    bool SeparateStencil = false; // glStencilOpSeparate (GL 2.0)
    bool CubeMaps = false;
    bool Texture3D = false;
    bool ShaderObjects = false; // GL_ARB_shader_objects
    bool VertexShader = false;  // GL_ARB_vertex_shader
    bool FragmentShader = false;
    bool FramebufferObjects = false;
    bool LODBias = false;
    bool GenerateMipmap = false; // GL_SGIS_generate_mipmap
    bool CopyImage = false;      // glCopyImageSubData (4.3 or GL_ARB_copy_image)
    bool Llvmpipe = false;       // Mesa's llvmpipe: pixels drawn by the CPU
    bool VertexBuffers = false;  // buffer objects (GL 1.5 or GL_ARB_vertex_buffer_object)
};

// The current context's capabilities. Leaves no GL state behind.
TDriverCapabilities QueryDriverCapabilities();

// The water's noise needs 3D textures on a third texture unit (unit 2): the
// shader forms need it, and the floor touches unit 2 only where it is there.
bool HasNoiseUnit(const TDriverCapabilities& caps);

// Whole-word, case-insensitive test of a name against an extension list ...
bool ExtensionListContains(const char* extensions, const std::string& name);
// ... and against glGetString(GL_EXTENSIONS) of the current context.
bool IsExtensionSupported(const std::string& name);
// Whether a GL_RENDERER string names Mesa's llvmpipe, which draws on the CPU
// (a read-back costs no transfer) and rounds its mipmaps as HalveRgba does.
bool IsLlvmpipe(const std::string& renderer);

// One effect's state at start-up: what the user asked, and why it cannot run.
struct TEffectState {
    bool Wanted = false;
    std::string Missing; // why it cannot run ("no stencil wrap"); empty when it can
    bool Runs() const { return Wanted && Missing.empty(); }
};

// What each effect lacks on a driver with these capabilities, as short
// reasons joined by ", " ("no 3D textures, 2 texture units, not 3"); empty
// when nothing.
std::string ShadowsMissing(const TDriverCapabilities& caps);
std::string ReflectionsMissing(const TDriverCapabilities& caps);
std::string ShadersMissing(const TDriverCapabilities& caps);

// "effects: shadows on, reflections off (switched off), GLSL off (no GL_ARB_fragment_shader)"
// An effect the user wanted and the driver cannot run is "off (reason)".
std::string EffectsLine(const TEffectState& shadows, const TEffectState& reflections,
                        const TEffectState& glsl);
