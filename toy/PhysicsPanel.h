// The physics panel (key 'p'): a Dear ImGui window over the main view, closed
// at start. Sliders for the elasticity between the balls and the air damping
// (both through the engine interface, both kept for the run), buttons that
// lift 1 to 4 balls or put the cradle at rest, the picture quality (auto or
// full, the target frame rate, the level drawn now), and a live plot of the last
// 10 s: each ball's kinetic energy, the row's total energy and its momentum
// along the row. The widgets are drawn here; the ImGui host that shows them
// (and knows SDL) is platform/ImGuiHost, the plot's history toy/PanelSampleHistory.
#pragma once

#include "platform/Window.h"
#include "toy/PanelSampleHistory.h"

#include <functional>
#include <string>

struct TCradle;
struct TDriverCapabilities;
class TImGuiHost;

// The engine's values at start: the default elasticity the main window sets
// and the cradle's linear damping.
constexpr float PanelStartElasticity = 1.0f;
constexpr float PanelStartAirDamping = 0.001f;

// The picture quality as the panel shows it.
struct TPanelQuality {
    bool Auto = true;
    int TargetFps = 30;
    std::string Level; // the level drawn now ("full", "level 3 (...)")
};

// What the buttons do, and the quality they show and change. SetQuality's
// last argument says the change is complete (a slider let go), to be remembered.
struct TPanelActions {
    std::function<void(int count)> Lift;
    std::function<void()> Rest;
    std::function<TPanelQuality()> Quality;
    std::function<void(bool autoQuality, int targetFps, bool remember)> SetQuality;
};
// The target frame rates the panel offers.
constexpr int PanelTargetFpsLow = 10;
constexpr int PanelTargetFpsHigh = 120;

// Where the panel's window was drawn last, in window pixels (y down).
struct TPanelRect {
    float Left = 0, Top = 0, Width = 0, Height = 0;
};

// What an ImGui host needs to know of the context, from the one capability record.
struct TImGuiHostGL;
TImGuiHostGL ImGuiHostGLFor(const TDriverCapabilities& caps);

// Opens or closes the panel. The first opening makes the ImGui host on the
// window, whose rendering context (with these capabilities) must be current.
void TogglePhysicsPanel(TWindowHandle window, TGLContextHandle context,
                        const TDriverCapabilities& caps);
bool PhysicsPanelOpen();
// The panel's ImGui host, the first to see the window's events; null until
// the panel was first opened.
TImGuiHost* PhysicsPanelHost();
// Draws the panel over the frame in the back buffer; nothing while it is
// closed. GL state: left as found.
void DrawPhysicsPanel(const TCradle& cradle, const TPanelActions& actions);
// Adds the cradle's figures now (seconds on the caller's clock) to the plot;
// at most one sample per 20 ms is kept, and nothing older than PlotSeconds.
void RecordPhysicsSample(const TCradle& cradle, double seconds);
// Frees the ImGui host (while the rendering context is still current) and
// forgets the plot and the sliders.
void FreePhysicsPanel();

TPanelRect PhysicsPanelRect();
// Where the energy plot was drawn last.
TPanelRect PhysicsPanelPlotRect();
float PanelElasticity();
float PanelAirDamping();
// Moves a slider as the user would (clamped to its range), engine included.
void SetPanelElasticity(const TCradle& cradle, float elasticity);
void SetPanelAirDamping(const TCradle& cradle, float damping);
// Whether ImGui wanted the keyboard or the mouse in the panel's last frame.
bool PhysicsPanelWantsKeyboard();
bool PhysicsPanelWantsMouse();
