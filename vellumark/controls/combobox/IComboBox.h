#pragma once
// The combo-box control as others recognise and fill it (USComboBox
// implements it): the keyboard helper treats it as an input control, and
// the conversion engine fills it with the presets.

#include <cstdint>

#include <QString>

namespace vellumark {

class IComboBox {
public:
    virtual ~IComboBox() = default;

    // Removes every item, empties the text and selects nothing (ListIndex -1).
    virtual void Clear() = 0;
    // Appends one item with that text.
    virtual void AddItem(const QString& Item) = 0;
    // Sorts the items by their text.
    virtual void Order() = 0;
    // The first item from StartIndex on whose text equals FindString
    // (StartWith) or contains it without regard to case (otherwise); -1 when
    // none does, when FindString is empty or when the list is empty.
    virtual int32_t FindFirst(const QString& FindString, int32_t StartIndex = 0, bool StartWith = false) const = 0;
    // Selects the item with that index and shows its text; -1 selects nothing.
    virtual void setListIndex(int32_t index) = 0;
    // The control's name on its window (for error reports).
    virtual QString Name() const = 0;
};

} // namespace vellumark
