#pragma once
// The theme push of USForm: when its ChangeThemeControls is True, assigning
// its Theme assigns the same value to every control of its form that
// implements this interface. Exactly the sixteen themed classes do:
// USButton, USComboBox, USFlexGrid, USGroupBox, USListBox, USMenu,
// USPictureLCD, USProgressBar, USRibbon, USTextBox, USTextBoxEx, USToolBar,
// USTreeView, USStatusBar, USTab and USCalendar. Check boxes, option
// buttons, labels and the rest keep their own theme.
//
// setTheme stores the value, records the property change "Theme" with the
// control's container and applies the control's own colour set; it never
// fails towards the caller.

#include <cstdint>

namespace vellumark {

class IThemedControl {
public:
    virtual ~IThemedControl() = default;

    virtual int32_t Theme() const = 0;
    virtual void setTheme(int32_t theme) = 0;
};

} // namespace vellumark
