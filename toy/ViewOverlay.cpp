// The view's text windows: plain ImGui windows without decoration or input.
#include "toy/ViewOverlay.h"

#include "platform/ImGuiHost.h"
#include "toy/PhysicsPanel.h"
#include "toy/ViewControls.h"

#include <imgui.h>

#include <memory>
#include <string>

namespace {

// Draws the view's short texts as small ImGui windows and adds the view's controls to the physics
// panel. DrawViewOverlay asks the view controls for each text every frame, and an empty string
// means there is nothing to draw. TextAt places a text at a corner and passes it to KeyTable when
// it holds a tab. The widgets take copies of the state and hand changes back through setters.
const TImGuiFont OverlayFont{16.0f, false};
constexpr float Margin = 10.0f;
std::unique_ptr<TImGuiHost> Host;

// One text window at a corner of the view; pivot (0 or 1 for each axis) is
// the corner of the text that sits at that corner of the view.
// Lines of "key<TAB>what it does" as a table of two columns.
void KeyTable(const std::string& text) {
    // EndTable may only be called when BeginTable returned true, hence the early return.
    if (!ImGui::BeginTable("##keytable", 2)) {
        return;
    }
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = text.substr(start, end - start);
        const std::size_t tab = line.find('\t');
        ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(0);
        // Without a tab, tab is npos and substr gives the whole line, leaving the second column
        // empty.
        ImGui::TextUnformatted(line.substr(0, tab).c_str());
        ImGui::TableSetColumnIndex(1);
        ImGui::TextUnformatted(tab == std::string::npos ? "" : line.substr(tab + 1).c_str());
        // Steps over the newline. For "a\tb\nc" start goes 0, 4, 6, and 6 is past the size of 5,
        // so the loop ends.
        start = end + 1;
    }
    ImGui::EndTable();
}

void TextAt(const char* id, const std::string& text, float pivotX, float pivotY) {
    const ImVec2 view = ImGui::GetIO().DisplaySize;
    // The pivot names the point of the window put at this position. With pivotX 1 in a view 800
    // wide, the right edge sits at 790 and longer text grows to the left.
    ImGui::SetNextWindowPos(
        ImVec2(pivotX > 0 ? view.x - Margin : Margin, pivotY > 0 ? view.y - Margin : Margin),
        ImGuiCond_Always, ImVec2(pivotX, pivotY));
    ImGui::SetNextWindowBgAlpha(0.6f);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs |
                                   ImGuiWindowFlags_AlwaysAutoResize |
                                   ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
    if (ImGui::Begin(id, nullptr, flags)) {
        if (text.find('\t') != std::string::npos) {
            KeyTable(text);
        } else {
            ImGui::TextUnformatted(text.c_str());
        }
    }
    // Unlike EndTable, End is due even when Begin returned false.
    ImGui::End();
}

} // namespace

bool ViewOverlayWanted() {
    return !CornerOverlayText().empty() || !KeyListText().empty() || !FrameRateText().empty();
}

void DrawViewOverlay(TWindowHandle window, TGLContextHandle context,
                     const TDriverCapabilities& caps) {
    if (!ViewOverlayWanted()) {
        return;
    }
    // The host keeps the window and context of the first draw and later calls reuse it, so
    // FreeViewOverlay must run before another window is drawn to.
    if (!Host) {
        Host = std::make_unique<TImGuiHost>(window, context, OverlayFont, ImGuiHostGLFor(caps));
        Host->SetShown(true);
    }
    Host->Draw([] {
        if (const std::string fps = FrameRateText(); !fps.empty()) {
            TextAt("##fps", fps, 1, 0);
        }
        if (const std::string keys = KeyListText(); !keys.empty()) {
            TextAt("##keys", keys, 0, 0);
        }
        if (const std::string line = CornerOverlayText(); !line.empty()) {
            TextAt("##corner", line, 0, 1);
        }
    });
}

void DrawViewPanelWidgets() {
    // A copy for the widgets to edit; it is stored only if one of them changed.
    TTimeScale scale = PhysicsTimeScale();
    bool changed = ImGui::Checkbox("Pause", &scale.Paused);
    ImGui::SameLine();
    ImGui::PushItemWidth(110);
    const std::string text = TimeScaleText(scale); // no '%' in it: shown as it is
    // Uses |= and not ||, which would skip drawing the slider in the frame where the checkbox was
    // clicked.
    changed |= ImGui::SliderInt("Time scale", &scale.Exponent, TTimeScale::SlowestExponent, 0,
                                text.c_str(), ImGuiSliderFlags_AlwaysClamp);
    ImGui::PopItemWidth();
    if (changed) {
        SetTimeScaleExponent(scale, scale.Exponent);
        SetPhysicsTimeScale(scale);
    }
    bool still = StillView();
    // The setter may write the settings, so it is called on a click and not every frame.
    if (ImGui::Checkbox("Still view", &still)) {
        SetStillView(still);
    }
    ImGui::SameLine();
    bool screenOn = KeepScreenOn();
    if (ImGui::Checkbox("Keep the screen on", &screenOn)) {
        SetKeepScreenOn(screenOn);
    }
}

void FreeViewOverlay() {
    Host.reset();
}
