#include "vellumark/dialogs/MsgBoxButton.h"

#include "platform/forms/CommandButton.h"

namespace vellumark::dialogs {

namespace {

plat::forms::CommandButton* runtimeButton(plat::forms::Control* control)
{
    return dynamic_cast<plat::forms::CommandButton*>(control);
}

} // namespace

QString MsgBoxButton::caption() const
{
    if (auto* b = runtimeButton(m_control))
        return b->Caption();
    return {};
}

void MsgBoxButton::setCaption(const QString& caption)
{
    if (auto* b = runtimeButton(m_control))
        b->setCaption(caption);
}

void MsgBoxButton::setTheme(int32_t)
{
    // The runtime's button has no themes.
}

void MsgBoxButton::setColours(const ButtonColours&)
{
}

void MsgBoxButton::setFont(const plat::forms::FontRef& font)
{
    if (auto* b = runtimeButton(m_control))
        b->setFont(font);
}

void MsgBoxButton::onClick(std::function<void()> handler)
{
    if (auto* b = runtimeButton(m_control))
        b->Click.connect(std::move(handler));
}

} // namespace vellumark::dialogs
