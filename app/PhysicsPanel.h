// The physics panel (key 'p'): a Dear ImGui window over the main view, closed
// at start. Sliders for the elasticity between the balls and the air damping
// (both through the engine interface, both kept for the run), buttons that
// lift 1 to 4 balls or put the cradle at rest, and a live plot of the last
// 10 s: each ball's kinetic energy, the row's total energy and its momentum
// along the row. The widgets are drawn here; the ImGui host that shows them
// (and knows SDL) is platform/ImGuiHost, the plot's history app/PanelSampleHistory.
#pragma once

#include "app/PanelSampleHistory.h"
#include "platform/Window.h"

#include <functional>

struct TCradle;
struct TDriverCapabilities;
class TImGuiHost;

// The engine's values at start: the default elasticity the main window sets
// and the cradle's linear damping.
constexpr float PanelStartElasticity = 1.0f;
constexpr float PanelStartAirDamping = 0.001f;

// What the buttons do.
struct TPanelActions {
    std::function<void(int count)> Lift;
    std::function<void()> Rest;
};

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
