/*
 * Registers the class under its class name during static initialisation, so the registry can build
 * the box on request.
 */
#include "vellumark/controls/textboxex/USTextBoxEx.h"

#include "platform/forms/ControlRegistry.h"

namespace vellumark {

namespace {

const bool registered = plat::forms::ControlRegistry::global().add(QString::fromLatin1(USTextBoxEx::ClassName), [] { return std::make_unique<USTextBoxEx>(); });

} // namespace

USTextBoxEx::USTextBoxEx() : FormattedTextBox(Traits{})
{
}

} // namespace vellumark
