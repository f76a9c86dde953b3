// The DejaVu fonts the ImGui windows use, shared by the settings dialog and
// the main window's physics panel (whose ImGui host lives in platform/).
#pragma once

struct ImFont;

// A font of an ImGui window (the dialog's or the panel's): DejaVu Sans
// (condensed or normal) at a pixel size.
struct TImGuiFont {
    float PixelSize = 13.0f;
    bool Condensed = false;
};

// Adds the font to the current ImGui context's atlas: condensed when asked for
// and installed, else the normal face, else ImGui's own font. ImGui asserts
// (aborts) on a missing font file, so the file is looked for first.
ImFont* AddImGuiFont(const TImGuiFont& font);
