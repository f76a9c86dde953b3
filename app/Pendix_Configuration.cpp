// The settings dialog: control contents and layout, and its drawing with
// Dear ImGui on the dialog window that the platform layer provides. The
// object never touches SDL; the window exists only inside ShowModal.
#include "app/Pendix_Configuration.h"

#include "platform/DialogWindow.h"
#include "platform/Resources.h"
#include "platform/Shell.h"
#include "textures/Textures.h"

#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <stdexcept>

const char* const ProgramName = "Pendix";
const char* const CreditLine = "by the Pendix team";
// The link opens the README that came with the program (see Label2Click).
const char* const WebAddress = "README";

const char* const BannerResourceName = "BANNER";
const char* const BannerResourceType = "JPEG";

TConfigForm* ConfigForm = nullptr;

std::string ApplicationTitle() {
    return std::string(ProgramName) + " - " + CreditLine;
}

namespace {

// The face colour of buttons (light grey) and the dialog's fonts in pixels.
constexpr float FaceRed = 240 / 255.0f, FaceGreen = 240 / 255.0f, FaceBlue = 240 / 255.0f;
// Narrow faces stand in for the small bitmap fonts the layout was made for.
const TImGuiFont DialogFont{12.0f, true};
const TImGuiFont NoteFont{9.0f, true};
constexpr std::size_t NoteFontIndex = 1;

ImVec2 At(const TBounds& group, const TBounds& control) {
    return ImVec2(float(group.Left + control.Left), float(group.Top + control.Top));
}

void ApplyDialogStyle() {
    ImGui::StyleColorsLight();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowPadding = ImVec2(0, 0);
    style.WindowBorderSize = 0;
    style.WindowRounding = 0;
    style.FramePadding = ImVec2(2, 2);
    style.ItemInnerSpacing = ImVec2(4, 2);
    style.FrameBorderSize = 1;
    style.Colors[ImGuiCol_WindowBg] = ImVec4(FaceRed, FaceGreen, FaceBlue, 1);
    style.Colors[ImGuiCol_ChildBg] = ImVec4(0, 0, 0, 0);
    style.Colors[ImGuiCol_Text] = ImVec4(0, 0, 0, 1);
}

// The picture as a texture of the dialog's own context, deleted with the
// holder while that context is still current.
struct TPictureTexture {
    GLuint Name = 0;
    explicit TPictureTexture(const TImage& image) {
        if (image.RGB.empty()) {
            return;
        }
        glGenTextures(1, &Name);
        glBindTexture(GL_TEXTURE_2D, Name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, image.PictureWidth, image.PictureHeight, 0, GL_RGB,
                     GL_UNSIGNED_BYTE, image.RGB.data());
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    ~TPictureTexture() { glDeleteTextures(1, &Name); }
    TPictureTexture(const TPictureTexture&) = delete;
    TPictureTexture& operator=(const TPictureTexture&) = delete;
};

} // namespace

TConfigForm::TConfigForm()
    : Caption("Pendix - Configuration"), ClientWidth(372),
      ClientHeight(263), GroupBox1{{88, 0, 281, 260}, "Choose settings"},
      CheckBoxFullScreen{{16, 24, 97, 17}, "Fullscreen", true},
      CheckBoxReflections{{16, 96, 201, 17}, "Dynamic environment reflections", true},
      Memo1{{40, 112, 217, 33},
            {"Enables dynamic reflections on the cradle's balls. ",
             "Impact on performance is very huge, so only enable it",
             "if you have a high-end graphics card."}},
      CheckBoxGLSL{{16, 152, 257, 17}, "Use glSlang Fragmentshaders (Pixel Shader 2.0)", true},
      Memo2{{40, 168, 217, 33},
            {"If you have a graphics card that supports glSlang (Pixel ",
             "Shader 2.0) you can enable this option to have higher quality ",
             "water reflections and nicer lighting on the cradle's balls."}},
      Memo3{{40, 64, 217, 25},
            {"Uses stencil shadow volumes for realtime shadows. It'll slow ",
             "down, especially on older systems."}},
      CheckBoxShadows{{16, 48, 257, 17}, "Realtime shadows", true},
      Image1{{0, 0, 86, 263}, 0, 0, {}}, Start{{198, 228, 75, 25}, "Start", ModalResultStart, true},
      Label1{{8, 224, 127, 13}, CreditLine, false}, Label2{{16, 240, 112, 13}, WebAddress, true} {}

void TConfigForm::LoadPicture() {
    const TResource jpeg = FindResourceData(BannerResourceName, BannerResourceType);
    const TDecodeResult decoded =
        DecodeJPG(std::span<const std::uint8_t>(jpeg.Data, jpeg.Size), BannerResourceName);
    const TDecodedImage& image = decoded.Image;
    const std::size_t channels = image.PixelFormat == GL_RGBA ? 4 : 3;
    const std::size_t pixels = std::size_t(image.Width) * std::size_t(image.Height);
    if (!decoded.Ok || image.Pixels.size() != pixels * channels) {
        throw std::runtime_error(std::string("Cannot decode the picture ") + BannerResourceName +
                                 (decoded.Refusal.Text.empty() ? "" : ": ") + decoded.Refusal.Text);
    }
    Image1.PictureWidth = image.Width;
    Image1.PictureHeight = image.Height;
    Image1.RGB.resize(pixels * 3);
    for (std::size_t i = 0; i < pixels; ++i) { // keep the colour, drop any alpha
        std::copy_n(&image.Pixels[i * channels], 3, &Image1.RGB[i * 3]);
    }
    Image1.Bounds.Width = Image1.PictureWidth; // sized to the picture
    Image1.Bounds.Height = Image1.PictureHeight;
}

// Opens the program's own README (the working folder holds data/), which is
// on every machine the program is on; the result is not examined.
void TConfigForm::Label2Click() {
    std::error_code error;
    const std::filesystem::path readme = FindReadme(std::filesystem::current_path(error));
    if (readme.empty()) {
        std::fprintf(stderr, "pendix: no README beside the program's data to open\n");
        return;
    }
    OpenURL(FileAddress(std::filesystem::absolute(readme, error)));
}

int TConfigForm::ShowModal() {
    if (Image1.RGB.empty()) {
        LoadPicture();
    }
    TDialogWindow window(Caption, ClientWidth, ClientHeight, {DialogFont, NoteFont});
    ApplyDialogStyle();
    const TPictureTexture picture(Image1);
    ModalResult = 0;
    TFormEvents events;
    events.KeyPress = [this](char key) { KeyPress(key); };
    events.ControlKeyPress = [this](char key, TShiftState shift) { KeyPress(key, shift); };
    events.Close = [this] {
        if (ModalResult == 0) {
            ModalResult = ModalResultCancel;
        }
    };
    window.Show();
    while (ModalResult == 0) {
        window.BeginFrame();
        DrawControls(picture.Name);
        window.EndFrame(FaceRed, FaceGreen, FaceBlue);
        window.PumpEvents(events, 50);
    }
    return ModalResult;
}

namespace {

constexpr int TabStops = 5; // the four switches, then Start
constexpr char KeyTab = 9, KeyEnter = 13, KeyEscape = 27, KeySpace = 32;

// A thin rectangle around the last control drawn when it has the focus.
void MarkFocus(bool focused) {
    if (focused) {
        const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
        ImGui::GetWindowDrawList()->AddRect(ImVec2(min.x - 2, min.y - 2),
                                            ImVec2(max.x + 2, max.y + 2), IM_COL32(0, 0, 0, 255));
    }
}

} // namespace

TCheckBox* TConfigForm::TabOrderSwitch(int index) {
    TCheckBox* const order[] = {&CheckBoxFullScreen, &CheckBoxShadows, &CheckBoxReflections,
                                &CheckBoxGLSL};
    return index >= 0 && index < 4 ? order[index] : nullptr;
}

const TCheckBox* TConfigForm::FocusedSwitch() const {
    return const_cast<TConfigForm*>(this)->TabOrderSwitch(Focus);
}

bool TConfigForm::HasFocus(const void* control) const {
    return Focus == TabStops - 1 ? control == &Start : control == FocusedSwitch();
}

void TConfigForm::KeyPress(char key, TShiftState shift) {
    if (key == KeyEnter && Start.Default) {
        ModalResult = Start.ModalResult;
    } else if (key == KeyEscape) {
        ModalResult = ModalResultCancel;
    } else if (key == KeyTab) {
        Focus = (Focus + (shift.Shift ? TabStops - 1 : 1)) % TabStops;
    } else if (key == KeySpace) {
        if (TCheckBox* box = TabOrderSwitch(Focus)) {
            box->Checked = !box->Checked;
        } else {
            ModalResult = Start.ModalResult;
        }
    }
}

// One borderless ImGui window covering the client area; controls at their
// designed pixel positions.
void TConfigForm::DrawControls(unsigned pictureTexture) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(float(ClientWidth), float(ClientHeight)));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoBringToFrontOnFocus;
    ImGui::Begin("##configuration", nullptr, flags);
    if (pictureTexture) {
        // Rows are stored bottom first: flip the picture's v coordinate.
        ImGui::SetCursorPos(ImVec2(float(Image1.Bounds.Left), float(Image1.Bounds.Top)));
        ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(pictureTexture)),
                     ImVec2(float(Image1.Bounds.Width), float(Image1.Bounds.Height)), ImVec2(0, 1),
                     ImVec2(1, 0));
    }
    DrawGroupFrame();
    DrawCheckBox(CheckBoxFullScreen, 0);
    DrawCheckBox(CheckBoxShadows, 1);
    DrawMemo(Memo3);
    DrawCheckBox(CheckBoxReflections, 2);
    DrawMemo(Memo1);
    DrawCheckBox(CheckBoxGLSL, 3);
    DrawMemo(Memo2);
    DrawLabel(Label1);
    DrawLabel(Label2);
    ImGui::SetCursorPos(At(GroupBox1.Bounds, Start.Bounds));
    if (ImGui::Button(Start.Caption.c_str(),
                      ImVec2(float(Start.Bounds.Width), float(Start.Bounds.Height)))) {
        ModalResult = Start.ModalResult;
    }
    MarkFocus(HasFocus(&Start));
    ImGui::End();
}

// ImGui has no group box: an etched frame with the caption over its top edge.
void TConfigForm::DrawGroupFrame() {
    const TBounds& b = GroupBox1.Bounds;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 origin = ImGui::GetWindowPos();
    const float captionHeight = ImGui::GetTextLineHeight();
    const ImVec2 topLeft(origin.x + b.Left, origin.y + b.Top + captionHeight / 2);
    const ImVec2 bottomRight(origin.x + b.Left + b.Width - 1, origin.y + b.Top + b.Height - 1);
    draw->AddRect(topLeft, bottomRight, IM_COL32(160, 160, 160, 255));
    const ImVec2 textPos(origin.x + b.Left + 8, origin.y + b.Top);
    const ImVec2 textSize = ImGui::CalcTextSize(GroupBox1.Caption.c_str());
    draw->AddRectFilled(ImVec2(textPos.x - 2, textPos.y),
                        ImVec2(textPos.x + textSize.x + 2, textPos.y + textSize.y),
                        IM_COL32(240, 240, 240, 255));
    draw->AddText(textPos, IM_COL32(0, 0, 0, 255), GroupBox1.Caption.c_str());
}

// A click on the switch also gives it the focus, so Space then toggles it.
void TConfigForm::DrawCheckBox(TCheckBox& box, int tabIndex) {
    ImGui::SetCursorPos(At(GroupBox1.Bounds, box.Bounds));
    if (ImGui::Checkbox(box.Caption.c_str(), &box.Checked)) {
        Focus = tabIndex;
    }
    MarkFocus(HasFocus(&box));
}

std::string MemoText(const TMemo& memo) {
    std::string text;
    for (const std::string& line : memo.Lines) {
        text += (text.empty() ? "" : "\n") + line;
    }
    return text;
}

// Read-only and borderless. Each stored line starts a line of its own, and a
// line wider than the box wraps inside it, as in a note box (ImGui's
// multi-line text box does not wrap), using the room down to the next
// control: the stand-in font needs more width than the original bitmap font.
void TConfigForm::DrawMemo(const TMemo& memo) {
    const std::string text = MemoText(memo);
    ImGui::SetCursorPos(At(GroupBox1.Bounds, memo.Bounds));
    ImGui::PushFont(ImGui::GetIO().Fonts->Fonts[int(NoteFontIndex)]);
    const std::string id = "##memo" + std::to_string(memo.Bounds.Top);
    const float height = float(std::max(memo.Bounds.Height, RoomBelow(memo.Bounds)));
    ImGui::BeginChild(id.c_str(), ImVec2(float(memo.Bounds.Width), height), false,
                      ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoInputs);
    ImGui::PushTextWrapPos(float(memo.Bounds.Width));
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopTextWrapPos();
    ImGui::EndChild();
    ImGui::PopFont();
}

// Pixels from a control's top down to the next control below it in the group.
int TConfigForm::RoomBelow(const TBounds& bounds) const {
    const TBounds* below[] = {&CheckBoxFullScreen.Bounds,
                              &CheckBoxShadows.Bounds,
                              &CheckBoxReflections.Bounds,
                              &CheckBoxGLSL.Bounds,
                              &Memo1.Bounds,
                              &Memo2.Bounds,
                              &Memo3.Bounds,
                              &Label1.Bounds,
                              &Label2.Bounds,
                              &Start.Bounds};
    int room = GroupBox1.Bounds.Height - bounds.Top;
    for (const TBounds* other : below) {
        if (other->Top > bounds.Top) {
            room = std::min(room, other->Top - bounds.Top);
        }
    }
    return room;
}

void TConfigForm::DrawLabel(TLabel& label) {
    ImGui::SetCursorPos(At(GroupBox1.Bounds, label.Bounds));
    if (!label.IsLink) {
        ImGui::TextUnformatted(label.Caption.c_str());
        return;
    }
    ImGui::TextColored(ImVec4(0, 0, 1, 1), "%s", label.Caption.c_str());
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    ImGui::GetWindowDrawList()->AddLine(ImVec2(min.x, max.y - 1), ImVec2(max.x, max.y - 1),
                                        IM_COL32(0, 0, 255, 255));
    if (ImGui::IsItemHovered()) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    }
    if (ImGui::IsItemClicked()) {
        Label2Click();
    }
}
