#pragma once
// What other parts of the library and the main program use of the progress
// bar control: its range and its value. USProgressBar implements it; members
// that report progress take an IProgressBar* (null: no progress shown).
//
// Assigning a value that differs from the stored one stores it and redraws
// the bar; an assignment never fails towards the caller.

#include <cstdint>

namespace vellumark {

class IProgressBar {
public:
    virtual ~IProgressBar() = default;

    virtual int32_t Min() const = 0;
    virtual void setMin(int32_t value) = 0;
    virtual int32_t Max() const = 0;
    virtual void setMax(int32_t value) = 0;
    // The control's default property: the bar's position between Min and Max.
    virtual int32_t Value() const = 0;
    virtual void setValue(int32_t value) = 0;
};

} // namespace vellumark
