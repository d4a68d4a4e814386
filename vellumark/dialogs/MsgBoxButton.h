#pragma once
// One button of a message box's OButton array (a USButton): the members
// the box sets on it and its Click, none of which fails on another control.

#include <cstdint>
#include <functional>

#include <QString>

#include "platform/forms/Control.h"
#include "platform/forms/StdFont.h"
#include "vellumark/dialogs/IMsgBoxWindow.h"

namespace vellumark::dialogs {

class MsgBoxButton {
public:
    explicit MsgBoxButton(plat::forms::Control* control = nullptr) : m_control(control) {}

    plat::forms::Control* control() const { return m_control; }
    QString caption() const;
    void setCaption(const QString& caption);
    void setTheme(int32_t theme);
    void setColours(const ButtonColours& colours);
    void setFont(const plat::forms::FontRef& font);
    // Connects the button's Click (a click, Space while focused, its access key).
    void onClick(std::function<void()> handler);

private:
    plat::forms::Control* m_control = nullptr;
};

} // namespace vellumark::dialogs
