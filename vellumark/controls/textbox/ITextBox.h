#pragma once
// What the main program's keyboard helper uses of the formatted text boxes
// (USTextBox and USTextBoxEx both implement it): whether the box takes
// several lines, in which case Enter starts a new line. The extender's Tag
// and TabIndex come from the control itself.

namespace vellumark {

class ITextBox {
public:
    virtual ~ITextBox() = default;

    virtual bool Multiline() const = 0;
    // True also clears the box's input mask and format type.
    virtual void setMultiline(bool value) = 0;
};

} // namespace vellumark
