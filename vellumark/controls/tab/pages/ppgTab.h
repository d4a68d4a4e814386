#pragma once
// The tab control's page, "General": the control's tab count, style,
// heights, picture size and alignment and focus rectangle, and the caption,
// enabled state and picture of its active tab, with "<" and ">" to step from
// tab to tab (which switches the control's tab as the user steps). It edits
// the first selected control only. The three lists write at once; the text
// and check boxes only mark the page changed and are written on apply, after
// each box holds a whole number the property can take.

#include "platform/forms/PropertyPage.h"

namespace vellumark {

class USTab;

class ppgTab : public plat::forms::PropertyPage {
public:
    ppgTab();

    // The buttons of the page, as a click on them runs.
    void stepPrevious();
    void stepNext();
    void insertPicture();
    void removePicture();

protected:
    void connectEvents() override;
    void PropertyPage_SelectionChanged() override { LoadProperties(); }
    void PropertyPage_ApplyChanges() override;

private:
    USTab* target() const;
    void LoadProperties();
    bool ValidateEntries();
    void ApplyProperties();
    void ApplyTabProperties();
    void FitPreview();
    void step(int delta);
    void changed();

    bool m_bLoading = false;
};

} // namespace vellumark
