#pragma once
// The library's themed check box: a 13 x 13 glyph from the check strip (the
// flat family for the Windows 8 themes, the shaded one for the two Office
// themes) beside a word-wrapped caption. Values: 0 Unchecked, 1 Checked
// (-1 drawn as Checked), 2 Grayed; a click makes any set value Unchecked
// and Unchecked Checked. Pixels throughout; with BackStyle 0 every pixel
// still in BackColor lets the container show through.

#include "platform/gdi/Surface.h"
#include "vellumark/controls/checkbox/ICheckBox.h"
#include "vellumark/controls/optionbutton/GlyphToggle.h"

namespace vellumark {

enum ENUM_CHECKBOX_VALUES : int32_t { Unchecked = 0, Checked = 1, Grayed = 2 };

class USCheckBox : public GlyphToggle, public ICheckBox {
public:
    USCheckBox();
    ~USCheckBox() override;

    static constexpr const char* ClassName = "Vellumark2013.USCheckBox";

    int32_t Theme() const { return m_Theme; }
    void setTheme(int32_t theme);
    int16_t Value() const { return m_Value; }
    // A value beyond 16 bits leaves the value; the change is still told and painted.
    void setValue(int32_t value);

    // The strip cell drawn last.
    int glyphColumn() const { return m_glyphX; }
    int glyphRow() const { return m_glyphY; }

protected:
    void UserControl_Initialize() override;
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(const plat::forms::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(plat::forms::PropertyBag& PropBag) const override;
    void UserControl_Click() override;
    void UserControl_KeyUp(int16_t& KeyCode, int16_t& Shift) override;
    void drawGlyph(uint8_t State) override;

private:
    void toggle();

    int32_t m_Theme = 2;
    int16_t m_Value = 0;
    plat::Surface m_Glyphs;
    int m_glyphX = -1, m_glyphY = -1;
};

} // namespace vellumark
