// Which effects a driver's capabilities allow, the start-up line that
// reports them, and the extension word test; the capabilities are given, no
// driver is asked.
#include "render/Capabilities.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Everything the effects use, as Mesa offers it.
TDriverCapabilities FullDriver() {
    TDriverCapabilities caps;
    caps.GLVersion = 45;
    caps.GLSLVersion = 450;
    caps.StencilBits = 8;
    caps.TextureUnits = 8;
    caps.StencilWrap = caps.CubeMaps = caps.Texture3D = true;
    caps.ShaderObjects = caps.VertexShader = caps.FragmentShader = true;
    caps.FramebufferObjects = caps.LODBias = true;
    return caps;
}

TEST(Capabilities, EachLackSwitchesOffOnlyTheEffectThatNeedsIt) {
    struct TCase {
        const char* Name;
        void (*Take)(TDriverCapabilities&);
        const char* Shadows;
        const char* Reflections;
        const char* Shaders;
    };
    const TCase cases[] = {
        {"nothing missing", [](TDriverCapabilities&) {}, "", "", ""},
        {"no stencil", [](TDriverCapabilities& c) { c.StencilBits = 0; }, "0 stencil bits, not 8",
         "", ""},
        {"4 stencil bits", [](TDriverCapabilities& c) { c.StencilBits = 4; },
         "4 stencil bits, not 8", "", ""},
        {"no stencil wrap", [](TDriverCapabilities& c) { c.StencilWrap = false; },
         "no stencil wrap", "", ""},
        {"no cube maps", [](TDriverCapabilities& c) { c.CubeMaps = false; }, "", "no cube maps",
         "no cube maps"},
        {"no 3D textures", [](TDriverCapabilities& c) { c.Texture3D = false; }, "", "",
         "no 3D textures"},
        {"two texture units", [](TDriverCapabilities& c) { c.TextureUnits = 2; }, "", "",
         "2 texture units, not 3"},
        {"no fragment programs", [](TDriverCapabilities& c) { c.FragmentShader = false; }, "", "",
         "no GL_ARB_fragment_shader"},
        {"GLSL 1.00 only", [](TDriverCapabilities& c) { c.GLSLVersion = 100; }, "", "",
         "no GLSL 1.10"},
        {"no shader objects",
         [](TDriverCapabilities& c) {
             c.ShaderObjects = c.VertexShader = c.FragmentShader = false;
             c.GLSLVersion = 0;
         },
         "", "", "no GL_ARB_shader_objects, no GL_ARB_vertex_shader, no GL_ARB_fragment_shader"},
        {"no framebuffer objects (the back buffer serves)",
         [](TDriverCapabilities& c) { c.FramebufferObjects = false; }, "", "", ""},
    };
    for (const TCase& c : cases) {
        TDriverCapabilities caps = FullDriver();
        c.Take(caps);
        EXPECT_EQ(ShadowsMissing(caps), c.Shadows) << c.Name;
        EXPECT_EQ(ReflectionsMissing(caps), c.Reflections) << c.Name;
        EXPECT_EQ(ShadersMissing(caps), c.Shaders) << c.Name;
    }
}

// The one rule for the water's noise unit serves the shader forms and the floor.
TEST(Capabilities, NoiseUnitNeeds3DTexturesAndAThirdUnit) {
    const struct {
        bool Texture3D;
        int Units;
        bool Expected;
    } cases[] = {{true, 3, true}, {true, 8, true}, {true, 2, false}, {false, 8, false}};
    for (const auto& c : cases) {
        TDriverCapabilities caps = FullDriver();
        caps.Texture3D = c.Texture3D;
        caps.TextureUnits = c.Units;
        EXPECT_EQ(HasNoiseUnit(caps), c.Expected) << c.Texture3D << " " << c.Units;
        EXPECT_EQ(ShadersMissing(caps).empty(), c.Expected) << c.Texture3D << " " << c.Units;
    }
}

TEST(Capabilities, StartupLineNamesEachEffectAndWhyItIsOff) {
    EXPECT_EQ(EffectsLine({true, ""}, {true, ""}, {true, ""}),
              "effects: shadows on, reflections on, GLSL on");
    // Off by choice says so, whatever the driver lacks; off for want of the
    // driver gives the reason.
    EXPECT_EQ(EffectsLine({false, "no stencil wrap"}, {true, "no cube maps"},
                          {true, "no GL_ARB_fragment_shader"}),
              "effects: shadows off (switched off), reflections off (no cube maps), "
              "GLSL off (no GL_ARB_fragment_shader)");
}

TEST(ExtensionList, WholeWordIgnoringCase) {
    struct TCase {
        const char* List;
        const char* Name;
        bool Found;
    };
    const std::vector<TCase> cases = {
        {"GL_ARB_shader_objects GL_EXT_foo", "GL_ARB_Shader_Objects", true},
        {"GL_EXT_foo GL_ARB_shader_objects", "GL_ARB_Shader_Objects", true},  // last word
        {"GL_ARB_shader_objects", "GL_ARB_Shader_Objects", true},             // only word
        {"GL_EXT_foo GL_ARB_shader_objects ", "GL_ARB_Shader_Objects", true}, // trailing blank
        {"GL_ARB_shader_objects_extra GL_EXT_foo", "GL_ARB_Shader_Objects", false}, // longer word
        {"XGL_ARB_shader_objects", "GL_ARB_Shader_Objects", false},   // ends with the name
        {"GL_ARB_shader GL_EXT_foo", "GL_ARB_Shader_Objects", false}, // shorter word
        {"GL_ARB_shader_objects", "GL_ARB_shader", false},
        {"", "GL_ARB_Shader_Objects", false},
        {"GL_EXT_foo", "", false},
        {"  GL_A\tGL_B  ", "gl_b", true},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(ExtensionListContains(c.List, c.Name), c.Found)
            << "'" << c.Name << "' in '" << c.List << "'";
    }
    EXPECT_FALSE(ExtensionListContains(nullptr, "GL_ARB_Shader_Objects"));
}

// Only llvmpipe builds its cube maps' mipmaps on the CPU: softpipe rounds its
// own differently, and a GPU would pay a transfer for the read-back.
TEST(Renderer, OnlyLlvmpipeCountsAsLlvmpipe) {
    const std::vector<std::pair<const char*, bool>> cases = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"llvmpipe (LLVM 19.1.7, 256 bits)", true},
        {"softpipe", false},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon (llvmpipe-like)", false},
        {"", false},
    };
    for (const auto& [renderer, llvmpipe] : cases) {
        EXPECT_EQ(IsLlvmpipe(renderer), llvmpipe) << renderer;
    }
}

} // namespace
