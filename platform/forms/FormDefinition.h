#pragma once
// What a form file holds: the form's own properties and, for every control
// in creation order, its class, name, index, container, position in twips,
// extender values and property bag.

#include <cstdint>
#include <vector>

#include <QString>

#include "platform/forms/PropertyBag.h"

namespace plat::forms {

struct ControlDefinition {
    QString className;
    QString name;
    int32_t index = -1;     // -1: no control-array element
    QString container;      // empty: the form itself; else "Name" or "Name(Index)"
    int32_t left = 0;       // twips
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    PropertyBag extender;   // TabIndex, TabStop, Tag, Visible, Enabled, ToolTipText, Align
    PropertyBag properties; // what the control's ReadProperties reads
};

// A control of a definition made in code, placed in twips.
inline ControlDefinition placedControl(const QString& className, const QString& name, int32_t left, int32_t top, int32_t width, int32_t height)
{
    ControlDefinition d;
    d.className = className;
    d.name = name;
    d.left = left;
    d.top = top;
    d.width = width;
    d.height = height;
    return d;
}

struct FormDefinition {
    QString name;
    PropertyBag properties; // Caption, BorderStyle, Left/Top/Width/Height (twips), ...
    std::vector<ControlDefinition> controls;
};

} // namespace plat::forms
