/*
 * Holds what controls with and without a window share: placement, docking, inherited state, focus
 * and caption prefixes. site() ties a control to its form, container and hosting user control, and
 * later calls follow those links; where a host is set, it supplies the siblings and ambient font
 * instead of the form. Controls without a window are painted and hit-tested through their
 * container's window, so changes to them invalidate a rectangle there. Docked controls pass their
 * changes on to the form's or host's arrangeDocked.
 */
#include "platform/forms/Control.h"

#include "platform/forms/Form.h"
#include "platform/forms/UserControl.h"
#include "platform/forms/Units.h"
#include "platform/win/Input.h"
#include "platform/win/Painting.h"
#include "platform/win/Window.h"

namespace plat::forms {

QString Control::displayName() const
{
    // A negative index means no array element; otherwise the result looks like Name(2).
    if (m_index < 0)
        return m_name;
    return QStringLiteral("%1(%2)").arg(m_name).arg(m_index);
}

void Control::site(Form* form, const QString& className, const QString& name, int32_t index, Control* container,
                   UserControl* host)
{
    // Only stores the links. Neither the form's nor the host's collection is changed here, so
    // membership is the caller's job.
    m_form = form;
    m_className = className;
    m_name = name;
    m_index = index;
    m_container = container;
    m_host = host;
}

ControlCollection* Control::siblings() const
{
    if (m_host)
        return m_host->constituents();
    return m_form ? &m_form->collection() : nullptr;
}

FontRef Control::ambientFont() const
{
    if (m_host)
        return m_host->Font();
    return m_form ? m_form->Font() : FontRef();
}

void Control::paintWindowlessChildren(paint::Dc dc)
{
    // A user control's own constituents are painted first, so controls placed inside it by its
    // host appear on top.
    if (ControlCollection* own = constituents())
        own->paintWindowless(this, dc);
    if (ControlCollection* mine = siblings())
        mine->paintWindowless(this, dc);
}

Control* Control::windowlessChildAt(int x, int y) const
{
    // Both collections are told the position before either is searched, because the search returns
    // at its first hit. It looks in the reverse of the painting order, so the control seen on top
    // is found first.
    if (ControlCollection* mine = siblings())
        mine->windowlessLeave(this, x, y);
    if (ControlCollection* own = constituents())
        own->windowlessLeave(this, x, y);
    if (ControlCollection* mine = siblings())
        if (Control* child = mine->windowlessAt(this, x, y))
            return child;
    if (ControlCollection* own = constituents())
        return own->windowlessAt(this, x, y);
    return nullptr;
}

void Control::Move(int32_t left, int32_t top, int32_t width, int32_t height)
{
    // Taken before the fields change; the old area could not be worked out afterwards.
    const paint::Box before = pixelBox();
    m_left = left;
    m_top = top;
    m_width = width < 0 ? 0 : width;
    m_height = height < 0 ? 0 : height;
    // A docked control does not settle its own place: the new size is reported, then the host or
    // form lays out its docked controls again. While an arrangement is running, isArranging sends
    // the call down the plain path, so a Move made by the arrangement does not start another.
    if (m_align != AlignMode::None && m_host && m_container == m_host && !m_host->isArranging()) {
        geometryChanged();
        m_host->arrangeDocked();
        return;
    }
    if (m_align != AlignMode::None && m_form && !m_host && !m_form->isArranging()) {
        geometryChanged();
        m_form->arrangeDocked();
        return;
    }
    if (!hWnd()) {
        // Windowless: repaint where it was and where it is.
        const uint64_t window = containerWindow();
        RECT r{before.left, before.top, before.right, before.bottom};
        InvalidateRect(window, &r, true);
        invalidateInContainer();
    }
    geometryChanged();
}

void Control::setToolTipText(const QString& text)
{
    if (text == m_toolTipText)
        return;
    m_toolTipText = text;
    if (m_form && hWnd())
        m_form->toolTipTextChanged(this);
}

void Control::setTabIndex(int32_t index)
{
    // Once the form is loaded it assigns the index itself, since other controls have theirs too;
    // before that the value is stored as given.
    if (m_form && m_form->isLoaded())
        m_form->assignTabIndex(this, index);
    else
        m_tabIndex = index;
}

void Control::setAlign(AlignMode align)
{
    // No early return for an unchanged value: ZOrder calls this with the current alignment to
    // force a new arrangement.
    m_align = align;
    if (m_host)
        m_host->arrangeDocked();
    else if (m_form)
        m_form->arrangeDocked();
}

void Control::ZOrder(int position)
{
    // Position 0 brings to the front, anything else sends to the back. The window and the
    // collection each keep an order, and both must change together.
    if (hWnd())
        SetWindowPos(hWnd(), position == 0 ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (ControlCollection* mine = siblings())
        mine->moveInZOrder(this, position == 0);
    // The order decides which docked control takes the edge.
    if (m_align != AlignMode::None)
        setAlign(m_align);
    invalidateInContainer();
}

void Control::setDefault(bool value)
{
    m_default = value;
    // Inside a user control the flag is only stored; the form's other buttons are left alone.
    if (!m_form || m_host)
        return;
    // At most one control of the form stays default. The others' fields are cleared directly, so
    // the form updates the look once at the end.
    if (value)
        for (Control* other : m_form->collection().all())
            if (other != this)
                other->m_default = false;
    m_form->updateDisplayAsDefault();
}

void Control::setVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    // Invalidates the area whether the control is now shown or hidden, so what lies behind it is
    // redrawn after hiding.
    invalidateInContainer();
    visibilityChanged();
    // A docked control takes or gives back its strip of the form.
    if (m_align != AlignMode::None && m_form && !m_host)
        m_form->arrangeDocked();
}

void Control::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    invalidateInContainer();
    enabledChanged();
}

bool Control::adopted() const
{
    const HWND h = hWnd();
    // True when the window's actual parent is not the window of its container, as after a
    // SetParent elsewhere.
    return h && IsWindow(h) && GetParent(h) != containerWindow();
}

namespace {

// Every child window from `window` up to its top-level window has the style
// bit set (`wanted` true) or clear (false).
bool childChainHas(HWND window, DWORD bit, bool wanted)
{
    for (HWND w = window; w; w = GetParent(w)) {
        const auto style = static_cast<DWORD>(GetWindowLongPtr(w, GWL_STYLE));
        // The walk ends at the first window without WS_CHILD, so the top-level window's own
        // visible or disabled bit is not considered.
        if (!(style & WS_CHILD))
            break;
        if (((style & bit) != 0) != wanted)
            return false;
    }
    return true;
}

} // namespace

// A window another window adopted follows its new parents, not its container.
bool Control::isEffectivelyVisible() const
{
    if (adopted())
        return m_visible && childChainHas(GetParent(hWnd()), WS_VISIBLE, true);
    // One hidden container hides everything in it, though the inner controls keep their own flag
    // and reappear with it.
    for (const Control* c = this; c; c = c->m_container)
        if (!c->m_visible)
            return false;
    return true;
}

bool Control::isEffectivelyEnabled() const
{
    if (adopted())
        return m_enabled && childChainHas(GetParent(hWnd()), WS_DISABLED, false);
    for (const Control* c = this; c; c = c->m_container)
        if (!c->m_enabled)
            return false;
    return true;
}

uint64_t Control::containerWindow() const
{
    // A container without a window gives 0; the form's window is not used in its place.
    if (m_container)
        return m_container->hWnd();
    return m_form ? m_form->hWnd() : 0;
}

paint::Box Control::pixelBox() const
{
    const int x = twipsToPixels(m_left);
    const int y = twipsToPixels(m_top);
    // The size is converted by itself, not from the far edge, so rounding cannot change the pixel
    // size when the control moves.
    return {x, y, x + twipsToPixels(m_width), y + twipsToPixels(m_height)};
}

bool Control::hitTest(int x, int y) const
{
    // Controls with a window get their mouse messages directly and never match here.
    if (hWnd() || !isEffectivelyVisible())
        return false;
    const paint::Box b = pixelBox();
    // Right and bottom are exclusive: a box from 10 to 20 contains 10 but not 20, so neighbours
    // never share a pixel.
    return x >= b.left && x < b.right && y >= b.top && y < b.bottom;
}

void Control::mouseEvent(unsigned message, int16_t button, int16_t shift, int x, int y)
{
    (void)message;
    (void)button;
    (void)shift;
    (void)x;
    (void)y;
}

bool Control::SetFocus()
{
    if (!hWnd() || !canFocus() || !isEffectivelyVisible() || !isEffectivelyEnabled())
        return false;
    plat::SetFocus(hWnd());
    // Checked afterwards because a focus handler may already have moved the focus on.
    return GetFocus() == hWnd();
}

void Control::invalidateInContainer() const
{
    const uint64_t window = containerWindow();
    if (!window)
        return;
    const paint::Box b = pixelBox();
    RECT r{b.left, b.top, b.right, b.bottom};
    InvalidateRect(window, &r, true);
}

QChar accessKeyOf(const QString& caption)
{
    // For "Save && E&xit" the doubled ampersand is skipped as a pair and the result is x, in lower
    // case. A lone ampersand at the end marks nothing.
    for (int i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&'))
            continue;
        if (caption[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return caption[i + 1].toLower();
    }
    return {};
}

QString captionWithoutPrefix(const QString& caption)
{
    QString out;
    out.reserve(caption.size());
    for (int i = 0; i < caption.size(); ++i) {
        // Drops the marker and keeps the character after it, so "Save && E&xit" becomes "Save &
        // Exit". An ampersand at the very end stays.
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size()) {
            ++i;
        }
        out += caption[i];
    }
    return out;
}

} // namespace plat::forms
