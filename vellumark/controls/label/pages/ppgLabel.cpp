/*
 * Builds the caption property page from a form description made in code and moves text between its
 * one box and the label. A selection change copies the label's caption into the box, an edit in
 * the box marks the page changed, and applying writes the text back through setCaption. Each step
 * does nothing when the box or the label can't be found.
 */
#include "vellumark/controls/label/pages/ppgLabel.h"

#include "platform/forms/StdFont.h"
#include "platform/forms/TextBox.h"
#include "vellumark/controls/label/USLabel.h"

namespace vellumark {

using namespace plat::forms;

namespace {

FormDefinition design_PpgLabel()
{
    FormDefinition d;
    d.name = QStringLiteral("ppgLabel");
    d.properties.WriteProperty(QStringLiteral("Caption"), QStringLiteral("Caption"));
    d.properties.WriteProperty(QStringLiteral("Width"), int32_t(11205));
    d.properties.WriteProperty(QStringLiteral("Height"), int32_t(4260));
    ControlDefinition text;
    text.className = QStringLiteral("VB.TextBox");
    text.name = QStringLiteral("txtCaption");
    text.left = 180;
    text.top = 180;
    // 180 on the left plus 10845 leaves 180 of the page's 11205 on the right.
    text.width = 10845;
    text.height = 3915;
    text.properties.WriteProperty(QStringLiteral("MultiLine"), true);
    text.properties.WriteProperty(QStringLiteral("ScrollBars"), int16_t(2));
    text.properties.WriteProperty(QStringLiteral("Font"), StdFont::create(QStringLiteral("Verdana"), 8.25f));
    text.properties.WriteProperty(QStringLiteral("Text"), QString());
    d.controls.push_back(text);
    return d;
}

// Null for an empty selection and when the first control is no USLabel, even if a later one is.
USLabel* firstLabel(const std::vector<Control*>& selected)
{
    return selected.empty() ? nullptr : dynamic_cast<USLabel*>(selected.front());
}

} // namespace

ppgLabel::ppgLabel() : PropertyPage(design_PpgLabel()) {}

// Looked up by name, so the string must match the name given in the design.
TextBox* ppgLabel::txtCaption() const { return control<TextBox>(QStringLiteral("txtCaption")); }

void ppgLabel::connectEvents()
{
    if (TextBox* box = txtCaption())
        box->Change.connect([this] { setChanged(true); });
}

void ppgLabel::PropertyPage_SelectionChanged()
{
    TextBox* box = txtCaption();
    if (const USLabel* label = firstLabel(SelectedControls()); label && box)
        box->setText(label->Caption());
}

void ppgLabel::PropertyPage_ApplyChanges()
{
    TextBox* box = txtCaption();
    if (USLabel* label = firstLabel(SelectedControls()); label && box)
        label->setCaption(box->Text());
}

} // namespace vellumark
