// The main window's ImGui host on a real X server and Mesa, with real SDL
// events: presses over its window stay with ImGui while the rest reach the
// form, keys reach the form unless a widget takes the keyboard, a hidden
// host keeps nothing, and its drawing leaves every GL state as it found it.
#include "platform/ImGuiHost.h"

#include "platform/Events.h"
#include "platform/SdlEvents.h"
#include "tests/helpers/GLStateSnapshot.h"
#include "tests/platform/GLWindow.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <cstring>
#include <memory>

namespace {

// What the test's context offers the host, read the way the program's
// capability record reads it.
TImGuiHostGL ContextGL() {
    TImGuiHostGL gl;
    // Epoxy gives the version as ten times the major number plus the minor, so GL 2.0 is 20 and GL
    // 1.5 is 15, the scale of the comparisons below.
    const int version = epoxy_gl_version();
    gl.Program20 = version >= 20;
    gl.ProgramObjects = epoxy_has_gl_extension("GL_ARB_shader_objects");
    gl.Buffers = version >= 15;
    gl.Framebuffers = version >= 30;
    gl.CubeMaps = version >= 13;
    gl.Texture3D = version >= 12;
    // Starts at 1 so that a failed query, which writes nothing, still leaves one unit.
    GLint units = 1;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    gl.TextureUnits = units;
    return gl;
}

struct ImGuiHost : GLWindow {
    std::unique_ptr<TImGuiHost> Host;
    TFormEvents Events;
    int Presses = 0, Releases = 0, Keys = 0;

    void SetUp() override {
        // The base comes first: the host is built on its Window and Context, and ContextGL()
        // queries the context it makes current.
        GLWindow::SetUp();
        Host = std::make_unique<TImGuiHost>(Window, Context, TImGuiFont{13.0f, false}, ContextGL());
        Events.MouseDown = [this](TMouseButton, TShiftState, int, int) { ++Presses; };
        Events.MouseUp = [this](TMouseButton, TShiftState, int, int) { ++Releases; };
        Events.KeyPress = [this](char) { ++Keys; };
        DispatchWindowEvents(Window, Events, Host.get()); // what the window system sent so far
        // Events from the window's creation may have been counted in the dispatch above, so each
        // test starts again from zero.
        Presses = Releases = Keys = 0;
    }
    void TearDown() override {
        // The host goes while its context and window still exist. Left to the member's own
        // destruction, it would outlive both, since that happens after TearDown.
        Host.reset();
        GLWindow::TearDown();
    }
    // One frame: an ImGui window at (20, 20), 160 x 100, holding a text field
    // that takes the keyboard when asked.
    void Frame(bool focusField = false) {
        Host->Draw([focusField] {
            // With the size below, the window covers x 20 to 180 and y 20 to 120, so the tests'
            // click at (60, 60) lands on it and the one at (250, 200) misses it.
            ImGui::SetNextWindowPos(ImVec2(20, 20));
            ImGui::SetNextWindowSize(ImVec2(160, 100));
            ImGui::Begin("panel", nullptr, ImGuiWindowFlags_NoSavedSettings);
            if (focusField) {
                // Applies to the next widget submitted, so it has to come before InputText.
                ImGui::SetKeyboardFocusHere();
            }
            // Static because the field's contents must last from one frame to the next.
            static char text[32] = "";
            ImGui::InputText("##field", text, sizeof text);
            ImGui::End();
        });
    }
    void Click(int x, int y) {
        // Press and release are both queued before the single dispatch, which therefore meets them
        // in that order.
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event event{};
            event.type = type;
            event.button.windowID = SDL_GetWindowID(Window);
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.button.x = x;
            event.button.y = y;
            SDL_PushEvent(&event);
        }
        DispatchWindowEvents(Window, Events, Host.get());
    }
    void Type(char c) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = SDL_GetWindowID(Window);
        // The event was zeroed, so the byte after c ends the string and the text is one character
        // long.
        event.text.text[0] = c;
        SDL_PushEvent(&event);
        DispatchWindowEvents(Window, Events, Host.get());
    }
};

TEST_F(ImGuiHost, PressesOverItsWindowStayWithImGuiTheOthersReachTheForm) {
    Host->SetShown(true);
    // ImGui finds the window under the mouse from windows already submitted, so the panel has to
    // be drawn before the click.
    Frame();
    Frame();
    Click(60, 60);
    EXPECT_EQ(Presses, 0) << "a press on the ImGui window grabs nothing";
    EXPECT_EQ(Releases, 1) << "releases always reach the form (a grab may be ending)";
    Click(250, 200);
    EXPECT_EQ(Presses, 1);
    EXPECT_EQ(Releases, 2);
}

TEST_F(ImGuiHost, KeysReachTheFormUnlessAWidgetTakesTheKeyboard) {
    Host->SetShown(true);
    Frame();
    Type('p');
    EXPECT_EQ(Keys, 1);
    // Focus is only requested in this frame. The two frames after it let the field become active
    // and the keyboard request show in WantsKeyboard().
    Frame(true);
    Frame();
    Frame();
    ASSERT_TRUE(Host->WantsKeyboard());
    Type('p');
    Type('1');
    EXPECT_EQ(Keys, 1) << "typed into the field, not switching anything";
}

TEST_F(ImGuiHost, HiddenItKeepsNothingAndDrawsNothing) {
    // SetShown is not called in this test, so the host is still in its initial state. The same
    // click at (60, 60) that the panel kept in the first test now reaches the form.
    Frame();
    Click(60, 60);
    Type('p');
    EXPECT_EQ(Presses, 1);
    EXPECT_EQ(Keys, 1);
    EXPECT_FALSE(Host->WantsMouse());
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    Frame();
    glFinish();
    // Starts nonzero so that a read that wrote nothing would give a sum of 3 and fail the check.
    unsigned char rgb[3] = {1, 1, 1};
    // GL counts rows from the bottom, so a point 60 below the top of the 240 high window is read
    // at 180, inside the area the panel would cover.
    glReadPixels(60, 240 - 60, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    EXPECT_EQ(rgb[0] + rgb[1] + rgb[2], 0);
}

GLuint Shader(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// A program, buffers, a framebuffer, textures and enables on three units, a
// texture matrix, client arrays and odd fixed-function state: what a frame
// might leave when the overlay draws.
void SetUnusualState(GLuint objects[8]) {
    // The slots are 0 program, 1 buffer, 2 framebuffer, 3 renderbuffer and 4 to 6 textures; the
    // caller deletes them by these positions. Nearly everything is left bound or enabled on
    // return, so that a state the overlay changes and doesn't put back differs from the snapshot.
    objects[0] = glCreateProgram();
    glAttachShader(objects[0],
                   Shader(GL_VERTEX_SHADER, "void main() { gl_Position = ftransform(); }"));
    glAttachShader(objects[0],
                   Shader(GL_FRAGMENT_SHADER, "void main() { gl_FragColor = vec4(1.0); }"));
    glLinkProgram(objects[0]);
    glUseProgram(objects[0]);
    glGenBuffers(1, &objects[1]);
    glBindBuffer(GL_ARRAY_BUFFER, objects[1]);
    glBufferData(GL_ARRAY_BUFFER, 64, nullptr, GL_STATIC_DRAW);
    glGenFramebuffers(1, &objects[2]);
    glGenRenderbuffers(1, &objects[3]);
    glBindRenderbuffer(GL_RENDERBUFFER, objects[3]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 16, 16);
    glBindFramebuffer(GL_FRAMEBUFFER, objects[2]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, objects[3]);
    glGenTextures(3, &objects[4]);
    // A different target on each unit, so restoring only unit 0 or only 2D textures would show.
    // Unit 2 is still active after the loop, and the texture generation and texture matrix set
    // below belong to it.
    const GLenum targets[3] = {GL_TEXTURE_2D, GL_TEXTURE_3D, GL_TEXTURE_CUBE_MAP};
    for (int unit = 0; unit < 3; ++unit) {
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        glBindTexture(targets[unit], objects[4 + unit]);
        glEnable(targets[unit]);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    }
    glEnable(GL_TEXTURE_GEN_S);
    glMatrixMode(GL_TEXTURE);
    glScalef(2, 3, 4);
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(1, 2, 3);
    glMatrixMode(GL_PROJECTION);
    glOrtho(-5, 5, -4, 4, 1, 9);
    // The client's active unit is a selector separate from glActiveTexture's: here it is 1 while
    // the other stays at 2.
    glClientActiveTexture(GL_TEXTURE1);
    static const float coords[8] = {};
    // With no buffer bound, the pointers below are addresses in client memory; with objects[1]
    // bound they would be taken as offsets into it. GL keeps the addresses after this function
    // returns, which is why coords is static. The buffer is bound again afterwards, so the current
    // binding differs from the one the arrays were set with.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glTexCoordPointer(2, GL_FLOAT, 0, coords);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glNormalPointer(GL_FLOAT, 0, coords);
    glEnableClientState(GL_NORMAL_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, objects[1]);
    glColor4f(0.25f, 0.5f, 0.75f, 0.5f);
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, 3, 0x0f);
    glStencilOp(GL_KEEP, GL_INCR_WRAP, GL_DECR_WRAP);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glPolygonMode(GL_BACK, GL_LINE);
    glShadeModel(GL_FLAT);
    glEnable(GL_LIGHTING);
    glEnable(GL_ALPHA_TEST);
    glViewport(5, 6, 100, 90);
    glEnable(GL_SCISSOR_TEST);
    // A 3 x 4 scissor box, together with the mask below that blocks blue, would cut away nearly
    // all of the overlay if it drew without setting its own.
    glScissor(1, 2, 3, 4);
    glColorMask(GL_TRUE, GL_TRUE, GL_FALSE, GL_TRUE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Leaves the matrix mode on something other than the usual modelview, so that the mode itself
    // is tested too.
    glMatrixMode(GL_TEXTURE);
}

TEST_F(ImGuiHost, DrawingLeavesTheGLStateAsFoundAndDrawsIntoTheWindow) {
    // Cleared before the unusual state is set, as the scissor box, the colour mask and the bound
    // framebuffer would all affect the clear.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    GLuint objects[8] = {};
    SetUnusualState(objects);
    // Catches an error from the setup here, where it would otherwise be blamed on the drawing by
    // the same check after the frames.
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    const auto before = GLStateSnapshot();
    Host->SetShown(true);
    Frame(); // the first frame also makes ImGui's font texture
    Frame();
    // An empty string means no differences. It is compared before the bindings are reset below for
    // the read-back.
    EXPECT_EQ(GLStateDifferences(before, GLStateSnapshot()), "");
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // The window's own back buffer got the ImGui window, not the bound framebuffer.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glUseProgram(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glFinish();
    unsigned char rgb[3] = {};
    // The read buffer belongs to the bound framebuffer, so this must follow the binding of 0
    // above.
    glReadBuffer(GL_BACK);
    // The centre of the panel: x is 20 + 160 / 2 = 100 and y is 20 + 100 / 2 = 70 from the top,
    // read at row 170 from the bottom. The window was cleared to black, so a nonzero sum comes
    // from the overlay.
    glReadPixels(100, 240 - 70, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    EXPECT_GT(rgb[0] + rgb[1] + rgb[2], 0) << "the ImGui window's background";
    glDeleteProgram(objects[0]);
    glDeleteBuffers(1, &objects[1]);
    glDeleteFramebuffers(1, &objects[2]);
    glDeleteRenderbuffers(1, &objects[3]);
    glDeleteTextures(3, &objects[4]);
}

} // namespace
