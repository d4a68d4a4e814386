#pragma once
// An adapter raises a control's event as its interface's own. The control
// and the adapter each may go first: the handler left on the control holds
// only a weak reference to the binding, and reaches the adapter's event
// while the binding lives.

#include <memory>

#include "platform/forms/Event.h"

namespace vidlark {

template <typename... Args>
void forwardEvent(plat::forms::Event<Args...>& from, plat::forms::Event<Args...>& to, const std::shared_ptr<void>& binding)
{
    from.connect([&to, weak = std::weak_ptr<void>(binding)](Args... args) {
        if (const auto alive = weak.lock())
            to.raise(args...);
    });
}

} // namespace vidlark
