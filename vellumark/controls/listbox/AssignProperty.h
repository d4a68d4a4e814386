#pragma once
// The common shape of the list's and the combo's property lets: store the
// value, tell the container that the property changed, then do what the
// property needs beyond storing (repaint, relayout).

#include <QString>

#include "platform/forms/UserControl.h"

namespace vellumark {

template <typename T, typename V, typename After>
void assignProperty(plat::forms::UserControl& control, T& member, V&& value, const char* name, After&& after)
{
    member = std::forward<V>(value);
    control.PropertyChanged(QString::fromLatin1(name));
    after();
}

} // namespace vellumark
