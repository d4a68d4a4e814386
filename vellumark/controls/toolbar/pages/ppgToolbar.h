#pragma once
// The toolbar's "Toolbar buttons" page: one button at a time, chosen with
// the index scroll bar; insert, remove and move buttons, and edit each
// button's type, key, caption, tip, icon size and placement, state, style,
// checked value, icon, mask colour and font. Edits go into the toolbar on
// apply, and before another button is shown or the button is moved.

#include <cstdint>

#include "platform/forms/PropertyPage.h"
#include "platform/forms/StdFont.h"

namespace plat::forms {
class CheckBox;
class ComboBox;
class HScrollBar;
class PictureBox;
class Shape;
class TextBox;
} // namespace plat::forms

namespace vellumark {

class USToolBar;

class ppgToolbar : public plat::forms::PropertyPage {
public:
    ppgToolbar();
    ~ppgToolbar() override;

    USToolBar* toolbar() const { return m_objToolbar; }
    int16_t currentIndex() const { return m_iCurrentIdx; }

    // The page's controls, as the designer shows them.
    plat::forms::TextBox* txtField(int index) const;
    plat::forms::HScrollBar* hsbIDX() const;
    plat::forms::ComboBox* cboType() const;
    plat::forms::ComboBox* CboIconSize() const;
    plat::forms::ComboBox* CboButtonAlign() const;
    plat::forms::ComboBox* CboState() const;
    plat::forms::ComboBox* cboStyle() const;
    plat::forms::CheckBox* chkCheck() const;
    plat::forms::CheckBox* chkUseMask() const;
    plat::forms::Shape* shpCol() const;
    plat::forms::PictureBox* picImg() const;
    plat::forms::Control* named(const char* name, int32_t index = -1) const;

    // The buttons, as their clicks run.
    void ButtonAction_Click(int16_t Index);
    void ButtonBrowse_Click();
    void ButtonClear_Click();
    void cmdBrowse_Click();
    void cmdBrowseFont_Click();

protected:
    void connectEvents() override;
    void PropertyPage_Initialize() override;
    void PropertyPage_SelectionChanged() override;
    void PropertyPage_ApplyChanges() override;

private:
    void ShowButton();
    int32_t IconSizeIndex(int32_t size) const;
    void CenterPreview();
    void EnableTagged(const QString& tag, bool flag);
    void ClearEditors();
    void EnableEditors(bool flag);
    void cboType_Click();
    void cboStyle_Click();

    USToolBar* m_objToolbar = nullptr;
    int16_t m_iCurrentIdx = 0;
    plat::forms::FontRef m_fntButton;
    bool m_loading = false;
};

} // namespace vellumark
