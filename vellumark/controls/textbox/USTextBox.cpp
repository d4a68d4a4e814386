#include "vellumark/controls/textbox/USTextBox.h"

#include <cmath>

#include "platform/forms/ControlRegistry.h"
#include "platform/forms/StdFont.h"
#include "vellumark/controls/button/USButton.h"

namespace vellumark {

using namespace plat::forms;

namespace {

const bool registered = ControlRegistry::global().add(QString::fromLatin1(USTextBox::ClassName), [] { return std::make_unique<USTextBox>(); });

// The selection setters reach both inner boxes, so a switch of Multiline
// keeps the selection; the button's gradient starts with two colours.
FormattedTextBox::Traits textBoxTraits()
{
    FormattedTextBox::Traits t;
    t.innerButton = true;
    t.selectionInBothBoxes = true;
    t.buttonGradientColors = 0;
    return t;
}

int twips(float pixels)
{
    return static_cast<int>(std::lround(pixels * 15.0f));
}

} // namespace

USTextBox::USTextBox() : FormattedTextBox(textBoxTraits())
{
}

void USTextBox::UserControl_Initialize()
{
    FormattedTextBox::UserControl_Initialize();
    ControlDefinition button;
    button.className = QString::fromLatin1(USButton::ClassName);
    button.name = QStringLiteral("Botao");
    button.width = 225;
    button.height = 225;
    button.properties.WriteProperty(QStringLiteral("Caption"), QStringLiteral("..."));
    button.properties.WriteProperty(QStringLiteral("Font"), StdFont::create(QStringLiteral("MS Sans Serif"), 8.25f));
    button.properties.WriteProperty(QStringLiteral("BorderColorDown"), OleColor(0xE59D56));
    button.properties.WriteProperty(QStringLiteral("BorderColorOver"), OleColor(0xEAB47E));
    button.extender.WriteProperty(QStringLiteral("Visible"), false);
    m_Botao = dynamic_cast<USButton*>(ControlsAdd(button));
    if (m_Botao)
        m_Botao->Click.connect([this] { ButtonClick.raise(); });
}

void USTextBox::setButtonVisible(bool value)
{
    storeButtonVisible(settings().Multiline ? false : value);
    PropertyChanged(QStringLiteral("ButtonVisible"));
    relayout();
    Refresh();
}

int USTextBox::ConfigureButton()
{
    USButton* b = m_Botao;
    if (!b)
        return 0;
    b->setVisible(ButtonVisible());
    if (!ButtonVisible())
        return 0;
    if (ButtonFont())
        b->setFont(ButtonFont());
    b->setHandPointer(ButtonHandPointer());
    b->setGradientColors(ButtonGradientColors());
    b->setEnabled(ButtonEnabled());
    // The caption's width in pixels is taken as twips: the button is a
    // fifteenth of it wide, and at least its own minimum. The caption is
    // the one the button shows now; a new one counts at the next pass.
    b->setWidth(static_cast<int32_t>(std::lround(TextWidth(b->Caption()))));
    const int sw = static_cast<int>(std::lround(ScaleWidth())), sh = static_cast<int>(std::lround(ScaleHeight()));
    const int w = static_cast<int>(std::lround(b->Width() / 15.0));
    b->Move(twips(static_cast<float>(sw - (w + 2))), twips(2), twips(static_cast<float>(w)), twips(static_cast<float>(sh > 4 ? sh - 4 : 4)));
    b->setCaption(ButtonCaption());
    b->setForeColor(ButtonForeColor());
    const OleColor border = Enabled() ? BorderColor() : BorderColorDisabled();
    b->setBorderColor(border);
    b->setBorderColorDown(border);
    b->setBorderColorOver(border);
    b->setPictureAlignment(ButtonPictureAlignment());
    b->setPicture(ButtonPicture());
    b->setPictureOver(ButtonPictureOver());
    b->setPictureSize(ButtonPictureSize());
    b->setPictureSizeX(ButtonPictureSizeX());
    b->setPictureSizeY(ButtonPictureSizeY());
    b->ZOrder(0);
    b->Refresh();
    return static_cast<int>(std::lround(b->Width() / 15.0)) + 2;
}

} // namespace vellumark
