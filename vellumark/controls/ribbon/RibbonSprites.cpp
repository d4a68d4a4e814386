/*
 * Keeps, for each sprite name, a list of elements that pair a constituent control with the exact
 * position the layout asked for. bind must run first, since it fills element 0 and remembers the
 * owner that create and destroy load and unload through. Every access by sprite and number then
 * passes through element, so a number without a control is skipped by the setters and reads as
 * zero or false. The setters meet in place, which moves the control to whole twips, and the
 * getters give back the unrounded value while the control still stands there.
 */
#include "vellumark/controls/ribbon/RibbonSprites.h"

#include <algorithm>
#include <cmath>

namespace vellumark {

using plat::forms::Control;

namespace {

// The order must follow the Sprite enum, because spriteName indexes this table by enum value. The
// assertion below catches a missing or extra name, but not two names swapped.
const char* const Names[] = {
    "Button_left", "Button_center", "Button_right", "Button_left_over", "Button_center_over", "Button_right_over",
    "Button_Icon", "Button_Caption", "Glip_on", "Glip_off", "ButMouse",
    "Cat_Left_off", "Cat_Center_off", "Cat_Right_off", "Cat_Left_on", "Cat_Center_on", "Cat_Right_on",
    "Cat_Caption", "CatMouse", "Cat_Dlg", "Cat_Dlg_on", "Cat_Dlg_over", "Cat_Dlg_down",
    "Tab_left", "Tab_center", "Tab_right", "Tab_left_over", "Tab_center_over", "Tab_right_over", "Tab_caption", "TabMouse",
    "TabButon", "TabButonOn", "TabButonOver", "TabButon_Icon", "ButTabMouse",
    "BarraLeft", "BarraCenter", "BarraRight",
};
static_assert(sizeof(Names) / sizeof(Names[0]) == static_cast<size_t>(Sprite::Count));

bool isSingle(Sprite p) { return p == Sprite::BarraLeft || p == Sprite::BarraCenter || p == Sprite::BarraRight; }

// Whole twips, a half to the even neighbour.
int32_t wholeTwips(float v) { return static_cast<int32_t>(std::nearbyint(v)); }

} // namespace

QString spriteName(Sprite sprite) { return QString::fromLatin1(Names[static_cast<size_t>(sprite)]); }

void RibbonSprites::bind(plat::forms::UserControl& owner)
{
    m_owner = &owner;
    for (size_t i = 0; i < m_arrays.size(); ++i) {
        const auto p = static_cast<Sprite>(i);
        m_arrays[i].clear();
        // Index -1 asks for a control outside any array. A name the owner lacks leaves its list
        // empty, so highest gives -1 and create refuses that sprite.
        if (Control* c = owner.control(spriteName(p), isSingle(p) ? -1 : 0))
            m_arrays[i].push_back(Element{c, {}, {}, {}, {}});
    }
}

RibbonSprites::Element* RibbonSprites::element(Sprite p, int k)
{
    auto& a = m_arrays[index(p)];
    // An element may exist without a control, as a gap between loaded numbers, so both the range
    // and the pointer are tested.
    return k >= 0 && k < static_cast<int>(a.size()) && a[static_cast<size_t>(k)].control ? &a[static_cast<size_t>(k)] : nullptr;
}

const RibbonSprites::Element* RibbonSprites::element(Sprite p, int k) const
{
    const auto& a = m_arrays[index(p)];
    return k >= 0 && k < static_cast<int>(a.size()) && a[static_cast<size_t>(k)].control ? &a[static_cast<size_t>(k)] : nullptr;
}

Control* RibbonSprites::at(Sprite p, int k) const
{
    const Element* e = element(p, k);
    return e ? e->control : nullptr;
}

bool RibbonSprites::create(Sprite p, int k)
{
    if (!m_owner || k < 1 || isSingle(p) || element(p, k) || !element(p, 0))
        return false;
    Control* c = m_owner->LoadElement(spriteName(p), k);
    if (!c)
        return false;
    ++m_loads;
    auto& a = m_arrays[index(p)];
    // Resizing comes before the references below are taken, because it can move the storage.
    // Creating element 3 when only the template exists gives size 4, with 1 and 2 as gaps.
    if (static_cast<int>(a.size()) <= k)
        a.resize(static_cast<size_t>(k) + 1);
    Element& e = a[static_cast<size_t>(k)];
    e = a[0]; // the template's exact place and size
    e.control = c;
    // Called once the element is stored, so the callback can already reach it through at.
    if (created)
        created(p, k, c);
    return true;
}

void RibbonSprites::destroy(Sprite p, int k)
{
    // Element 0 is refused here, since create needs it as the template.
    Element* e = k >= 1 ? element(p, k) : nullptr;
    if (!e || !m_owner)
        return;
    // Cleared before the unload, so a lookup made while the control goes away finds nothing.
    e->control = nullptr;
    m_owner->UnloadElement(spriteName(p), k);
    ++m_loads;
    auto& a = m_arrays[index(p)];
    // Gaps at the end go too: with elements 0 to 3, destroying 2 keeps size 4, and destroying 3
    // then shrinks it to 2.
    while (a.size() > 1 && !a.back().control)
        a.pop_back();
}

void RibbonSprites::destroyAbove(Sprite p)
{
    for (int k = highest(p); k >= 1; --k)
        destroy(p, k);
}

float RibbonSprites::left(Sprite p, int k) const
{
    const Element* e = element(p, k);
    return e ? e->l.read(e->control->Left()) : 0.0f;
}

float RibbonSprites::top(Sprite p, int k) const
{
    const Element* e = element(p, k);
    return e ? e->t.read(e->control->Top()) : 0.0f;
}

float RibbonSprites::width(Sprite p, int k) const
{
    const Element* e = element(p, k);
    return e ? e->w.read(e->control->Width()) : 0.0f;
}

float RibbonSprites::height(Sprite p, int k) const
{
    const Element* e = element(p, k);
    return e ? e->h.read(e->control->Height()) : 0.0f;
}

void RibbonSprites::place(Element& e, Axis Element::*axis, float v)
{
    Control& c = *e.control;
    Axis& a = e.*axis;
    a.value = v;
    // After setLeft with 100.25 the control stands at 100 and left returns 100.25, until the
    // control reports something other than 100.
    a.placed = wholeTwips(v);
    a.set = true;
    if (axis == &Element::l)
        c.Move(a.placed, c.Top(), c.Width(), c.Height());
    else if (axis == &Element::t)
        c.Move(c.Left(), a.placed, c.Width(), c.Height());
    else if (axis == &Element::w)
        c.Move(c.Left(), c.Top(), std::max(a.placed, 0), c.Height());
    else
        c.Move(c.Left(), c.Top(), c.Width(), std::max(a.placed, 0));
}

void RibbonSprites::setLeft(Sprite p, int k, float v)
{
    if (Element* e = element(p, k))
        place(*e, &Element::l, v);
}

void RibbonSprites::setTop(Sprite p, int k, float v)
{
    if (Element* e = element(p, k))
        place(*e, &Element::t, v);
}

void RibbonSprites::setWidth(Sprite p, int k, float v)
{
    if (Element* e = element(p, k))
        place(*e, &Element::w, v);
}

void RibbonSprites::setHeight(Sprite p, int k, float v)
{
    if (Element* e = element(p, k))
        place(*e, &Element::h, v);
}

bool RibbonSprites::visible(Sprite p, int k) const
{
    const Element* e = element(p, k);
    return e && e->control->Visible();
}

void RibbonSprites::show(Sprite p, int k, bool on)
{
    if (Element* e = element(p, k))
        if (e->control->Visible() != on)
            e->control->setVisible(on);
}

void RibbonSprites::raise(Sprite p, int k)
{
    if (Element* e = element(p, k))
        e->control->ZOrder(0);
}

} // namespace vellumark
