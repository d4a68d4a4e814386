/*
 * Collects the controls directly inside a container by filtering its siblings, keeping their
 * order; without a collection the result is empty.
 */
#include "platform/forms/ContainedControls.h"

#include "platform/forms/ControlCollection.h"

namespace plat::forms {

std::vector<Control*> ContainedControls(const Control& container)
{
    std::vector<Control*> contained;
    if (ControlCollection* collection = container.siblings())
        for (Control* c : collection->all())
            if (c->Container() == &container)
                contained.push_back(c);
    return contained;
}

} // namespace plat::forms
