#pragma once
// The formatted text box of the main program's typed input (the address,
// title and account fields, the grid's title editor): the shared formatted
// box (FormattedTextBox) with an inner button, Botao, at its right edge
// that raises ButtonClick.

#include "vellumark/controls/textbox/FormattedTextBox.h"

namespace vellumark {

class USButton;

// The ids under which the box raises its events.
enum class USTextBoxEvent : int32_t {
    Change = 1,
    ButtonClick = 2,
    Click = 3,
    DblClick = 4,
    KeyUp = 5,
    KeyDown = 6,
    KeyPress = 7,
    MouseMove = 8,
    MouseDown = 9,
    MouseUp = 10,
    OLECompleteDrag = 11,
    OLEDragDrop = 12,
    OLEDragOver = 13,
    OLEGiveFeedback = 14,
    OLESetData = 15,
    OLEStartDrag = 16,
};

class USTextBox : public FormattedTextBox {
public:
    USTextBox();

    static constexpr const char* ClassName = "Vellumark2013.USTextBox";

    // False whatever is given while the box is multi-line.
    bool ButtonVisible() const { return ButtonVisibleSetting(); }
    void setButtonVisible(bool value);

    plat::forms::Event<> ButtonClick;

    // For tests: the inner button.
    USButton* Botao() const { return m_Botao; }

protected:
    void UserControl_Initialize() override;
    int ConfigureButton() override;

private:
    USButton* m_Botao = nullptr;
};

} // namespace vellumark
