// SDL window + GL context + ImGui back ends for the dialog.
#include "platform/DialogWindow.h"
#include "platform/SdlEvents.h"

#include <epoxy/gl.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl2.h>
#include "platform/ImGuiSdlBackend.h"

// Sets up a hidden window, its GL context, the ImGui context and the two back ends, each step
// needing the one before; the destructor undoes them in reverse. A caller shows the window, then
// repeats PumpEvents, BeginFrame, its widgets and EndFrame. Window and Context are shared by all
// these steps.
TDialogWindow::TDialogWindow(const std::string& caption, int clientWidth, int clientHeight,
                             const std::vector<TImGuiFont>& fonts) {
    TWindowParams params;
    params.Caption = caption;
    params.ClientWidth = clientWidth;
    params.ClientHeight = clientHeight;
    params.Centered = true;
    params.Resizable = false;
    params.Hidden = true;
    Window = CreatePlatformWindow(params);
    // The destructor does not run when a constructor throws, so a failure here must release the
    // window and context itself.
    try {
        Context = CreateRenderingContext(Window);
        ActivateRenderingContext(Window, Context);
    } catch (...) {
        DeleteRenderingContext(Context);
        DestroyPlatformWindow(Window);
        throw;
    }
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr; // the dialog keeps no state on disk
    // Kept in the order given, so Font(0) answers for the first entry.
    for (const TImGuiFont& font : fonts) {
        Fonts.push_back(AddImGuiFont(font));
    }
    ImGui_ImplSDL2_InitForOpenGL(Window, Context);
    ImGui_ImplOpenGL2_Init();
}

TDialogWindow::~TDialogWindow() {
    SDL_GL_MakeCurrent(Window, Context); // the back ends free their GL objects

    // The back ends keep their state in the ImGui context, so they must shut down before it is
    // destroyed.
    ImGui_ImplOpenGL2_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    DeactivateRenderingContext(Window);
    DeleteRenderingContext(Context);
    DestroyPlatformWindow(Window);
}

void TDialogWindow::Show() {
    ShowPlatformWindow(Window);
}

void TDialogWindow::PumpEvents(const TFormEvents& events, int waitMilliseconds) {
    SDL_Event event;
    // On a timeout this is false and the loop is skipped; otherwise the event already taken is
    // handled before polling for more.
    bool have = SDL_WaitEventTimeout(&event, waitMilliseconds) != 0;
    while (have) {
        ImGui_ImplSDL2_ProcessEvent(&event);
        DispatchSdlEvent(event, Window, events);
        have = SDL_PollEvent(&event) != 0;
    }
}

void TDialogWindow::BeginFrame() {
    ActivateRenderingContext(Window, Context);
    ImGui_ImplOpenGL2_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
}

// Leaves the viewport at the window size and the clear colour at the face colour.
void TDialogWindow::EndFrame(float faceRed, float faceGreen, float faceBlue) {
    ImGui::Render();
    int width = 0, height = 0;
    // The viewport is in pixels, which can outnumber window units on a high-density display.
    SDL_GL_GetDrawableSize(Window, &width, &height);
    glViewport(0, 0, width, height);
    glClearColor(faceRed, faceGreen, faceBlue, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
    SwapWindowBuffers(Window);
}

ImFont* TDialogWindow::Font(std::size_t index) const {
    return index < Fonts.size() ? Fonts[index] : nullptr;
}
