#pragma once
// The library's status bar: a 400-twip strip docked at the bottom of its
// form showing a row of panels (caption, optional 16 x 16 icon, fixed or
// caption-sized width) over a vertical two-colour gradient, with a size grip
// at its right end. Panels exist only at run time; a panel may be edited in
// place or hold another control of the form, whose window the bar adopts.
// Pixels throughout; the bar's own size is in twips. AddPanel draws nothing
// at once: the bar draws once, with every panel added meanwhile, in its next
// paint cycle (or when a hit test needs the panels' places).

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QString>

#include "platform/forms/Event.h"
#include "platform/forms/StdFont.h"
#include "platform/forms/StdPicture.h"
#include "platform/forms/UserControl.h"
#include "platform/gdi/Gdi.h"
#include "vellumark/controls/form/IThemedControl.h"
#include "vellumark/foundation/ENUM_ALIGNMENTS.h"

namespace plat::forms {
class TextBox;
}

namespace vellumark {

enum ENUM_STATE : int32_t { StateEnabled = 0, StateDisabled = 1 };
enum ENUM_SIZE : int32_t { SizeNone = 0, SizeAuto = 1 };

struct StatusBarPanel {
    int32_t TextFormat = 0;
    bool AutoSize = false;
    plat::forms::Control* Control = nullptr;
    uint64_t ControlParent = 0;
    int32_t SizeMethod = 0;
    bool Editable = false;
    plat::forms::OleColor ForeColor = 0;
    plat::forms::FontRef Font;
    plat::forms::PictureRef Icon;
    int32_t IconState = 0;
    plat::RECT TextRect{};
    plat::forms::OleColor MaskColor = 0;
    QString Caption;
    bool UseMaskColor = false;
    int32_t Width = 0;
};

// AddPanel's arguments; the defaults are those of an omitted argument.
struct PanelOptions {
    QString sCaption;
    int32_t uTextAlign = 0;
    bool bAutoSize = false;
    bool bEditable = false;
    plat::forms::PictureRef oIcon;
    int32_t bIconState = 0;
    bool bUseMaskColor = false;
    plat::forms::OleColor lMaskColor = 0xFF00FF;
    plat::forms::OleColor lForeColor = 0xB75F31;
    plat::forms::FontRef oFont;
    QString sToolTipText;
    int32_t lWidth = 40;
};

class USStatusBar : public plat::forms::UserControl, public IThemedControl {
public:
    using OleColor = plat::forms::OleColor;

    USStatusBar();
    ~USStatusBar() override;

    static constexpr const char* ClassName = "Vellumark2013.USStatusBar";

    // Always False, as the bar has always answered.
    bool AddPanel(const PanelOptions& options = {});
    // Drops every panel (giving bound controls back, closing the editor
    // without storing) and fills the client area flat until the next repaint.
    void Clear();
    int32_t Theme() const override { return m_Theme; }
    void setTheme(int32_t theme) override;
    int32_t PanelCount() const { return m_PanelCount; }

    int32_t PanelAlignment(int32_t Index) const;
    void setPanelAlignment(int32_t Index, int32_t value);
    bool PanelAutoSize(int32_t Index) const;
    void setPanelAutoSize(int32_t Index, bool value);
    bool PanelEditable(int32_t Index) const;
    void setPanelEditable(int32_t Index, bool value);
    OleColor PanelForeColor(int32_t Index) const;
    void setPanelForeColor(int32_t Index, OleColor value);
    plat::forms::FontRef PanelFont(int32_t Index) const;
    void setPanelFont(int32_t Index, const plat::forms::FontRef& value);
    plat::forms::PictureRef PanelIcon(int32_t Index) const;
    void setPanelIcon(int32_t Index, const plat::forms::PictureRef& value);
    QString PanelCaption(int32_t Index) const;
    void setPanelCaption(int32_t Index, const QString& value);
    int32_t PanelWidth(int32_t Index) const;
    void setPanelWidth(int32_t Index, int32_t value);

    void Refresh();
    OleColor GradientColor1() const { return m_GradientColor1; }
    void setGradientColor1(OleColor c);
    OleColor GradientColor2() const { return m_GradientColor2; }
    void setGradientColor2(OleColor c);
    bool ShowGripper() const { return m_ShowGripper; }
    void setShowGripper(bool on);
    bool ShowSeperators() const { return m_ShowSeperators; }
    void setShowSeperators(bool on);
    bool ShowLastSeperators() const { return m_ShowLastSeperators; }
    void setShowLastSeperators(bool on);
    int16_t GripperPositionX() const { return m_GripperPositionX; }
    void setGripperPositionX(int16_t v);
    int16_t GripperPositionY() const { return m_GripperPositionY; }
    void setGripperPositionY(int16_t v);
    // Null Control gives the panel's control back.
    void BoundControl(int32_t Index, plat::forms::Control* Control, int32_t SizeMethod);

    // For tests and the host: the panel record, the editor, the grip square.
    const StatusBarPanel* panel(int32_t Index) const;
    plat::forms::TextBox* txtEdit() const;
    int32_t EditIndex() const { return m_EditIndex; }
    plat::RECT GripRect() const { return m_GripRect; }
    bool RunMode() const { return m_RunMode; }

    plat::forms::Event<> Click;
    plat::forms::Event<> DblClick;
    plat::forms::Event<int16_t&, int16_t&> KeyDown;
    plat::forms::Event<int16_t&> KeyPress;
    plat::forms::Event<int16_t&, int16_t&> KeyUp;
    plat::forms::Event<int16_t&, int16_t&, float&, float&> MouseDown;
    plat::forms::Event<int16_t&, int16_t&, float&, float&> MouseMove;
    plat::forms::Event<int16_t&, int16_t&, float&, float&> MouseUp;
    plat::forms::Event<int32_t> PanelClick;
    plat::forms::Event<int32_t> PanelDblClick;
    plat::forms::Event<int32_t&, int16_t&, int16_t&, float&, float&> PanelMouseDown;
    plat::forms::Event<int32_t&, int16_t&, int16_t&, float&, float&> PanelMouseMove;
    plat::forms::Event<int32_t&, int16_t&, int16_t&, float&, float&> PanelMouseUp;

    // The key colour and grey conversion of panel icons, shared with tests.
    static void DrawTransparentPicture(plat::HDC hDC, int32_t X, int32_t Y, int32_t Width, int32_t Height, const plat::forms::StdPicture& Picture,
                                       int32_t SrcX, int32_t SrcY, plat::COLORREF KeyColor, bool Gray);
    static void GrayscaleBitmap(plat::HDC DestDC, plat::HDC SrcDC, int32_t Width, int32_t Height);

protected:
    void UserControl_Initialize() override;
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(const plat::forms::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(plat::forms::PropertyBag& PropBag) const override;
    void UserControl_Resize() override;
    void UserControl_Show() override;
    void UserControl_Terminate() override;
    void UserControl_Click() override;
    void UserControl_DblClick() override;
    void UserControl_KeyDown(int16_t& KeyCode, int16_t& Shift) override;
    void UserControl_KeyPress(int16_t& KeyAscii) override;
    void UserControl_KeyUp(int16_t& KeyCode, int16_t& Shift) override;
    void UserControl_MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y) override;
    void UserControl_MouseMove(int16_t& Button, int16_t& Shift, float& X, float& Y) override;
    void UserControl_MouseUp(int16_t& Button, int16_t& Shift, float& X, float& Y) override;
    void UserControl_ExitFocus() override;
    int64_t handleMessage(uint32_t message, uint64_t wParam, int64_t lParam) override;

private:
    // Refresh without showing: the picture and the panels' places.
    void Draw();
    void ApplyTheme();
    void PaintBackground();
    void PaintGripper();
    void PaintPanels();
    void PlaceBoundControl(const StatusBarPanel& P);
    void DrawLine(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, OleColor Color);
    static bool PointInRect(const plat::RECT& Rect, int32_t X, int32_t Y);
    int32_t PanelFromCursor();
    void GiveBack(StatusBarPanel& P);
    bool FormAllowsResize() const;
    void OpenEditor();
    void CloseEditor(bool store);
    void txtEdit_KeyUp(int16_t& KeyCode);
    OleColor DarkColor() const { return m_Theme == 0 ? 0xD5AC8C : 0x917069; }
    void writePanel(int32_t Index, const std::function<void(StatusBarPanel&)>& store, const std::function<void(PanelOptions&)>& append);
    const StatusBarPanel* readable(int32_t Index) const;
    void changed(const char* name);
    std::weak_ptr<const void> lifetime() const { return m_alive; }

    std::shared_ptr<const char> m_alive = std::make_shared<const char>('\0');
    bool m_RunMode = false;
    OleColor m_GradientColor1 = 0xFFFFFF;
    OleColor m_GradientColor2 = 0xE5E5E5;
    int32_t m_Theme = 2;
    bool m_ShowGripper = true;
    int16_t m_GripperPositionX = 24;
    int16_t m_GripperPositionY = 24;
    bool m_ShowSeperators = true;
    bool m_ShowLastSeperators = false;
    int32_t m_EditIndex = 0;
    plat::RECT m_GripRect{};
    int32_t m_PanelCount = 0;
    std::vector<StatusBarPanel> m_Panels;
    bool m_closingEditor = false;
    // A Draw is due in the next paint cycle.
    bool m_drawDue = false;
};

} // namespace vellumark
