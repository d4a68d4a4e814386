#pragma once
// What the main program's status lines use of a label: its caption, and
// its width and left edge in the units of its container's scale (as a
// control's extender gives them to code on the form). USLabel implements it;
// LabelAdapter serves the runtime's label meanwhile.

#include <QString>

namespace vellumark {

class ILabel {
public:
    virtual ~ILabel() = default;

    virtual QString Caption() const = 0;
    virtual void setCaption(const QString& caption) = 0;
    // In the container's scale units.
    virtual float Width() const = 0;
    virtual float Left() const = 0;
    virtual void setLeft(float left) = 0;
};

} // namespace vellumark
