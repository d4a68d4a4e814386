#pragma once
// The combo-box control as others recognise and fill it (USComboBox
// implements it): the keyboard helper treats it as an input control.

namespace vellumark {

class IComboBox {
public:
    virtual ~IComboBox() = default;
};

} // namespace vellumark
