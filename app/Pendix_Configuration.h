// The settings dialog shown at start: four switches the main window reads once
// while it is created. The TConfigForm object holds the controls' contents and
// outlives the dialog window, so the main window (and tools and tests, which
// never show it) read and set its boxes directly. Drawn with Dear ImGui.
#pragma once

#include "platform/Events.h"

#include <string>
#include <vector>

// Control positions are in pixels; all but Image1 and GroupBox1 are relative
// to GroupBox1, as they would be on the designer's form.
struct TBounds {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

struct TGroupBox {
    TBounds Bounds;
    std::string Caption;
};

struct TCheckBox {
    TBounds Bounds;
    std::string Caption;
    bool Checked = true;
};

// Read-only multi-line note; lines are kept exactly, trailing blanks included.
struct TMemo {
    TBounds Bounds;
    std::vector<std::string> Lines;
};
// What a note shows: its lines exactly, each ended by a line break but the last.
std::string MemoText(const TMemo& memo);

// The banner picture: RGB pixels (bottom row first, as GL takes them) decoded
// from its JPEG resource by LoadPicture.
struct TImage {
    TBounds Bounds;
    int PictureWidth = 0;
    int PictureHeight = 0;
    std::vector<unsigned char> RGB;
};

// Name and type of the banner among the program's resources.
extern const char* const BannerResourceName;
extern const char* const BannerResourceType;

struct TButton {
    TBounds Bounds;
    std::string Caption;
    int ModalResult = 0;
    bool Default = false;
};

struct TLabel {
    TBounds Bounds;
    std::string Caption;
    bool IsLink = false; // blue, underlined, hand-point cursor
};

// Modal results: Start gives ModalResultStart; the close box gives ModalResultCancel.
constexpr int ModalResultStart = 1;
constexpr int ModalResultCancel = 2;

extern const char* const ProgramName;
extern const char* const CreditLine;
extern const char* const WebAddress;
// The program name, " - " and the credit line.
std::string ApplicationTitle();

class TConfigForm {
  public:
    TConfigForm();

    std::string Caption;
    int ClientWidth;
    int ClientHeight;

    TGroupBox GroupBox1;
    TCheckBox CheckBoxFullScreen;
    TCheckBox CheckBoxReflections;
    TMemo Memo1;
    TCheckBox CheckBoxGLSL;
    TMemo Memo2;
    TMemo Memo3;
    TCheckBox CheckBoxShadows;
    TImage Image1;
    TButton Start;
    TLabel Label1;
    TLabel Label2;

    // Decodes the banner resource into Image1 and sizes Image1 to it. Raises
    // an error naming the resource when it is missing or cannot be decoded.
    void LoadPicture();

    // Opens the web address shown by Label2 in the desktop's browser.
    void Label2Click();

    // Shows the dialog in its own window until Start (Enter) or the close box;
    // returns the modal result. The window is gone on return, the object stays.
    int ShowModal();

    // The dialog from the keyboard: Enter presses Start; Tab moves the focus
    // along the four switches and Start (round again after Start), Shift+Tab
    // the other way; Space toggles the focused switch, or presses Start when
    // it has the focus; Esc closes the dialog as its close box does. A click
    // on a switch moves the focus to it.
    void KeyPress(char key, TShiftState shift = {});
    // The control with the keyboard focus: one of the four switches, or null
    // when Start has it.
    const TCheckBox* FocusedSwitch() const;
    // The modal result the keys and clicks have set so far (0: none yet).
    int PendingResult() const { return ModalResult; }

  private:
    int ModalResult = 0;
    int Focus = 0; // index into the tab order: the four switches, then Start
    TCheckBox* TabOrderSwitch(int index);
    bool HasFocus(const void* control) const;
    void DrawControls(unsigned pictureTexture);
    void DrawCheckBox(TCheckBox& box, int tabIndex);
    void DrawMemo(const TMemo& memo);
    void DrawLabel(TLabel& label);
    void DrawGroupFrame();
    int RoomBelow(const TBounds& bounds) const;
};

// The one dialog, created by the program entry and read by the main window.
extern TConfigForm* ConfigForm;
