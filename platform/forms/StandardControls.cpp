/*
 * Fills a control registry with one factory per standard control, so that a control can be created
 * from its class name alone, without the caller knowing the C++ type.
 */
#include "platform/forms/StandardControls.h"

#include "platform/forms/CheckBox.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/Frame.h"
#include "platform/forms/HScrollBar.h"
#include "platform/forms/Image.h"
#include "platform/forms/Label.h"
#include "platform/forms/LineControl.h"
#include "platform/forms/Menu.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Shape.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/Timer.h"

namespace plat::forms {

void registerStandardControls(ControlRegistry& registry)
{
    // Only factories are registered here; no control is made until one is called, and each call
    // gives a new object that belongs to whoever receives the unique_ptr.
    registry.add(QStringLiteral("VB.PictureBox"), [] { return std::make_unique<PictureBox>(); });
    registry.add(QStringLiteral("VB.Label"), [] { return std::make_unique<Label>(); });
    registry.add(QStringLiteral("VB.Image"), [] { return std::make_unique<Image>(); });
    registry.add(QStringLiteral("VB.Timer"), [] { return std::make_unique<Timer>(); });
    registry.add(QStringLiteral("VB.Shape"), [] { return std::make_unique<Shape>(); });
    registry.add(QStringLiteral("VB.Line"), [] { return std::make_unique<LineControl>(); });
    registry.add(QStringLiteral("VB.Menu"), [] { return std::make_unique<Menu>(); });
    registry.add(QStringLiteral("VB.TextBox"), [] { return std::make_unique<TextBox>(); });
    // PropertyPage asks for this name and casts the result to CommandButton, so another class here
    // would leave its pages without OK, Cancel and Apply.
    registry.add(QStringLiteral("VB.CommandButton"), [] { return std::make_unique<CommandButton>(); });
    registry.add(QStringLiteral("VB.ComboBox"), [] { return std::make_unique<ComboBox>(); });
    registry.add(QStringLiteral("VB.CheckBox"), [] { return std::make_unique<CheckBox>(); });
    registry.add(QStringLiteral("VB.HScrollBar"), [] { return std::make_unique<HScrollBar>(); });
    registry.add(QStringLiteral("VB.Frame"), [] { return std::make_unique<Frame>(); });
}

} // namespace plat::forms
