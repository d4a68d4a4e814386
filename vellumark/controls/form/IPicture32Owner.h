#pragma once
// What the library's picture page (ppgForm) reaches on the control it
// edits: the bytes of a 32-bit picture (a picture file, kept as given) by
// picture index, for controls that hold several; a control with one picture
// answers to index 0 only and ignores the others.

#include <cstdint>

#include <QByteArray>

namespace vellumark {

class IPicture32Owner {
public:
    virtual ~IPicture32Owner() = default;

    // The kept bytes of the picture; empty when it has none.
    virtual QByteArray Picture32Dib(int32_t index = 0) = 0;
    // Loads the picture from the bytes (as the control's Picture32Dib let does).
    virtual void setPicture32Dib(const QByteArray& bytes, int32_t index = 0) = 0;
    virtual void ClearPicture32Dib(int32_t index = 0) = 0;
};

} // namespace vellumark
