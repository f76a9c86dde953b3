// Inside the platform layer only: the DejaVu fonts the ImGui windows use,
// shared by the dialog host and the main window's overlay.
#pragma once

struct ImFont;

// A font of an ImGui window: DejaVu Sans (condensed or normal) at a pixel size.
struct TDialogFont {
    float PixelSize = 13.0f;
    bool Condensed = false;
};

// Adds the font to the current ImGui context's atlas: condensed when asked for
// and installed, else the normal face, else ImGui's own font. ImGui asserts
// (aborts) on a missing font file, so the file is looked for first.
ImFont* AddImGuiFont(const TDialogFont& font);
