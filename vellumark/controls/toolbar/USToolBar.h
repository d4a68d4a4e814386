#pragma once
// The library's owner-drawn toolbar: a gripper (PicLeft), a strip of
// buttons and separators (PicCenter) and an end panel (PicRight) over a
// gradient, in one row that never wraps. Buttons are saved with the form.
// The strip keeps a persistent picture of every button at rest; hover and
// pressed looks are drawn over it and wiped by clearing the strip.
// AddButton measures the new button and sizes the control at once, and
// leaves the drawing to the next paint cycle, once for every button added
// meanwhile (a mouse message on the strip draws what is due first).
// Pixels inside; the control's own size in twips.

#include <array>
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include <QString>

#include "platform/forms/Event.h"
#include "platform/forms/StdFont.h"
#include "platform/forms/StdPicture.h"
#include "platform/forms/UserControl.h"
#include "platform/gdi/Gdi.h"
#include "vellumark/controls/form/IThemedControl.h"

namespace plat::forms {
class PictureBox;
class LineControl;
}

namespace vellumark {

class USImageList;
class USSubClass;
class ppgToolbar;

enum ENUM_BUTTON_TYPE : int32_t { TypeButton = 0, TypeSeparator = 1 };
enum ButtonStyle : int32_t { NormalButton = 0, CheckButton = 1, DropdownButton = 2 };
enum ENUM_BUTTON_STATE : int32_t { StateNormal = 0, StateOver = 1, StatePressed = 2, StateOverDown = 3, StateSelected = 4, StateButtonDisabled = 5 };
enum ENUM_ICON_ALIGNMENT : int32_t { IconLeftTextRight = 0, IconRightTextLeft = 1, IconTopTextBottom = 2, IconBottomTextTop = 3 };
enum ENUM_MOVE : int32_t { ToLeft = 0, ToRight = 1 };

struct ToolbarButton {
    QString Caption;
    bool Enabled = false;
    QString Key;
    plat::forms::PictureRef Icon;
    int16_t IconSize = 0;
    int32_t Alignment = 0;
    QString ToolTipText;
    plat::forms::OleColor ForeColor = 0;
    plat::forms::FontRef Font;
    // Strip pixels, in 32 bits: a long row passes 32,767 (the 16-bit
    // ButtonLeft and its kin read such values as 32,767).
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t RHeight = 0;
    int32_t Type = 0;
    int32_t State = 0;
    int32_t Style = 0;
    plat::forms::OleColor MaskColor = 0;
    bool UseMaskColor = false;
    bool Value = false;
};

struct ToolbarButtonState {
    int32_t DrawState = 0;
    bool Toggled = false;
    plat::forms::PictureRef Picture;
    bool Visible = false;
};

// AddButton's arguments with their defaults.
struct ButtonOptions {
    int32_t TypeAdd = TypeButton;
    QString CaptionAdd;
    QString KeyAdd;
    plat::forms::PictureRef IconAdd;
    int16_t IconSizeAdd = 16;
    int32_t ButtonAlignmentAdd = IconLeftTextRight;
    QString ToolTipTextAdd;
    plat::forms::OleColor ForeColorAdd = 0xB75F31;
    plat::forms::FontRef FontAdd;
    int32_t StyleAdd = NormalButton;
    int32_t StateAdd = StateNormal;
    bool UseMaskColorAdd = true;
    plat::forms::OleColor MaskColorAdd = 0xFF00FF;
};

class USToolBar : public plat::forms::UserControl, public IThemedControl {
public:
    using OleColor = plat::forms::OleColor;
    using FontRef = plat::forms::FontRef;
    using PictureRef = plat::forms::PictureRef;

    USToolBar();
    ~USToolBar() override;

    static constexpr const char* ClassName = "Vellumark2013.USToolBar";

    // ---- Theme and colours ----
    int32_t Theme() const override { return m_Theme; }
    void setTheme(int32_t theme) override;
    OleColor RightColor1() const { return m_RightColor1; }
    void setRightColor1(OleColor c);
    OleColor RightColor2() const { return m_RightColor2; }
    void setRightColor2(OleColor c);
    OleColor GripperColor() const { return m_GripperColor; }
    void setGripperColor(OleColor c);
    OleColor GradientColorDownRight1() const { return m_GradientColorDownRight1; }
    void setGradientColorDownRight1(OleColor c);
    OleColor GradientColorDownRight2() const { return m_GradientColorDownRight2; }
    void setGradientColorDownRight2(OleColor c);
    OleColor GradientColorOverRight2() const { return m_GradientColorOverRight2; }
    void setGradientColorOverRight2(OleColor c);
    OleColor GradientColorOverRight1() const { return m_GradientColorOverRight1; }
    void setGradientColorOverRight1(OleColor c);
    OleColor GradientColorDown1() const { return m_GradientColorDown1; }
    void setGradientColorDown1(OleColor c);
    OleColor GradientColorDown2() const { return m_GradientColorDown2; }
    void setGradientColorDown2(OleColor c);
    OleColor GradientColorOver1() const { return m_GradientColorOver1; }
    void setGradientColorOver1(OleColor c);
    OleColor GradientColorOver2() const { return m_GradientColorOver2; }
    void setGradientColorOver2(OleColor c);
    OleColor GradientColor2() const { return m_GradientColor2; }
    void setGradientColor2(OleColor c);
    OleColor GradientColor1() const { return m_GradientColor1; }
    void setGradientColor1(OleColor c);

    // ---- Buttons ----
    // The new count, which is the new button's index; 0 when the toolbar is full.
    int16_t AddButton(const ButtonOptions& options = {});
    int16_t ButtonCount() const { return static_cast<int16_t>(m_ButtonCount); }
    int32_t ButtonAlignment(int16_t Index) const;
    void setButtonAlignment(int16_t Index, int32_t value);
    QString ButtonCaption(int16_t Index) const;
    void setButtonCaption(int16_t Index, const QString& value);
    bool ButtonEnabled(int16_t Index) const;
    void setButtonEnabled(int16_t Index, bool value);
    FontRef ButtonFont(int16_t Index) const;
    void setButtonFont(int16_t Index, const FontRef& value);
    OleColor ButtonForeColor(int16_t Index) const;
    void setButtonForeColor(int16_t Index, OleColor value);
    int16_t ButtonHeight(int16_t Index) const;
    void setButtonHeight(int16_t Index, int16_t value);
    PictureRef ButtonIcon(int16_t Index) const;
    void setButtonIcon(int16_t Index, const PictureRef& value);
    int16_t ButtonIconSize(int16_t Index) const;
    void setButtonIconSize(int16_t Index, int16_t value);
    QString ButtonKey(int16_t Index) const;
    void setButtonKey(int16_t Index, const QString& value);
    int16_t ButtonLeft(int16_t Index) const;
    void setButtonLeft(int16_t Index, int16_t value);
    OleColor ButtonMaskColor(int16_t Index) const;
    void setButtonMaskColor(int16_t Index, OleColor value);
    int16_t ButtonRHeight(int16_t Index) const;
    void setButtonRHeight(int16_t Index, int16_t value);
    int16_t ButtonState(int16_t Index) const;
    void setButtonState(int16_t Index, int16_t value);
    int32_t ButtonStyle(int16_t Index) const;
    void setButtonStyle(int16_t Index, int32_t value);
    QString ButtonToolTipText(int16_t Index) const;
    void setButtonToolTipText(int16_t Index, const QString& value);
    int16_t ButtonTop(int16_t Index) const;
    void setButtonTop(int16_t Index, int16_t value);
    int32_t ButtonType(int16_t Index) const;
    void setButtonType(int16_t Index, int32_t value);
    bool ButtonUseMaskColor(int16_t Index) const;
    void setButtonUseMaskColor(int16_t Index, bool value);
    bool ButtonValue(int16_t Index) const;
    void setButtonValue(int16_t Index, bool value);
    int16_t ButtonWidth(int16_t Index) const;
    void setButtonWidth(int16_t Index, int16_t value);
    // The new count; -1 when Index names no button.
    int16_t DeleteButton(int16_t Index);
    // The moved button's new index; 0 when nothing moved.
    int16_t MoveButton(int16_t Index, int32_t& lDirection);

    plat::HDC hDC() { return UserControl::hDC(); }
    bool IsStrech() const { return m_IsStrech; }
    void setIsStrech(bool on);
    bool ShowEndPanel() const { return m_ShowEndPanel; }
    void setShowEndPanel(bool on);
    bool ShowGripper() const { return m_ShowGripper; }
    void setShowGripper(bool on);
    void Refresh();
    void DrawButtonsEx(USImageList* objUSImageList, const QString& ImageKey = QStringLiteral("key"), int16_t ImageIconSize = 32,
                       bool PictureRedraw = false);

    // ---- Dialogs ----
    int32_t ShowColorDialog(uint64_t hWndParent, int32_t DefColor);
    bool ShowFontDialog(const FontRef& SelectedFont);
    QString ShowOpenDialog(const QString& Filter = QString(), int32_t Flags = 0, const QString& InitialDir = QString(), const QString& Title = QString());
    static QString TrimAtNull(const QString& Text);
    const std::array<uint32_t, 16>& CustomColors() const { return m_CustomColors; }

    // Opens the buttons page on this toolbar.
    bool ShowPropertyPage();
    ppgToolbar* propertyPage() const { return m_page.get(); }

    // ---- Inspection (tests, the page) ----
    const ToolbarButton* button(int32_t Index) const;
    const ToolbarButtonState* buttonState(int32_t Index) const;
    int32_t PreferredWidth() const { return m_PreferredWidth; }
    int32_t PreferredHeight() const { return m_PreferredHeight; }
    int32_t MinimumHeight() const;
    int16_t ButtonFromPoint(int32_t X, int32_t Y) const;
    int16_t HoverIndex() const { return m_HoverIndex; }
    bool RunMode() const { return m_RunMode; }
    plat::forms::PictureBox* PicLeft() const;
    plat::forms::PictureBox* PicCenter() const;
    plat::forms::PictureBox* PicRight() const;
    plat::forms::PictureBox* PictureX() const;
    static OleColor MixColors(OleColor Color1, OleColor Color2);
    static plat::HICON CreateMaskedIcon(plat::HDC DC, plat::HBITMAP Bitmap, int32_t MaskColor);
    // Draws with the toolbar's icon rules (mask colour when IconUseMaskColor, grey).
    void PaintButtonPicture(plat::HDC DestDC, int32_t X, int32_t Y, int32_t Width, int32_t Height, const PictureRef& Picture, int32_t TransparentColor,
                            int32_t BrushColor, bool MonoMask, bool Grey, bool Blend);
    void setIconUseMaskColor(bool on) { m_IconUseMaskColor = on; }
    plat::RECT PlaceButtonContent(int16_t Index, const plat::RECT& Box, int16_t& IconX, int16_t& IconY);

    plat::forms::Event<> EndPanelClick;
    plat::forms::Event<> GripperClick;
    plat::forms::Event<int16_t, const QString&, int32_t, int32_t, int32_t, int32_t, bool> ButtonClick;
    plat::forms::Event<int16_t&, int16_t&, float&, float&> MouseMove;
    plat::forms::Event<int16_t&, int16_t&, float&, float&> MouseUp;
    plat::forms::Event<int16_t&, int16_t&, float&, float&> MouseDown;

protected:
    void UserControl_Initialize() override;
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(const plat::forms::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(plat::forms::PropertyBag& PropBag) const override;
    void UserControl_Resize() override;
    void UserControl_Terminate() override;
    int64_t handleMessage(uint32_t message, uint64_t wParam, int64_t lParam) override;

private:
    friend class ppgToolbar;

    // The drawing half of a resize: the fit pass, the end panel and every button.
    void DrawLayout();
    void DrawLayoutIfDue();

    // Model and colours.
    void ApplyTheme();
    void RedrawToolbar();
    void PaintIconCanvas();
    void colourChanged(OleColor& field, OleColor value, const char* name);
    ToolbarButton* at(int32_t Index);
    const ToolbarButton* at(int32_t Index) const;
    // Layout.
    void MeasureToolbarButtons(int32_t FromIndex, bool ResizeAfter);
    void FitToolbarButtons();
    using PropertyValue = std::variant<bool, int32_t, QString, FontRef, PictureRef>;
    void ApplyButtonProperty(int32_t PropertyCode, int16_t Index, const PropertyValue& NewValue);
    void PrepareButtonPicture(int16_t Index);
    void setControlWidth(int32_t twips);
    void setControlHeight(int32_t twips);
    // Painting.
    void DrawLine(plat::HDC dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, OleColor colour);
    void DrawRectOutline(plat::HDC dc, int32_t x, int32_t y, int32_t width, int32_t height, OleColor colour);
    void DrawGradientBox(plat::HDC dc, OleColor BottomColor, OleColor TopColor, const plat::RECT& Box, bool Outline, OleColor OutlineColor);
    void DrawGradientRows(plat::HDC dc, OleColor TopColor, OleColor BottomColor, int32_t Left, int32_t Top, int32_t Right, int32_t Height);
    void FillGradientRect(plat::HDC dc, OleColor TopColor, OleColor BottomColor, int32_t Left, int32_t Top, int32_t Right, int32_t Height);
    void DrawGripper();
    void DrawEndPanel(OleColor TopColor, OleColor BottomColor);
    // The strip's gradient, kept as its picture unless `buttonsFollow` says
    // the buttons' drawing that follows keeps the strip, gradient and all.
    void RepaintBackground(bool buttonsFollow = false);
    // The strip's gradient as a picture of its size in its colours, drawn
    // when one of them changed; none the first time they are drawn.
    const PictureRef& stripBackground(plat::forms::PictureBox* center);
    void DrawSeparator(OleColor Color, int32_t Left, int32_t Top, int32_t Width, int32_t RHeight);
    void DrawToolbarButton(plat::forms::PictureBox* Surface, int32_t DrawState, const plat::RECT& Box, int16_t Index);
    void DrawButtonCaption(plat::forms::PictureBox* Surface, const ToolbarButton& B, OleColor TextColor, const plat::RECT& Rect, const FontRef& Font);
    void DrawDropDownArrow(plat::forms::PictureBox* Surface, double X, double Y);
    void FillPolygon(plat::forms::PictureBox* Surface, OleColor ForeColor, int StockBrush, const std::vector<plat::POINT>& Points);
    bool DrawButtonRange(bool EraseFirst, int32_t& FromIndex, int32_t& ToIndex);
    void RedrawButtonBase(plat::forms::PictureBox* Strip, int16_t Index);
    void ClearStrip();
    static int32_t TranslateColor(OleColor Color);
    static PictureRef IconToPicture(plat::HICON IconHandle);
    // Input.
    void connectStrips();
    void PicCenter_MouseMove(int16_t Button, int16_t Shift, float X, float Y);
    void PicCenter_MouseDown(int16_t Button, int16_t Shift, float X, float Y);
    void PicCenter_MouseUp(int16_t Button, int16_t Shift, float X, float Y);
    void PicCenter_Click();
    void PicCenter_DblClick();
    void PicRight_MouseDown(int16_t Button, int16_t Shift, float X, float Y);
    void PicRight_MouseMove(int16_t Button, int16_t Shift, float X, float Y);
    void PicRight_MouseUp(int16_t Button, int16_t Shift, float X, float Y);
    void WindowMessage(uint64_t hWnd, uint32_t uMsg);
    std::weak_ptr<const void> lifetime() const { return m_alive; }

    std::shared_ptr<const char> m_alive = std::make_shared<const char>('\0');
    int32_t m_Theme = 2;
    OleColor m_GradientColor1 = 0xFFFFFF, m_GradientColor2 = 0xE5E5E5;
    OleColor m_GradientColorDown1 = 0xFBF0DD, m_GradientColorDown2 = 0xFCE0C4;
    OleColor m_GradientColorOver1 = 0xFFFFFF, m_GradientColorOver2 = 0xFCEDDD;
    OleColor m_RightColor1 = 0xFFFFFF, m_RightColor2 = 0xE5E5E5;
    OleColor m_GradientColorOverRight1 = 0xFFFFFF, m_GradientColorOverRight2 = 0xFCEDDD;
    OleColor m_GradientColorDownRight1 = 0xFBF0DD, m_GradientColorDownRight2 = 0xFCE0C4;
    OleColor m_GripperColor = 0xFFFFFF;
    bool m_ShowEndPanel = true;
    bool m_ShowGripper = true;
    bool m_IsStrech = false;
    bool m_RunMode = false;
    int32_t m_ButtonCount = 0;
    std::vector<ToolbarButton> m_Buttons;
    std::vector<ToolbarButtonState> m_ButtonStates;
    int32_t m_PreferredWidth = 400;
    int32_t m_PreferredHeight = 435;
    plat::RECT m_CaptionRect{};
    bool m_IconUseMaskColor = false;
    // A button picture as drawn on its mask colour in the devices' formats
    // (rows of three bytes a pixel, padded to four) with the device's nearest
    // colour of each pixel: every redraw draws the same pictures again.
    struct DrawnPicture {
        std::weak_ptr<plat::forms::StdPicture> picture;
        const plat::forms::StdPicture* identity = nullptr;
        int32_t transparent = 0, width = 0, height = 0, destBits = 0, ownBits = 0;
        std::vector<uint8_t> rows;
        std::vector<plat::COLORREF> nearest;
    };
    std::vector<DrawnPicture> m_drawnPictures;
    // The strip's gradient as last drawn, with the size and colours it was
    // drawn for: most redraws draw the same gradient again.
    struct StripBackground {
        std::vector<uint32_t> drawnFrom;
        PictureRef picture;
    };
    StripBackground m_stripBackground;
    // Set by RepaintBackground when the strip shows the gradient picture's
    // pixels, for the buttons' drawing that follows at once.
    bool m_stripIsBackground = false;
    // The strip's image just after RepaintBackground last put the gradient
    // picture's pixels into it through its DC: while its stamp is the same
    // (a stamp is never seen on another surface), nothing drew on it since
    // (nor changed what its DC may draw on), and it still holds them.
    struct StripHeld {
        PictureRef picture;
        plat::HDC dc = 0;
        plat::Surface::WriteStamp stamp;
    };
    StripHeld m_stripHeld;
    bool stripHolds(plat::forms::PictureBox* center, const PictureRef& background) const;
    // The gripper's and the end panel's pixels as last drawn, with what they
    // were drawn from (sizes, colours as given and as they stand now, flags):
    // put back as they are while none of it changed.
    struct KeptPixels {
        std::vector<uint32_t> drawnFrom;
        plat::Surface pixels;
    };
    KeptPixels m_keptGripper, m_keptEndPanel;
    // Shows a box just given its kept pixels back (`changed`: some differed).
    static void showKept(plat::forms::PictureBox* box, const KeptPixels& kept, bool changed);
    // The strips as last found by name, with the constituents' stamp then.
    struct FoundStrip {
        uint64_t stamp = 0;
        plat::forms::PictureBox* box = nullptr;
    };
    mutable std::array<FoundStrip, 4> m_foundStrips;
    plat::forms::PictureBox* namedStrip(FoundStrip& found, const QString& name) const;
    DrawnPicture drawPicture(plat::HDC DestDC, int32_t Width, int32_t Height, const PictureRef& Picture, int32_t TransparentColor);
    const DrawnPicture& drawnPicture(plat::HDC DestDC, int32_t Width, int32_t Height, const PictureRef& Picture, int32_t TransparentColor,
                                     DrawnPicture& scratch);
    int16_t m_HoverIndex = -1;
    int32_t m_HotState = 0;
    plat::RECT m_HotRect{};
    int16_t m_EndPanelState = 0;
    bool m_EndPanelPressed = false;
    bool m_MouseTracking = false;
    USImageList* m_BoundImageList = nullptr;
    QString m_BoundImageKey;
    std::array<uint32_t, 16> m_CustomColors{};
    int m_lastFilterIndex = 1;
    USSubClass* m_USSubClass1 = nullptr;
    std::unique_ptr<ppgToolbar> m_page;
    // A resize leaves its drawing to the paint cycle (while AddButton runs),
    // and DrawLayout is then due.
    bool m_deferDrawing = false;
    bool m_drawDue = false;
};

} // namespace vellumark
