#pragma once
// The controls of one form, or the constituents of one user control: owned
// here in z-order (bottom first), each named uniquely within its collection
// by name and index (compared without regard to case; the owner checks a
// name is free before it adds). Lookups by name and index go through an
// index kept beside the z-order, so loading and finding the elements of a
// large control array does not walk the collection. The collection neither
// sites nor creates controls; its owner does, and a control's name and
// index stay as sited while it is here.

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include <QHashFunctions>
#include <QString>

#include "platform/forms/Control.h"

namespace plat::forms {

class ControlCollection {
public:
    ControlCollection() = default;
    ControlCollection(const ControlCollection&) = delete;
    ControlCollection& operator=(const ControlCollection&) = delete;

    // Bottom of the z-order first.
    std::vector<Control*> all() const;
    bool empty() const { return m_controls.empty(); }
    int count() const { return static_cast<int>(m_controls.size()); }
    bool contains(const Control* control) const;
    // By name, or name and index for an element of a control array; null if none.
    Control* find(const QString& name, int32_t index = -1) const;
    // By "Name" or "Name(Index)" (Control::displayName); null if none.
    Control* findDisplayName(const QString& displayName) const;
    // The element of the control array `name` with the lowest index; null if none.
    Control* lowestElement(const QString& name) const;
    // The highest index among the elements of the control array `name`; -1 when it has none.
    int32_t highestIndex(const QString& name) const;
    // Changes whenever a control comes or goes, and differs between
    // collections: a lookup kept under it holds while it stays the same.
    uint64_t stamp() const { return m_stamp; }

    // Takes the control on top of the others.
    Control* add(std::unique_ptr<Control> control);
    // Hands the control back (null when it is not here).
    std::unique_ptr<Control> take(Control* control);
    void moveInZOrder(Control* control, bool toFront);
    // Hides and detaches the control and frees it once the loop is back at
    // the top (its own handler may be running). False when it is not here.
    bool unload(Control* control);

    // The visible windowless controls whose container is `container`, drawn
    // bottom first; the topmost one under a point of the container.
    void paintWindowless(const Control* container, paint::Dc dc) const;
    // Windowless user controls are asked (HitTest) and take the point by their answer.
    Control* windowlessAt(const Control* container, int x, int y) const;
    // Before a point is routed: a windowless user control that had the mouse
    // and whose box no longer holds the point hears HitTest with 0.
    void windowlessLeave(const Control* container, int x, int y) const;

    // Places the visible docked controls (Align) whose container is
    // `container` along the edges of its client area (twips), front to back:
    // the front-most takes the edge, each next one docks inside the ones
    // before it.
    void arrangeDocked(const Control* container, int32_t widthTwips, int32_t heightTwips) const;

    // Detaches every control, top first, and hands the objects over: a
    // control's own handler may still be running, so the caller frees them
    // once that is safe.
    std::vector<std::unique_ptr<Control>> detachAll();

private:
    // A copy, top of the z-order first: handlers may change the collection.
    std::vector<Control*> topFirst() const;

    // The elements of one name (case-folded) by index; -1 for a control outside an array.
    using Elements = std::map<int32_t, Control*>;
    const Elements* elementsOf(const QString& name) const;
    void forget(const Control* control);
    // Out of the z-order only; the name index keeps it.
    std::unique_ptr<Control> takeFromOrder(Control* control);

    std::vector<std::unique_ptr<Control>> m_controls;
    std::unordered_map<QString, Elements> m_byName;
    uint64_t m_stamp = nextStamp();
    static uint64_t nextStamp();
};

} // namespace plat::forms
