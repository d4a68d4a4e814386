#pragma once
// The library's option button: a round glyph from the option strip and a
// word-wrapped caption beside it. The option buttons of one container (the
// form, a group box, a picture box) are one group: selecting one clears
// the others. Pixels throughout; the look is drawn into the persistent image
// and, when transparent, only the glyph and the letters show.

#include <memory>

#include "vellumark/controls/optionbutton/GlyphToggle.h"

namespace vellumark {

class c32bppDIB;

// Alignment: the glyph left (0) or right (1) of the caption.
enum ENUM_ALIGN_OPTION : int32_t { LeftJustify = 0, RightJustify = 1 };

class USOptionButton : public GlyphToggle {
public:
    USOptionButton();
    ~USOptionButton() override;

    static constexpr const char* ClassName = "Vellumark2013.USOptionButton";

    bool Value() const { return m_Value; }
    // Selecting clears the rest of the group; no Click.
    void setValue(bool value);

    // The strip row drawn last (13 x cell).
    int glyphRow() const { return m_glyphRow; }

protected:
    void UserControl_Initialize() override;
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(const plat::forms::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(plat::forms::PropertyBag& PropBag) const override;
    void UserControl_Click() override;
    void UserControl_KeyUp(int16_t& KeyCode, int16_t& Shift) override;
    void UserControl_Terminate() override;
    void drawGlyph(uint8_t State) override;

private:
    // Clears every other selected button of this one's group, each through
    // the setter that does not reach its own group again.
    void ResetGroup();
    void storeValue(bool value);
    void selectByUser(bool force);

    bool m_Value = false;
    std::unique_ptr<c32bppDIB> m_Glyphs;
    int m_glyphRow = -1;
};

} // namespace vellumark
