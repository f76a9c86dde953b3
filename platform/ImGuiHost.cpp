// The ImGui host of the main window: context and back ends, the event layer
// that shares the window's events with the form, and the GL state saved
// around ImGui's drawing (its OpenGL2 back end restores only part of it).
#include "platform/ImGuiHost.h"

#include "platform/HostWindow.h"
#include "platform/SdlEvents.h"

#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <backends/imgui_impl_opengl2.h>
#include "platform/ImGuiSdlBackend.h"

#include <cstdint>

namespace {

// The program in use, through GL 2.0 or else GL_ARB_shader_objects (the
// handles are the same names); 0 without either.
GLuint CurrentProgram(const TImGuiHostGL& gl) {
    GLint program = 0;
    if (gl.Program20) {
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    } else if (gl.ProgramObjects) {
        program = GLint(glGetHandleARB(GL_PROGRAM_OBJECT_ARB));
    }
    return GLuint(program);
}

void UseProgram(const TImGuiHostGL& gl, GLuint program) {
    if (gl.Program20) {
        glUseProgram(program);
    } else if (gl.ProgramObjects) {
        glUseProgramObjectARB(GLhandleARB(program));
    }
}

// Saves what the frame left (the whole attribute and client attribute stacks'
// worth, the program, the buffer and framebuffer bindings and the texture
// matrix of unit 0) and sets what ImGui's back end assumes: no program, no
// buffers, the window's framebuffer, unit 0 with only its 2D texture, no
// texture coordinate generation, an identity texture matrix, every colour
// channel written. The destructor puts it all back.
class TSavedGLState {
  public:
    explicit TSavedGLState(const TImGuiHostGL& features) : GL(features) {
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
        Program = CurrentProgram(GL);
        UseProgram(GL, 0);
        if (GL.Buffers) {
            glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &ArrayBuffer);
            glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &ElementBuffer);
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        }
        if (GL.Framebuffers) {
            glGetIntegerv(GL_FRAMEBUFFER_BINDING, &Framebuffer);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        }
        DisableOtherTextureUnits();
        glActiveTexture(GL_TEXTURE0);
        glClientActiveTexture(GL_TEXTURE0);
        DisableTexturing(false);
        for (GLenum state : {GL_ALPHA_TEST, GL_FOG, GL_COLOR_LOGIC_OP, GL_POLYGON_STIPPLE}) {
            glDisable(state);
        }
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glMatrixMode(GL_TEXTURE);
        glPushMatrix();
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
    }
    ~TSavedGLState() {
        glActiveTexture(GL_TEXTURE0);
        glMatrixMode(GL_TEXTURE);
        glPopMatrix();
        if (GL.Framebuffers) {
            glBindFramebuffer(GL_FRAMEBUFFER, GLuint(Framebuffer));
        }
        if (GL.Buffers) {
            glBindBuffer(GL_ARRAY_BUFFER, GLuint(ArrayBuffer));
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, GLuint(ElementBuffer));
        }
        UseProgram(GL, Program);
        glPopClientAttrib();
        glPopAttrib(); // the matrix mode and the active texture unit among it
    }
    TSavedGLState(const TSavedGLState&) = delete;
    TSavedGLState& operator=(const TSavedGLState&) = delete;

  private:
    const TImGuiHostGL& GL;
    GLuint Program = 0;
    GLint ArrayBuffer = 0, ElementBuffer = 0, Framebuffer = 0;

    // Texturing and coordinate generation off on the active unit (its 2D
    // texture too when asked); 3D and cube-map texturing only where the
    // driver has them, as anything else is a GL error.
    void DisableTexturing(bool twoD) const {
        for (GLenum target : {GL_TEXTURE_1D, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R,
                              GL_TEXTURE_GEN_Q}) {
            glDisable(target);
        }
        if (twoD) {
            glDisable(GL_TEXTURE_2D);
        }
        if (GL.Texture3D) {
            glDisable(GL_TEXTURE_3D);
        }
        if (GL.CubeMaps) {
            glDisable(GL_TEXTURE_CUBE_MAP);
        }
    }

    // Units above 0 add nothing to ImGui's drawing (their enables come back
    // with the attribute stack).
    void DisableOtherTextureUnits() const {
        for (int unit = 1; unit < GL.TextureUnits; ++unit) {
            glActiveTexture(GLenum(GL_TEXTURE0 + unit));
            DisableTexturing(true);
        }
    }
};

// Whether the window point lies over one of the ImGui windows of the frame
// just drawn. Between frames ImGui's Active marks that frame (WasActive the
// one before it, which would miss a window the first frame after showing).
bool OverAnImGuiWindow(float x, float y) {
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    for (const ImGuiWindow* window : g.Windows) {
        if (!window->Active || window->Hidden) {
            continue;
        }
        const ImVec2 min = window->Pos;
        const ImVec2 max(min.x + window->Size.x, min.y + window->Size.y);
        if (x >= min.x && x < max.x && y >= min.y && y < max.y) {
            return true;
        }
    }
    return false;
}

} // namespace

TImGuiHost::TImGuiHost(TWindowHandle window, TGLContextHandle context, const TImGuiFont& font,
                       const TImGuiHostGL& gl)
    : Window(window), GL(gl) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    IMGUI_CHECKVERSION();
    Context = ImGui::CreateContext();
    ImGui::SetCurrentContext(Context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // keeps no state on disk
    // The main window hides its cursor while the view turns by itself.
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    AddImGuiFont(font);
    ImGui::StyleColorsDark();
    // Square corners: fewer, larger triangles for a software rasteriser.
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = style.ChildRounding = style.FrameRounding = 0;
    style.GrabRounding = style.PopupRounding = style.ScrollbarRounding = 0;
    ImGui_ImplSDL2_InitForOpenGL(Window, context);
    ImGui_ImplOpenGL2_Init();
    if (previous) {
        ImGui::SetCurrentContext(previous);
    }
}

TImGuiHost::~TImGuiHost() {
    ReleaseMouseCapture();
    ImGui::SetCurrentContext(Context);
    ImGui_ImplOpenGL2_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(Context);
}

void TImGuiHost::SetShown(bool shown) {
    IsShown = shown;
    if (!shown) {
        ReleaseMouseCapture();
    }
}

// ImGui's back end captures the mouse while a button is down and lets go in
// a later frame; a host that runs no more frames lets go here, or other
// windows would get no clicks while this one has the focus.
void TImGuiHost::ReleaseMouseCapture() {
    if (SDL_GetWindowFlags(Window) & SDL_WINDOW_MOUSE_CAPTURE) {
        SDL_CaptureMouse(SDL_FALSE);
    }
}

bool TImGuiHost::Claims(const void* sdlEvent) {
    if (!IsShown) {
        return false;
    }
    const SDL_Event& event = *static_cast<const SDL_Event*>(sdlEvent);
    ImGui::SetCurrentContext(Context);
    ImGui_ImplSDL2_ProcessEvent(&event);
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
        return WantsKeyboard();
    case SDL_MOUSEBUTTONDOWN:
        return WantsMouse() || OverAnImGuiWindow(float(event.button.x), float(event.button.y));
    case SDL_MOUSEWHEEL:
        return WantsMouse();
    default:
        return false; // moves and releases: the form's idle time and grabs need them
    }
}

void TImGuiHost::Draw(const std::function<void()>& widgets) {
    if (!IsShown) {
        return;
    }
    ImGui::SetCurrentContext(Context);
    const TSavedGLState saved(GL); // the font texture is made in the first NewFrame
    ImGui_ImplOpenGL2_NewFrame();
    SampleFontTextureNearest();
    ImGui_ImplSDL2_NewFrame();
    if (IsHostWindow(Window)) { // SDL never learns a host window's size
        int width = 0, height = 0;
        GetClientSize(Window, width, height);
        ImGui::GetIO().DisplaySize = ImVec2(float(width), float(height));
    }
    ImGui::NewFrame();
    widgets();
    ImGui::Render();
    ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
}

// ImGui places glyphs on whole pixels, so nearest sampling shows them the
// same and costs a software rasteriser a quarter less than linear filtering.
// Once, after the back end made the texture; the binding comes back with the
// saved state.
void TImGuiHost::SampleFontTextureNearest() {
    if (FontTextureSet) {
        return;
    }
    const auto texture = GLuint(reinterpret_cast<std::intptr_t>(ImGui::GetIO().Fonts->TexID));
    if (texture == 0) {
        return;
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    FontTextureSet = true;
}

bool TImGuiHost::WantsKeyboard() const {
    return Context && Context->IO.WantCaptureKeyboard;
}

bool TImGuiHost::WantsMouse() const {
    return Context && Context->IO.WantCaptureMouse;
}
