#pragma once
// The library's option button: a round glyph from the option strip and a
// word-wrapped caption beside it. The option buttons of one container (the
// form, a group box, a picture box) are one group: selecting one clears
// the others. Pixels throughout; the look is drawn into the persistent image
// and, when transparent, only the glyph and the letters show.

#include <memory>

#include "platform/forms/UserControl.h"
#include "vellumark/controls/optionbutton/GlyphToggleLayout.h"

namespace vellumark {

class USSubClass;
class c32bppDIB;

// Alignment: the glyph left (0) or right (1) of the caption.
enum ENUM_ALIGN_OPTION : int32_t { LeftJustify = 0, RightJustify = 1 };

class USOptionButton : public plat::forms::UserControl {
public:
    USOptionButton();
    ~USOptionButton() override;

    static constexpr const char* ClassName = "Vellumark2013.USOptionButton";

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
    bool Value() const { return m_Value; }
    // Selecting clears the rest of the group; no Click.
    void setValue(bool value);
    void DisableRefresh() { m_RefreshEnabled = false; }

    // Layout of the last repaint, in client pixels.
    plat::forms::paint::Box glyphRect() const { return m_layout.glyph; }
    plat::forms::paint::Box focusRect() const { return m_layout.focus; }
    plat::forms::paint::Box captionRect() const { return m_layout.caption; }
    // The strip row drawn last (13 x cell).
    int glyphRow() const { return m_glyphRow; }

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
    void UserControl_AmbientChanged(const QString& PropertyName) override;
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
    void DrawOptionButton(uint8_t State, bool Force);
    void LayoutFocus();
    void MeasureCaption();
    void DrawCaption();
    void DrawFocus();
    void SetAccessKey();
    // Clears every other selected button of this one's group, each through
    // the setter that does not reach its own group again.
    void ResetGroup();
    void storeValue(bool value);
    void selectByUser(bool force);
    void updateNow();

    bool m_UserMode = false;
    int32_t m_Alignment = LeftJustify;
    QString m_Caption;
    bool m_ShowFocusRect = false;
    bool m_Value = false;
    bool m_RefreshEnabled = false;
    bool m_MouseOver = false;
    bool m_LeaveTracked = false;
    bool m_HasFocus = false;
    uint8_t m_PressButton = 0;
    uint8_t m_LastKeyDown = 0;
    int32_t m_ClientWidth = 0;
    int32_t m_ClientHeight = 0;
    std::unique_ptr<c32bppDIB> m_Glyphs;
    GlyphToggleLayout m_layout;
    uint8_t m_LastState = 0;
    QString m_LastCaption;
    int m_glyphRow = -1;
    USSubClass* m_USSubClass1 = nullptr;
};

} // namespace vellumark
