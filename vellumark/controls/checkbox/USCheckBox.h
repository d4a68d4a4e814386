#pragma once
// The library's themed check box: a 13 x 13 glyph from the check strip (the
// flat family for the Windows 8 themes, the shaded one for the two Office
// themes) beside a word-wrapped caption. Values: 0 Unchecked, 1 Checked
// (-1 drawn as Checked), 2 Grayed; a click makes any set value Unchecked
// and Unchecked Checked. Pixels throughout; with BackStyle 0 every pixel
// still in BackColor lets the container show through.

#include "platform/forms/UserControl.h"
#include "platform/gdi/Surface.h"
#include "vellumark/controls/checkbox/ICheckBox.h"
#include "vellumark/controls/optionbutton/GlyphToggleLayout.h"

namespace vellumark {

class USSubClass;

enum ENUM_CHECKBOX_VALUES : int32_t { Unchecked = 0, Checked = 1, Grayed = 2 };

class USCheckBox : public plat::forms::UserControl, public ICheckBox {
public:
    USCheckBox();
    ~USCheckBox() override;

    static constexpr const char* ClassName = "Vellumark2013.USCheckBox";

    int32_t Theme() const { return m_Theme; }
    void setTheme(int32_t theme);
    int32_t Alignment() const { return m_Alignment; }
    void setAlignment(int32_t alignment);
    plat::forms::OleColor BackColor() const { return UserControl::BackColor(); }
    void setBackColor(plat::forms::OleColor color);
    int16_t BackStyle() const { return UserControl::BackStyle(); }
    void setBackStyle(int16_t style);
    QString Caption() const { return m_Caption; }
    void setCaption(const QString& caption);
    bool Enabled() const { return UserControl::Enabled(); }
    void setEnabled(bool enabled);
    const plat::forms::FontRef& Font() const { return UserControl::Font(); }
    void setFont(const plat::forms::FontRef& font);
    bool FontBold() const;
    void setFontBold(bool on);
    bool FontItalic() const;
    void setFontItalic(bool on);
    // Whole points, halves to even.
    int16_t FontSize() const;
    void setFontSize(float points);
    bool FontUnderline() const;
    void setFontUnderline(bool on);
    bool FontStrikeThru() const;
    void setFontStrikeThru(bool on);
    plat::forms::OleColor ForeColor() const { return UserControl::ForeColor(); }
    void setForeColor(plat::forms::OleColor color);
    const plat::forms::PictureRef& MouseIcon() const { return UserControl::MouseIcon(); }
    void setMouseIcon(const plat::forms::PictureRef& icon);
    int16_t MousePointer() const { return UserControl::MousePointer(); }
    void setMousePointer(int16_t pointer);
    void Refresh();
    bool ShowFocusRect() const { return m_ShowFocusRect; }
    void setShowFocusRect(bool on);
    int16_t Value() const { return m_Value; }
    // A value beyond 16 bits leaves the value; the change is still told and painted.
    void setValue(int32_t value);
    void DisableRefresh() { m_PaintEnabled = false; }

    // Layout of the last repaint, in client pixels, and the strip cell drawn last.
    plat::forms::paint::Box glyphRect() const { return m_layout.glyph; }
    plat::forms::paint::Box focusRect() const { return m_layout.focus; }
    plat::forms::paint::Box captionRect() const { return m_layout.caption; }
    int glyphColumn() const { return m_glyphX; }
    int glyphRow() const { return m_glyphY; }

    plat::forms::Event<> Click;
    plat::forms::Event<> MouseEnter;
    plat::forms::Event<> MouseExit;
    plat::forms::Event<int16_t&, int16_t&, float&, float&> MouseDown;
    plat::forms::Event<int16_t&, int16_t&, float&, float&> MouseMove;
    plat::forms::Event<int16_t&, int16_t&, float&, float&> MouseUp;
    plat::forms::Event<int16_t&> KeyPress;
    plat::forms::Event<int16_t&, int16_t&> KeyDown;
    plat::forms::Event<int16_t&, int16_t&> KeyUp;

protected:
    void UserControl_Initialize() override;
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(const plat::forms::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(plat::forms::PropertyBag& PropBag) const override;
    void UserControl_Resize() override;
    void UserControl_GotFocus() override;
    void UserControl_LostFocus() override;
    void UserControl_MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y) override;
    void UserControl_MouseUp(int16_t& Button, int16_t& Shift, float& X, float& Y) override;
    void UserControl_MouseMove(int16_t& Button, int16_t& Shift, float& X, float& Y) override;
    void UserControl_Click() override;
    void UserControl_DblClick() override;
    void UserControl_KeyDown(int16_t& KeyCode, int16_t& Shift) override;
    void UserControl_KeyPress(int16_t& KeyAscii) override { KeyPress.raise(KeyAscii); }
    void UserControl_KeyUp(int16_t& KeyCode, int16_t& Shift) override;
    void UserControl_AccessKeyPress(int16_t& KeyAscii) override;
    void UserControl_Terminate() override;

private:
    void DrawCheckBox(uint8_t State, bool Force);
    void DrawCaption();
    void DrawFocus();
    void toggle();
    void updateNow();

    bool m_UserMode = false;
    int32_t m_Theme = 2;
    int32_t m_Alignment = 0;
    QString m_Caption;
    bool m_ShowFocusRect = true;
    int16_t m_Value = 0;
    bool m_PaintEnabled = false;
    uint8_t m_PaintedState = 0;
    QString m_PaintedCaption;
    uint8_t m_LastButton = 0;
    uint8_t m_LastKey = 0;
    bool m_HasFocus = false;
    bool m_IsOver = false;
    bool m_IsTracking = false;
    int32_t m_ClientWidth = 0;
    int32_t m_ClientHeight = 0;
    GlyphToggleLayout m_layout;
    plat::Surface m_Glyphs;
    int m_glyphX = -1, m_glyphY = -1;
    USSubClass* m_USSubClass1 = nullptr;
};

} // namespace vellumark
