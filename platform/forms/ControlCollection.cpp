/*
 * Keeps two views of the same controls in step: the owning vector, whose order is the z-order from
 * bottom to top, and a map from case-folded name to elements by index. Adding, taking and
 * detaching all controls change both and renew the stamp, while restacking touches only the
 * vector. Painting, hit testing and docking walk a copied list of raw pointers, bottom up to paint
 * and top down to find or dock, and pass over the controls of other containers.
 */
#include "platform/forms/ControlCollection.h"

#include <algorithm>
#include <atomic>

#include "platform/forms/WindowlessUserControl.h"
#include "platform/win/MessageLoop.h"

namespace plat::forms {

std::vector<Control*> ControlCollection::all() const
{
    std::vector<Control*> out;
    out.reserve(m_controls.size());
    for (const auto& c : m_controls)
        out.push_back(c.get());
    return out;
}

bool ControlCollection::contains(const Control* control) const
{
    return std::any_of(m_controls.begin(), m_controls.end(), [control](const auto& c) { return c.get() == control; });
}

const ControlCollection::Elements* ControlCollection::elementsOf(const QString& name) const
{
    const auto it = m_byName.find(name.toCaseFolded());
    return it == m_byName.end() ? nullptr : &it->second;
}

Control* ControlCollection::find(const QString& name, int32_t index) const
{
    const Elements* elements = elementsOf(name);
    if (!elements)
        return nullptr;
    const auto it = elements->find(index);
    return it == elements->end() ? nullptr : it->second;
}

Control* ControlCollection::findDisplayName(const QString& displayName) const
{
    // "Name(Index)" names an element, with the index as displayName writes it.
    if (displayName.endsWith(QLatin1Char(')'))) {
        // For "Item(3)" open is 4 and the digits are mid(5, 1), "3". An index written "03" does
        // not come back the same from QString::number, so the whole text is then looked up as a
        // plain name; open > 0 rules out a bare "(3)".
        const qsizetype open = displayName.lastIndexOf(QLatin1Char('('));
        bool ok = false;
        const QString digits = open > 0 ? displayName.mid(open + 1, displayName.size() - open - 2) : QString();
        const int32_t index = digits.toInt(&ok);
        if (ok && index >= 0 && QString::number(index) == digits)
            return find(displayName.left(open), index);
    }
    return find(displayName, -1);
}

Control* ControlCollection::lowestElement(const QString& name) const
{
    const Elements* elements = elementsOf(name);
    if (!elements)
        return nullptr;
    // Starting at 0 steps over the -1 entry of a control outside an array.
    const auto it = elements->lower_bound(0);
    return it == elements->end() ? nullptr : it->second;
}

int32_t ControlCollection::highestIndex(const QString& name) const
{
    const Elements* elements = elementsOf(name);
    return elements && !elements->empty() ? std::max(elements->rbegin()->first, int32_t(-1)) : -1;
}

uint64_t ControlCollection::nextStamp()
{
    // One counter serves every collection, so no two changes share a stamp, even across
    // collections.
    static std::atomic<uint64_t> last{0};
    return ++last;
}

void ControlCollection::forget(const Control* control)
{
    m_stamp = nextStamp();
    const auto it = m_byName.find(control->Name().toCaseFolded());
    if (it == m_byName.end())
        return;
    // A control whose name and index were already in use got no entry of its own, so the pointer
    // is compared to keep its removal from erasing the first one's.
    const auto element = it->second.find(control->Index());
    if (element != it->second.end() && element->second == control)
        it->second.erase(element);
    if (it->second.empty())
        m_byName.erase(it);
}

Control* ControlCollection::add(std::unique_ptr<Control> control)
{
    if (!control)
        return nullptr;
    m_stamp = nextStamp();
    // A name in use keeps its first control.
    m_byName[control->Name().toCaseFolded()].emplace(control->Index(), control.get());
    // Comes after the index entry, because control is null once it has been moved into the vector.
    m_controls.push_back(std::move(control));
    return m_controls.back().get();
}

std::unique_ptr<Control> ControlCollection::takeFromOrder(Control* control)
{
    auto it = std::find_if(m_controls.begin(), m_controls.end(), [control](const auto& c) { return c.get() == control; });
    if (it == m_controls.end())
        return nullptr;
    std::unique_ptr<Control> taken = std::move(*it);
    m_controls.erase(it);
    return taken;
}

std::unique_ptr<Control> ControlCollection::take(Control* control)
{
    std::unique_ptr<Control> taken = takeFromOrder(control);
    if (taken)
        forget(taken.get());
    return taken;
}

// The object and its name stay the same, so the name index and the stamp are left alone and
// lookups kept under the stamp still hold.
void ControlCollection::moveInZOrder(Control* control, bool toFront)
{
    std::unique_ptr<Control> held = takeFromOrder(control);
    if (!held)
        return;
    if (toFront)
        m_controls.push_back(std::move(held));
    else
        m_controls.insert(m_controls.begin(), std::move(held));
}

bool ControlCollection::unload(Control* control)
{
    if (!contains(control))
        return false;
    control->setVisible(false);
    control->detach();
    // Lookups stop finding the control here, while the object lives on until the posted task
    // resets it. The shared_ptr makes the lambda copyable, which one holding the unique_ptr itself
    // would not be.
    auto doomed = std::make_shared<std::unique_ptr<Control>>(take(control));
    PostTask([doomed] { doomed->reset(); });
    return true;
}

void ControlCollection::paintWindowless(const Control* container, paint::Dc dc) const
{
    // Over a copy: drawing that changes the collection cannot break the walk.
    for (Control* c : all())
        if (c->Container() == container && !c->hWnd() && c->Visible())
            c->paintWindowless(dc);
}

Control* ControlCollection::windowlessAt(const Control* container, int x, int y) const
{
    // Top first. A windowless user control answers the hit test: the first
    // full hit (3) takes the point, else the highest answer above 0.
    Control* best = nullptr;
    int16_t bestAnswer = 0;
    for (Control* c : topFirst()) {
        if (c->Container() != container || !c->hitTest(x, y))
            continue;
        auto* wuc = dynamic_cast<WindowlessUserControl*>(c);
        // An ordinary windowless control ends the search: it gets the point unless a user control
        // above it has answered more than 0.
        if (!wuc)
            return best ? best : c;
        if (!wuc->isEffectivelyEnabled())
            continue; // a disabled one is not asked and takes nothing
        const int16_t answer = wuc->askHitTest(x, y, 3);
        if (answer >= 3) {
            best = c;
            break;
        }
        // Only a higher answer displaces an earlier one, so of equals the upper control wins:
        // answers 1, 2, 2 from the top down pick the second control.
        if (answer > bestAnswer) {
            best = c;
            bestAnswer = answer;
        }
    }
    // Only the control that took the point has the mouse now.
    for (Control* c : all())
        if (auto* wuc = dynamic_cast<WindowlessUserControl*>(c); wuc && c->Container() == container)
            wuc->setHasMouse(c == best);
    return best;
}

// Has to run before windowlessAt, which can clear the mouse flag without sending the 0; a control
// whose flag is already off is passed over here.
void ControlCollection::windowlessLeave(const Control* container, int x, int y) const
{
    for (Control* c : topFirst()) {
        auto* wuc = dynamic_cast<WindowlessUserControl*>(c);
        if (!wuc || c->Container() != container || !wuc->hasMouse() || c->hitTest(x, y))
            continue;
        wuc->setHasMouse(false);
        wuc->askHitTest(x, y, 0);
    }
}

std::vector<Control*> ControlCollection::topFirst() const
{
    std::vector<Control*> out = all();
    std::reverse(out.begin(), out.end());
    return out;
}

void ControlCollection::arrangeDocked(const Control* container, int32_t widthTwips, int32_t heightTwips) const
{
    // The free rectangle, shrunk by each docked control. In 6000 by 4000, a Top control 500 high
    // in front gets (0, 0, 6000, 500); a Left one 1000 wide behind it gets (0, 500, 1000, 3500).
    int32_t left = 0, top = 0, right = widthTwips, bottom = heightTwips;
    // Front to back: the control in front takes the edge, so one brought to
    // the front and docked (a form's caption bar) sits outside the others.
    const std::vector<Control*> controls = all();
    for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
        Control* c = *it;
        if (c->Container() != container || !c->Visible())
            continue;
        switch (c->Align()) {
        case AlignMode::Top:
            c->Move(left, top, right - left, c->Height());
            top += c->Height();
            break;
        case AlignMode::Bottom:
            c->Move(left, bottom - c->Height(), right - left, c->Height());
            bottom -= c->Height();
            break;
        case AlignMode::Left:
            c->Move(left, top, c->Width(), bottom - top);
            left += c->Width();
            break;
        case AlignMode::Right:
            c->Move(right - c->Width(), top, c->Width(), bottom - top);
            right -= c->Width();
            break;
        case AlignMode::None:
            break;
        }
    }
}

std::vector<std::unique_ptr<Control>> ControlCollection::detachAll()
{
    // The vector and the name index stay filled until the last detach has run, so a control can
    // still look up its siblings during its own.
    for (auto it = m_controls.rbegin(); it != m_controls.rend(); ++it)
        (*it)->detach();
    std::vector<std::unique_ptr<Control>> out = std::move(m_controls);
    m_controls.clear();
    m_byName.clear();
    m_stamp = nextStamp();
    return out;
}

} // namespace plat::forms
