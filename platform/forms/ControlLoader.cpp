/*
 * Converts between stored definitions and live controls, in both directions. loadControls builds a
 * whole list that belongs to no form yet and has not been attached, while siteInto puts a single
 * control on its form and into a collection. Both site the control first and then go through
 * applyExtender, whose defaults match those describeControl leaves out, so an omitted value comes
 * back unchanged.
 */
#include "platform/forms/ControlLoader.h"

#include <map>

namespace plat::forms {

void applyExtender(Control& control, const ControlDefinition& d)
{
    const PropertyBag& e = d.extender;
    // The size is set before Align because docking uses it: a control docked at the top or bottom
    // keeps its height, one at the left or right its width.
    control.Move(d.left, d.top, d.width, d.height);
    // Only stores the number; setTabIndex could renumber the other controls while their own values
    // are still being loaded.
    control.storeTabIndex(e.readLong(QStringLiteral("TabIndex"), 0));
    control.setTabStop(e.readBoolean(QStringLiteral("TabStop"), true));
    control.setCausesValidation(e.readBoolean(QStringLiteral("CausesValidation"), true));
    control.setTag(e.readString(QStringLiteral("Tag"), QString()));
    control.setToolTipText(e.readString(QStringLiteral("ToolTipText"), QString()));
    control.setAlign(static_cast<AlignMode>(e.readInteger(QStringLiteral("Align"), 0)));
    control.setEnabled(e.readBoolean(QStringLiteral("Enabled"), true));
    control.setVisible(e.readBoolean(QStringLiteral("Visible"), true));
    control.setDefault(e.readBoolean(QStringLiteral("Default"), false));
    control.setCancel(e.readBoolean(QStringLiteral("Cancel"), false));
}

Control* siteInto(ControlCollection& into, std::unique_ptr<Control> control, const ControlDefinition& d, Form* form,
                  Control* container, UserControl* host)
{
    if (!control)
        return nullptr;
    control->site(form, d.className, d.name, d.index, container, host);
    applyExtender(*control, d);
    // Attached after the extender values, so a window is made with its position and state known,
    // but before add, so the collection does not find the control yet during attach.
    control->attach();
    return into.add(std::move(control));
}

plat::Result<ControlList> loadControls(const FormDefinition& form, const ControlRegistry& registry)
{
    ControlList controls;
    // The pointers stay valid as the list grows, since the vector moves its unique_ptrs and not
    // the controls.
    std::map<QString, Control*> byName; // lower-case display name -> control
    for (const ControlDefinition& d : form.controls) {
        const QString display = d.index >= 0 ? QStringLiteral("%1(%2)").arg(d.name).arg(d.index) : d.name;
        if (byName.count(display.toLower()))
            return plat::Error(plat::ErrorNumber::InvalidCall, QStringLiteral("Control name used twice: %1").arg(display),
                               QStringLiteral("FormFile"));
        Control* container = nullptr;
        if (!d.container.isEmpty()) {
            // Only controls already loaded are in the map, so a container listed later, or a
            // control naming itself, fails here and containment cannot form a loop. The early
            // return also frees the controls made so far.
            const auto it = byName.find(d.container.toLower());
            if (it == byName.end())
                return plat::Error(plat::ErrorNumber::InvalidCall, QStringLiteral("Unknown container %1 of %2").arg(d.container, display),
                                   QStringLiteral("FormFile"));
            container = it->second;
        }
        std::unique_ptr<Control> control = registry.create(d.className);
        if (!control)
            return plat::Error(plat::ErrorNumber::CannotCreateObject, QStringLiteral("Unknown control class %1").arg(d.className),
                               QStringLiteral("FormFile"));
        control->site(nullptr, d.className, d.name, d.index, container);
        applyExtender(*control, d);
        control->ReadProperties(d.properties);
        byName[display.toLower()] = control.get();
        controls.push_back(std::move(control));
    }
    return controls;
}

ControlDefinition describeControl(const Control& c)
{
    ControlDefinition d;
    d.className = c.className();
    d.name = c.Name();
    d.index = c.Index();
    // Written as "Name" or "Name(Index)", the form loadControls looks containers up by; it stays
    // empty for a control directly on the form.
    if (c.Container())
        d.container = c.Container()->displayName();
    d.left = c.Left();
    d.top = c.Top();
    d.width = c.Width();
    d.height = c.Height();
    d.extender.WriteProperty(QStringLiteral("TabIndex"), c.TabIndex());
    d.extender.WriteProperty(QStringLiteral("TabStop"), c.TabStop(), true);
    d.extender.WriteProperty(QStringLiteral("CausesValidation"), c.CausesValidation(), true);
    d.extender.WriteProperty(QStringLiteral("Tag"), c.Tag(), QString());
    d.extender.WriteProperty(QStringLiteral("ToolTipText"), c.ToolTipText(), QString());
    d.extender.WriteProperty(QStringLiteral("Align"), static_cast<int16_t>(c.Align()), int16_t(0));
    d.extender.WriteProperty(QStringLiteral("Enabled"), c.Enabled(), true);
    d.extender.WriteProperty(QStringLiteral("Visible"), c.Visible(), true);
    d.extender.WriteProperty(QStringLiteral("Default"), c.Default(), false);
    d.extender.WriteProperty(QStringLiteral("Cancel"), c.Cancel(), false);
    c.WriteProperties(d.properties);
    return d;
}

ControlDefinition elementDefinition(const Control& model, int32_t index)
{
    ControlDefinition d = describeControl(model);
    d.index = index;
    // False differs from the default, so it is written; left out, applyExtender would read Visible
    // as true. Position, size and TabIndex remain the model's, so the new element starts out
    // exactly over it.
    d.extender.WriteProperty(QStringLiteral("Visible"), false, true);
    return d;
}

} // namespace plat::forms
