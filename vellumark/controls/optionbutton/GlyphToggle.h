#pragma once
// What the check box and the option button share: a glyph from a strip
// beside a word-wrapped caption (GlyphToggleLayout), their look properties,
// the hover tracking with MouseEnter/MouseExit (through USSubClass1's mouse
// leave), focus, the arrow keys moving the focus, a double click counting as
// a second press, access keys, and the saved keys they have in common.
// The control itself draws its glyph cell and gives its value meaning.
// Pixels throughout; the look is drawn into the persistent image and, when
// transparent, only the glyph and the letters show.

#include "platform/forms/UserControl.h"
#include "vellumark/controls/optionbutton/GlyphToggleLayout.h"

namespace vellumark {

class USSubClass;

class GlyphToggle : public plat::forms::UserControl {
public:
    ~GlyphToggle() override;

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
    void DisableRefresh() { m_RefreshEnabled = false; }

    // Layout of the last repaint, in client pixels.
    plat::forms::paint::Box glyphRect() const { return m_layout.glyph; }
    plat::forms::paint::Box focusRect() const { return m_layout.focus; }
    plat::forms::paint::Box captionRect() const { return m_layout.caption; }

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
    GlyphToggle();

    // The glyph cell for `state` (0 normal, 2 pressed; hover is m_MouseOver)
    // onto the cleared surface at m_layout.glyph.
    virtual void drawGlyph(uint8_t state) = 0;
    // Glyph, focus rectangle and caption; unless `force`, only when the state
    // or the caption changed since the last time.
    void drawToggle(uint8_t state, bool force);
    // Paints what is pending at once (after a change the user made).
    void updateNow();

    // For the control's own lifecycle handlers: defaults of a new control,
    // the keys in common (Font first, MouseIcon last, as saved), and what
    // follows reading (access keys, the first paint, the leave tracking).
    void initCommon();
    void readCommon(const plat::forms::PropertyBag& PropBag, const QString& captionDefault);
    void finishRead();
    void writeCommon(plat::forms::PropertyBag& PropBag) const;

    void UserControl_Initialize() override;
    void UserControl_Resize() override;
    void UserControl_AmbientChanged(const QString& PropertyName) override;
    void UserControl_GotFocus() override;
    void UserControl_LostFocus() override;
    void UserControl_MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y) override;
    void UserControl_MouseUp(int16_t& Button, int16_t& Shift, float& X, float& Y) override;
    void UserControl_MouseMove(int16_t& Button, int16_t& Shift, float& X, float& Y) override;
    void UserControl_DblClick() override;
    void UserControl_KeyDown(int16_t& KeyCode, int16_t& Shift) override;
    void UserControl_KeyPress(int16_t& KeyAscii) override { KeyPress.raise(KeyAscii); }
    void UserControl_AccessKeyPress(int16_t& KeyAscii) override;
    void UserControl_Terminate() override { m_RefreshEnabled = false; }

    bool m_UserMode = false;
    bool m_MouseOver = false;
    uint8_t m_PressButton = 0; // the mouse button of the last press
    uint8_t m_LastKeyDown = 0;
    GlyphToggleLayout m_layout;

private:
    void drawCaption();
    void drawFocus();

    int32_t m_Alignment = 0;
    QString m_Caption;
    bool m_ShowFocusRect = true;
    bool m_RefreshEnabled = false;
    bool m_LeaveTracked = false;
    bool m_HasFocus = false;
    int32_t m_ClientWidth = 0;
    int32_t m_ClientHeight = 0;
    uint8_t m_LastState = 0;
    QString m_LastCaption;
    USSubClass* m_USSubClass1 = nullptr;
};

} // namespace vellumark
