#pragma once
// What other parts of the library and the main program use of the progress
// bar control: its range and its value. USProgressBar implements it; members
// that report progress take an IProgressBar* (null: no progress shown).
//
// Assigning a value that differs from the stored one stores it and redraws
// the bar; an assignment never fails towards the caller.
//
// A member that keeps the message loop running while it reports progress
// may see the bar's form unloaded under it: it holds lifetime() and writes
// to the bar only while that has not expired.

#include <cstdint>
#include <memory>

namespace vellumark {

class IProgressBar {
public:
    IProgressBar() = default;
    // A copy is another bar, with a lifetime of its own.
    IProgressBar(const IProgressBar&) {}
    IProgressBar& operator=(const IProgressBar&) { return *this; }
    virtual ~IProgressBar() = default;

    virtual int32_t Min() const = 0;
    virtual void setMin(int32_t value) = 0;
    virtual int32_t Max() const = 0;
    virtual void setMax(int32_t value) = 0;
    // The control's default property: the bar's position between Min and Max.
    virtual int32_t Value() const = 0;
    virtual void setValue(int32_t value) = 0;

    // Expires when the bar is destroyed.
    std::weak_ptr<const void> lifetime() const { return m_lifetime; }

private:
    std::shared_ptr<const char> m_lifetime = std::make_shared<const char>('\0');
};

} // namespace vellumark
