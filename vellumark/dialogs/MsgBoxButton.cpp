/*
 * Passes the box's settings on to a USButton held as a plain Control pointer. Each call casts the
 * pointer anew; a null pointer or a control of another type makes the setters do nothing, onClick
 * drop its handler and caption return an empty string.
 */
#include "vellumark/dialogs/MsgBoxButton.h"

#include "vellumark/controls/button/USButton.h"

namespace vellumark::dialogs {

namespace {

USButton* themedButton(plat::forms::Control* control)
{
    return dynamic_cast<USButton*>(control);
}

} // namespace

QString MsgBoxButton::caption() const
{
    if (auto* b = themedButton(m_control))
        return b->Caption();
    return {};
}

void MsgBoxButton::setCaption(const QString& caption)
{
    if (auto* b = themedButton(m_control))
        b->setCaption(caption);
}

void MsgBoxButton::setTheme(int32_t theme)
{
    if (auto* b = themedButton(m_control))
        b->setTheme(theme);
}

void MsgBoxButton::setColours(const ButtonColours& c)
{
    auto* b = themedButton(m_control);
    if (!b)
        return;
    using Colour = plat::forms::OleColor;
    // OLE system colours have the top bit set and so are negative as int32_t; the casts keep their
    // bits.
    b->setForeColor(static_cast<Colour>(c.ForeColor));
    b->setBorderColor(static_cast<Colour>(c.BorderColor));
    b->setBorderColorDown(static_cast<Colour>(c.BorderColorDown));
    b->setBorderColorOver(static_cast<Colour>(c.BorderColorOver));
    b->setGradientColors(c.GradientColors);
    // The array counts from 0, the button's gradient colours from 1: element 0 becomes colour 1,
    // element 3 colour 4.
    for (int i = 0; i < 4; ++i)
        b->setGradientColor(i + 1, static_cast<Colour>(c.GradientColor[static_cast<size_t>(i)]));
}

void MsgBoxButton::setFont(const plat::forms::FontRef& font)
{
    if (auto* b = themedButton(m_control))
        b->setFont(font);
}

void MsgBoxButton::onClick(std::function<void()> handler)
{
    if (auto* b = themedButton(m_control))
        b->Click.connect(std::move(handler));
}

} // namespace vellumark::dialogs
