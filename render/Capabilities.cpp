// Driver capabilities through libepoxy and glGet, read once per context, the
// extension word test, and the rules that turn the capabilities into the
// effects that can run. A capability counts when the context's version
// includes it or the driver names its extension.
#include "render/Capabilities.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

namespace {

// Versions are major * 10 + minor, so 13 asks for GL 1.3. Either test is enough, because a driver
// may include a feature in its version without naming the old extension.
bool VersionOrExtension(int version, const char* extension) {
    return epoxy_gl_version() >= version || epoxy_has_gl_extension(extension);
}

// "1.10", "4.50 ...": major * 100 + minor; 0 when absent or unreadable.
int ParseGLSLVersion(const char* text) {
    int major = 0, minor = 0;
    // Both numbers must be read, so "4" alone gives 0; text after the minor number is ignored.
    if (!text || std::sscanf(text, "%d.%d", &major, &minor) != 2 || major < 0 || minor < 0) {
        return 0;
    }
    // A one-digit minor counts as tens: "1.1" and "1.10" both give 110, and "4.50 ..." gives 450.
    return major * 100 + (minor < 10 ? minor * 10 : minor);
}

// The reasons joined with ", ".
std::string Join(const std::vector<std::string>& reasons) {
    std::string text;
    for (const std::string& reason : reasons) {
        text += (text.empty() ? "" : ", ") + reason;
    }
    return text;
}

// Fixed-function texture units; 1 without multitexture.
int TextureUnitCount() {
    if (!VersionOrExtension(13, "GL_ARB_multitexture")) {
        return 1;
    }
    // A failed glGet leaves its output unwritten, so the starting value of 1 is then the answer.
    GLint units = 1;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    return units;
}

// The user's choice is worded before the driver's lack: an effect not wanted reads "off (switched
// off)" even when Missing also holds a reason.
std::string EffectWord(const char* name, const TEffectState& effect) {
    std::string text = std::string(name) + (effect.Runs() ? " on" : " off");
    if (!effect.Wanted) {
        text += " (switched off)";
    } else if (!effect.Missing.empty()) {
        text += " (" + effect.Missing + ")";
    }
    return text;
}

} // namespace

// Compares word by word rather than searching for a substring, which would find "GL_EXT_texture"
// inside "GL_EXT_texture3D". A null list or an empty name matches nothing.
bool ExtensionListContains(const char* extensions, const std::string& name) {
    if (!extensions || name.empty()) {
        return false;
    }
    const auto same = [](char a, char b) {
        // tolower is undefined for negative values, which a plain char can hold, hence the casts.
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    };
    const char* p = extensions;
    while (*p) {
        while (*p && std::isspace(static_cast<unsigned char>(*p))) {
            ++p;
        }
        const char* wordStart = p;
        while (*p && !std::isspace(static_cast<unsigned char>(*p))) {
            ++p;
        }
        const std::size_t length = std::size_t(p - wordStart);
        // Equal length is checked first, which keeps std::equal inside the word. Trailing spaces
        // end in a word of length 0, which cannot match because the name is not empty.
        if (length == name.size() && std::equal(name.begin(), name.end(), wordStart, same)) {
            return true;
        }
    }
    return false;
}

bool IsExtensionSupported(const std::string& name) {
    return ExtensionListContains(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), name);
}

bool IsLlvmpipe(const std::string& renderer) {
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    return renderer.rfind("llvmpipe", 0) == 0;
}

bool HasNoiseUnit(const TDriverCapabilities& caps) {
    return caps.Texture3D && caps.TextureUnits >= 3;
}

TDriverCapabilities QueryDriverCapabilities() {
    TDriverCapabilities caps;
    caps.GLVersion = epoxy_gl_version();
    // Stays 0 if the query fails, which ShadowsMissing then reports as too few bits.
    GLint stencil = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    caps.StencilBits = stencil;
    caps.TextureUnits = TextureUnitCount();
    caps.StencilWrap = VersionOrExtension(14, "GL_EXT_stencil_wrap");
    caps.SeparateStencil = caps.GLVersion >= 20;
    caps.CubeMaps = VersionOrExtension(13, "GL_ARB_texture_cube_map") ||
                    epoxy_has_gl_extension("GL_EXT_texture_cube_map");
    caps.Texture3D = VersionOrExtension(12, "GL_EXT_texture3D");
    // Extension names only: a version override can report 1.x while the
    // driver still offers the ARB programs, and that is all the shaders use.
    caps.ShaderObjects = epoxy_has_gl_extension("GL_ARB_shader_objects");
    caps.VertexShader = epoxy_has_gl_extension("GL_ARB_vertex_shader");
    caps.FragmentShader = epoxy_has_gl_extension("GL_ARB_fragment_shader");
    // Without shader objects the version stays 0, and the shading language string is not asked
    // for.
    if (caps.ShaderObjects) {
        caps.GLSLVersion = ParseGLSLVersion(
            reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION_ARB)));
        glGetError(); // a driver without the query reports GL_INVALID_ENUM: not ours to keep
    }
    caps.FramebufferObjects = VersionOrExtension(30, "GL_ARB_framebuffer_object");
    caps.LODBias = VersionOrExtension(14, "GL_EXT_texture_lod_bias");
    caps.GenerateMipmap = IsExtensionSupported("GL_SGIS_generate_mipmap");
    caps.VertexBuffers = VersionOrExtension(15, "GL_ARB_vertex_buffer_object");
    caps.CopyImage = VersionOrExtension(43, "GL_ARB_copy_image");
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString may return null, from which a std::string must not be built.
    caps.Llvmpipe = IsLlvmpipe(renderer ? renderer : "");
    return caps;
}

// The two tests are independent, so 0 bits and no wrap give "0 stencil bits, not 8, no stencil
// wrap".
std::string ShadowsMissing(const TDriverCapabilities& caps) {
    std::vector<std::string> reasons;
    if (caps.StencilBits < 8) {
        reasons.push_back(std::to_string(caps.StencilBits) + " stencil bits, not 8");
    }
    if (!caps.StencilWrap) {
        reasons.push_back("no stencil wrap");
    }
    return Join(reasons);
}

std::string ReflectionsMissing(const TDriverCapabilities& caps) {
    return caps.CubeMaps ? "" : "no cube maps";
}

std::string ShadersMissing(const TDriverCapabilities& caps) {
    std::vector<std::string> reasons;
    for (const auto& [present, name] : {std::pair{caps.ShaderObjects, "GL_ARB_shader_objects"},
                                        std::pair{caps.VertexShader, "GL_ARB_vertex_shader"},
                                        std::pair{caps.FragmentShader, "GL_ARB_fragment_shader"}}) {
        if (!present) {
            reasons.push_back(std::string("no ") + name);
        }
    }
    // Asked only when shader objects exist; otherwise the version is 0 simply because it was not
    // read, and the missing extension is already listed.
    if (caps.ShaderObjects && caps.GLSLVersion < 110) {
        reasons.push_back("no GLSL 1.10");
    }
    // The inner tests split HasNoiseUnit into its separate reasons. They must cover its whole
    // condition: a case they miss would add no reason, and the shaders would count as able to run.
    if (!HasNoiseUnit(caps)) {
        if (!caps.Texture3D) {
            reasons.push_back("no 3D textures");
        }
        if (caps.TextureUnits < 3) {
            reasons.push_back(std::to_string(caps.TextureUnits) + " texture units, not 3");
        }
    }
    if (!caps.CubeMaps) {
        reasons.push_back("no cube maps");
    }
    return Join(reasons);
}

std::string EffectsLine(const TEffectState& shadows, const TEffectState& reflections,
                        const TEffectState& glsl) {
    // Each effect is worded from its own state alone, so one that cannot run leaves the others'
    // words unchanged.
    return "effects: " + EffectWord("shadows", shadows) + ", " +
           EffectWord("reflections", reflections) + ", " + EffectWord("GLSL", glsl);
}
