#pragma once
// The timer ("VB.Timer"): raises Timer every Interval milliseconds while
// Enabled and Interval > 0. Invisible at run time.

#include "platform/forms/Control.h"

namespace plat::forms {

class Timer : public Control {
public:
    ~Timer() override;

    int32_t Interval() const { return m_interval; }
    void setInterval(int32_t milliseconds);

    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) const override;
    void attach() override;
    void detach() override;
    bool hitTest(int, int) const override { return false; }

    Event<> Timer_;

protected:
    void enabledChanged() override { restart(); }

private:
    void restart();
    void stop();

    int32_t m_interval = 0;
    uint64_t m_id = 0;
    bool m_attached = false;
};

} // namespace plat::forms
