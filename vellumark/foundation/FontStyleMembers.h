#pragma once
// FontBold, FontItalic, FontSize, FontStrikeThru and FontUnderline of a user
// control whose surface font is its Font: they read and change that font,
// then tell the control which saved key changed (the control marks it and
// repaints). A font still shared with the form (the ambient object) is
// copied before its first change, so the form's own text keeps its look.
//
// Control derives from this with itself as argument, is a
// plat::forms::UserControl, and has `void fontStyleChanged(const char* key)`
// (private ones need `friend class FontStyleMembers<Control>`).

#include "platform/forms/StdFont.h"
#include "platform/forms/UserControl.h"

namespace vellumark {

template <class Control>
class FontStyleMembers {
public:
    bool FontBold() const { return font() && font()->Bold(); }
    bool FontItalic() const { return font() && font()->Italic(); }
    float FontSize() const { return font() ? font()->Size() : 0.0f; }
    bool FontStrikeThru() const { return font() && font()->Strikethrough(); }
    bool FontUnderline() const { return font() && font()->Underline(); }

    void setFontBold(bool on) { ownFont().setBold(on); self().fontStyleChanged("FontBold"); }
    void setFontItalic(bool on) { ownFont().setItalic(on); self().fontStyleChanged("FontItalic"); }
    void setFontSize(float points) { ownFont().setSize(points); self().fontStyleChanged("FontSize"); }
    void setFontStrikeThru(bool on) { ownFont().setStrikethrough(on); self().fontStyleChanged("FontStrikethru"); }
    void setFontUnderline(bool on) { ownFont().setUnderline(on); self().fontStyleChanged("FontUnderline"); }

protected:
    ~FontStyleMembers() = default;

private:
    Control& self() { return static_cast<Control&>(*this); }
    const plat::forms::FontRef& font() const
    {
        return static_cast<const Control&>(*this).plat::forms::UserControl::Font();
    }
    plat::forms::StdFont& ownFont()
    {
        plat::forms::UserControl& control = self();
        if (!control.Font())
            control.setFont(plat::forms::StdFont::create());
        else if (control.Font() == control.Ambient().Font)
            control.setFont(control.Font()->clone());
        return *control.Font();
    }
};

} // namespace vellumark
