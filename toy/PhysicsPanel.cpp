// The physics panel: its state (open, sliders, the plot's history), the
// widgets and the plot drawn with ImGui through the main window's ImGui host.
#include "toy/PhysicsPanel.h"

#include "toy/ViewOverlay.h"

#include "physics/Cradle.h"
#include "physics/CradleMeter.h"
#include "physics/Newton.h"
#include "platform/ImGuiHost.h"
#include "render/Capabilities.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// One file-level Panel state ties this together: RecordPhysicsSample fills its history whether or
// not the panel is open, and DrawPhysicsPanel has the ImGui host run DrawWidgets, which plots that
// history. The first TogglePhysicsPanel makes the host, and it then lives through closing and
// reopening until FreePhysicsPanel. Slider moves go through the same public setters that other
// callers use, so clamping and the calls into Newton happen in one place. Lifting, resting and
// picture quality are reached only through the TPanelActions callbacks.
constexpr int PlotBalls = TPlotSample::Balls;
constexpr float ElasticityLow = 0.5f, ElasticityHigh = 1.0f;
constexpr float AirDampingHigh = 0.1f;
// The panel is drawn by a software rasteriser too, where its cost is the
// pixels it covers: a narrow window, plots without a fill of their own, and
// curves of at most one thin point every two pixel columns.
constexpr float PanelWidth = 280;
constexpr float EnergyPlotHeight = 100, MomentumPlotHeight = 50;
constexpr int ColumnsPerPoint = 2;
const TImGuiFont PanelFont{13.0f, false};

struct TPanelState {
    std::unique_ptr<TImGuiHost> Host;
    bool Open = false;
    float Elasticity = PanelStartElasticity;
    float AirDamping = PanelStartAirDamping;
    TPanelSampleHistory History;
    TCradleReading Reading;
    TPanelRect Rect, PlotRect;
    std::vector<ImVec2> Points; // one curve's points, reused every frame
};

TPanelState Panel;

const ImU32 BallColors[PlotBalls] = {IM_COL32(255, 96, 96, 255), IM_COL32(255, 192, 64, 255),
                                     IM_COL32(96, 224, 96, 255), IM_COL32(80, 176, 255, 255),
                                     IM_COL32(208, 128, 255, 255)};
const ImU32 TotalColor = IM_COL32(255, 255, 255, 255);
const ImU32 MomentumColor = IM_COL32(64, 224, 224, 255);

// A plot's place on screen, its time span ending now and its value range.
struct TPlotArea {
    ImVec2 Min, Max;
    double Now = 0;
    float Low = 0, High = 1;
};

// One curve over the area's last PlotSeconds, at most one point per
// ColumnsPerPoint pixel columns (the one farthest from the base line, so no
// peak is lost).
template <typename TValue>
void DrawCurve(ImDrawList& draw, const TPlotArea& area, TValue value, ImU32 color) {
    const float width = area.Max.x - area.Min.x, height = area.Max.y - area.Min.y;
    // Peaks are measured from zero when the range crosses it, so in the momentum plot a swing to
    // -80 wins over one to 50 in the same column.
    const float base = area.Low < 0 ? 0.0f : area.Low;
    Panel.Points.clear();
    int lastColumn = -1;
    float lastValue = 0;
    for (std::size_t k = 0; k < Panel.History.Size(); ++k) {
        const TPlotSample& s = Panel.History[k];
        // Time runs leftwards from the right edge: at a width of 264, a sample 2.5 s before Now
        // lies 66 pixels left of Max.x. The subtraction is done in double, so a long-running clock
        // costs no precision.
        const float x = area.Max.x - float((area.Now - s.Time) / PlotSeconds) * width;
        // The ring has room for more than PlotSeconds, so older samples do turn up and would
        // otherwise be drawn left of the frame.
        if (x < area.Min.x) {
            continue;
        }
        const float v = value(s);
        // The division needs High above Low, which the floors in PlotRanges guarantee for both
        // plots.
        const float share = std::clamp((v - area.Low) / (area.High - area.Low), 0.0f, 1.0f);
        const ImVec2 point(x, area.Max.y - share * height);
        const int column = int(x) / ColumnsPerPoint;
        // With the window partly off the left of the screen a column can itself be -1, so the
        // first point also needs the empty check: there is nothing yet to replace.
        if (column == lastColumn && !Panel.Points.empty()) {
            if (std::fabs(v - base) > std::fabs(lastValue - base)) {
                Panel.Points.back() = point;
                lastValue = v;
            }
            continue;
        }
        Panel.Points.push_back(point);
        lastColumn = column;
        lastValue = v;
    }
    if (Panel.Points.size() >= 2) {
        draw.AddPolyline(Panel.Points.data(), int(Panel.Points.size()), color, 0, 1.0f);
    }
}

// Reserves the plot's room in the window and draws its border (and the zero
// line of a range across zero); returns its area.
TPlotArea PlotFrame(const char* id, float height, double now, float low, float high) {
    const float width = ImGui::GetContentRegionAvail().x;
    ImGui::PushID(id);
    // Dummy only takes up layout space. The item rectangle calls below refer to the last item, so
    // no other widget may come between.
    ImGui::Dummy(ImVec2(width, height));
    ImGui::PopID();
    TPlotArea area;
    area.Min = ImGui::GetItemRectMin();
    area.Max = ImGui::GetItemRectMax();
    area.Now = now;
    area.Low = low;
    area.High = high;
    ImDrawList& draw = *ImGui::GetWindowDrawList();
    draw.AddRect(area.Min, area.Max, IM_COL32(110, 110, 128, 255));
    if (low < 0 && high > 0) {
        // Screen y grows downwards, so the share is taken off the bottom edge: a range of -11 to
        // 11 at height 50 puts zero 25 pixels above it.
        const float y = area.Max.y - (0 - low) / (high - low) * height;
        draw.AddLine(ImVec2(area.Min.x, y), ImVec2(area.Max.x, y), IM_COL32(110, 110, 128, 255));
    }
    return area;
}

// The largest energy and momentum size over the plotted time; small floors
// keep a cradle at rest from showing its rounding noise full height.
void PlotRanges(double now, float& energy, float& momentum) {
    energy = 10;
    momentum = 10;
    for (std::size_t k = 0; k < Panel.History.Size(); ++k) {
        const TPlotSample& s = Panel.History[k];
        // The same time window as the curves use, so the scale comes down again once an old peak
        // has left the plot.
        if (now - s.Time > PlotSeconds) {
            continue;
        }
        energy = std::max(energy, s.Total);
        for (float kinetic : s.Kinetic) {
            energy = std::max(energy, kinetic);
        }
        momentum = std::max(momentum, std::fabs(s.Momentum));
    }
    // A tenth of headroom keeps the highest peak off the border: a peak of 200 gives a top of 220,
    // and readings all below 10 give 11.
    energy *= 1.1f;
    momentum *= 1.1f;
}

void DrawPlots() {
    const TPlotSample last = Panel.History.Last();
    // The plots end at the newest sample rather than at the present moment, so they stand still
    // while none arrive. With an empty history this is 0 and only the frames are drawn.
    const double now = last.Time;
    float energy = 0, momentum = 0;
    PlotRanges(now, energy, momentum);
    ImGui::Text("Energy, last %.0f s (top %.0f)", PlotSeconds, energy);
    const TPlotArea energyArea = PlotFrame("energy", EnergyPlotHeight, now, 0, energy);
    Panel.PlotRect = {energyArea.Min.x, energyArea.Min.y, energyArea.Max.x - energyArea.Min.x,
                      energyArea.Max.y - energyArea.Min.y};
    ImDrawList& draw = *ImGui::GetWindowDrawList();
    for (int i = 0; i < PlotBalls; ++i) {
        DrawCurve(
            draw, energyArea, [i](const TPlotSample& s) { return s.Kinetic[i]; }, BallColors[i]);
    }
    // Drawn after the balls, so the total stays visible where curves meet.
    DrawCurve(
        draw, energyArea, [](const TPlotSample& s) { return s.Total; }, TotalColor);
    ImGui::TextUnformatted("Kinetic:");
    for (int i = 0; i < PlotBalls; ++i) {
        ImGui::SameLine();
        ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(BallColors[i]), "ball %d", i + 1);
    }
    ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(TotalColor),
                       "Total (kinetic + potential): %.0f", last.Total);
    ImGui::Text("Momentum along the row: %.0f", last.Momentum);
    // The symmetric range keeps zero in the middle and makes PlotFrame draw the zero line.
    const TPlotArea momentumArea =
        PlotFrame("momentum", MomentumPlotHeight, now, -momentum, momentum);
    DrawCurve(
        draw, momentumArea, [](const TPlotSample& s) { return s.Momentum; }, MomentumColor);
}

// The picture quality: auto or full, the target while auto, the level now.
void DrawQualityWidgets(const TPanelActions& actions) {
    // Calling an empty std::function throws, so a caller that sets only one of the two gets no
    // quality section.
    if (!actions.Quality || !actions.SetQuality) {
        return;
    }
    const TPanelQuality quality = actions.Quality();
    ImGui::Text("Picture: %s", quality.Level.c_str());
    // RadioButton reports a click on the button already chosen too; the second test keeps that
    // from setting and remembering the same choice again.
    if (ImGui::RadioButton("Auto", quality.Auto) && !quality.Auto) {
        actions.SetQuality(true, quality.TargetFps, true);
    }
    ImGui::SameLine();
    if (ImGui::RadioButton("Full", !quality.Auto) && quality.Auto) {
        actions.SetQuality(false, quality.TargetFps, true);
    }
    ImGui::PushItemWidth(150); // on a line of its own: beside the buttons its label was cut off
    int target = quality.TargetFps;
    // During a drag each new value takes effect at once but is not yet remembered.
    if (ImGui::SliderInt("Target fps", &target, PanelTargetFpsLow, PanelTargetFpsHigh, "%d",
                         ImGuiSliderFlags_AlwaysClamp)) {
        actions.SetQuality(quality.Auto, target, false);
    }
    // This asks about the last item, so it must directly follow the slider. On release, target is
    // normally the value just read back through Quality, which is why the calls during the drag
    // must already have stored theirs.
    if (ImGui::IsItemDeactivatedAfterEdit()) {
        actions.SetQuality(quality.Auto, target, true);
    }
    ImGui::PopItemWidth();
}

void DrawWidgets(const TCradle& cradle, const TPanelActions& actions) {
    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    // Equal minimum and maximum fix the width, while the height is left to the auto-resize flag.
    ImGui::SetNextWindowSizeConstraints(ImVec2(PanelWidth, 0), ImVec2(PanelWidth, 10000));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse;
    bool open = true;
    if (ImGui::Begin("Physics", &open, flags)) {
        const ImVec2 pos = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
        Panel.Rect = {pos.x, pos.y, size.x, size.y};
        ImGui::PushItemWidth(150);
        // The slider edits a copy; the setter clamps it, stores it in Panel and passes it to the
        // engine.
        float elasticity = Panel.Elasticity;
        if (ImGui::SliderFloat("Elasticity", &elasticity, ElasticityLow, ElasticityHigh, "%.2f",
                               ImGuiSliderFlags_AlwaysClamp)) {
            SetPanelElasticity(cradle, elasticity);
        }
        float damping = Panel.AirDamping;
        // The logarithmic scale gives room to small values: the start value of 0.001 is only a
        // hundredth of the range.
        if (ImGui::SliderFloat("Air damping", &damping, 0.0f, AirDampingHigh, "%.4f",
                               ImGuiSliderFlags_AlwaysClamp | ImGuiSliderFlags_Logarithmic)) {
            SetPanelAirDamping(cradle, damping);
        }
        ImGui::PopItemWidth();
        for (int count = 1; count <= 4; ++count) {
            char label[16];
            std::snprintf(label, sizeof label, "Lift %d", count);
            if (count > 1) {
                ImGui::SameLine();
            }
            // Without a Lift callback the button is still drawn, but pressing it does nothing.
            if (ImGui::Button(label) && actions.Lift) {
                actions.Lift(count);
            }
        }
        ImGui::SameLine();
        if (ImGui::Button("Rest") && actions.Rest) {
            actions.Rest();
        }
        DrawViewPanelWidgets(); // pause, time scale, still view, screen on
        ImGui::Separator();
        DrawQualityWidgets(actions);
        ImGui::Separator();
        DrawPlots();
    }
    // ImGui requires End after every Begin, even one that returned false.
    ImGui::End();
    // Ends in the same state as closing by TogglePhysicsPanel: the host and the history stay, so
    // reopening is cheap and shows the past seconds.
    if (!open) { // the window's close box
        Panel.Open = false;
        Panel.Host->SetShown(false);
    }
}

} // namespace

// What the host needs to know of the context, from the one capability record.
TImGuiHostGL ImGuiHostGLFor(const TDriverCapabilities& caps) {
    TImGuiHostGL gl;
    gl.Program20 = caps.GLVersion >= 20;
    gl.ProgramObjects = caps.ShaderObjects;
    gl.Buffers = caps.VertexBuffers;
    gl.Framebuffers = caps.FramebufferObjects;
    gl.TextureUnits = caps.TextureUnits;
    gl.CubeMaps = caps.CubeMaps;
    gl.Texture3D = caps.Texture3D;
    return gl;
}

void TogglePhysicsPanel(TWindowHandle window, TGLContextHandle context,
                        const TDriverCapabilities& caps) {
    // Window, context and capabilities matter only on this first call; later toggles ignore them
    // until FreePhysicsPanel drops the host.
    if (!Panel.Host) {
        Panel.Host = std::make_unique<TImGuiHost>(window, context, PanelFont, ImGuiHostGLFor(caps));
    }
    Panel.Open = !Panel.Open;
    Panel.Host->SetShown(Panel.Open);
}

// The pointer stays owned here and dangles after FreePhysicsPanel, so callers should fetch it
// afresh.
TImGuiHost* PhysicsPanelHost() {
    return Panel.Host.get();
}

bool PhysicsPanelOpen() {
    return Panel.Open;
}

void DrawPhysicsPanel(const TCradle& cradle, const TPanelActions& actions) {
    if (!Panel.Open || !Panel.Host) {
        return;
    }
    Panel.Host->Draw([&] { DrawWidgets(cradle, actions); });
}

void RecordPhysicsSample(const TCradle& cradle, double seconds) {
    // Tested before ReadCradle, so frames between samples skip the reading. Add tests the same
    // time again and agrees.
    if (!Panel.History.Due(seconds)) {
        return;
    }
    ReadCradle(cradle, Panel.Reading);
    TPlotSample s;
    s.Time = seconds;
    // Balls the cradle lacks stay at 0, and those past the fifth are not stored singly.
    for (int i = 0; i < PlotBalls && std::size_t(i) < Panel.Reading.BallKinetic.size(); ++i) {
        s.Kinetic[i] = Panel.Reading.BallKinetic[std::size_t(i)];
    }
    s.Total = Panel.Reading.TotalEnergy;
    s.Momentum = Panel.Reading.Momentum;
    Panel.History.Add(s);
}

void FreePhysicsPanel() {
    Panel.Host.reset();
    Panel.Open = false;
    // Only the panel's own values go back to the start; nothing is sent to Newton here.
    Panel.Elasticity = PanelStartElasticity;
    Panel.AirDamping = PanelStartAirDamping;
    Panel.History.Clear();
    Panel.Rect = Panel.PlotRect = TPanelRect{};
}

// Keeps the last drawn place after closing; all zeros before the first drawing and after
// FreePhysicsPanel.
TPanelRect PhysicsPanelRect() {
    return Panel.Rect;
}

TPanelRect PhysicsPanelPlotRect() {
    return Panel.PlotRect;
}

float PanelElasticity() {
    return Panel.Elasticity;
}

float PanelAirDamping() {
    return Panel.AirDamping;
}

void SetPanelElasticity(const TCradle& cradle, float elasticity) {
    // std::clamp would let a NaN through to the engine, so anything not finite leaves the old
    // value standing.
    if (!std::isfinite(elasticity)) {
        return;
    }
    Panel.Elasticity = std::clamp(elasticity, ElasticityLow, ElasticityHigh);
    // Sets the default group against itself, so it governs contacts between bodies left in that
    // group.
    const int id = NewtonMaterialGetDefaultGroupID(cradle.World);
    NewtonMaterialSetDefaultElasticity(cradle.World, id, id, Panel.Elasticity);
}

void SetPanelAirDamping(const TCradle& cradle, float damping) {
    if (!std::isfinite(damping)) {
        return;
    }
    Panel.AirDamping = std::clamp(damping, 0.0f, AirDampingHigh);
    // Newton keeps damping per body, so every ball and rope is set in turn; a body created later
    // does not get this value until the next call.
    for (const auto& ball : cradle.Balls) {
        NewtonBodySetLinearDamping(ball->Body, Panel.AirDamping);
    }
    for (const auto& rope : cradle.Ropes) {
        NewtonBodySetLinearDamping(rope->Body, Panel.AirDamping);
    }
}

// The host outlives closing, so Open is tested first: a hidden panel must not go on claiming keys.
bool PhysicsPanelWantsKeyboard() {
    return Panel.Open && Panel.Host && Panel.Host->WantsKeyboard();
}

bool PhysicsPanelWantsMouse() {
    return Panel.Open && Panel.Host && Panel.Host->WantsMouse();
}
