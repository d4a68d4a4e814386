#pragma once
// The check-box control as others recognise it (USCheckBox implements it):
// the keyboard helper treats it as an input control whose Enter and Esc
// move the focus.

namespace vellumark {

class ICheckBox {
public:
    virtual ~ICheckBox() = default;
};

} // namespace vellumark
