#pragma once
// What code outside a text box uses of it: the text and the selection, in
// UTF-16 units from 0. The runtime's text box implements it; so can any
// editor that helpers such as auto-completion drive.

#include <cstdint>

#include <QString>

namespace plat::forms {

class EditText {
public:
    virtual ~EditText() = default;

    virtual QString Text() const = 0;
    virtual void setText(const QString& text) = 0;
    virtual int32_t SelStart() const = 0;
    // Clamped to the text; puts the caret there with an empty selection.
    virtual void setSelStart(int32_t start) = 0;
    virtual int32_t SelLength() const = 0;
    // Clamped to the end of the text.
    virtual void setSelLength(int32_t length) = 0;
    virtual QString SelText() const = 0;
    // Replaces the selection.
    virtual void setSelText(const QString& text) = 0;
};

} // namespace plat::forms
