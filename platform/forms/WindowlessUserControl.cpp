/*
 * Runs the life, painting and input of a control drawn inside its container's window, rebasing
 * container pixels to control pixels before it raises the UserControl_ handlers. Initialization
 * comes first, then the properties, which unlock Resize; termination shuts the handler paths and
 * expires the life token. A handler may end the object, so painting and the mouse release test a
 * weak copy of that token before they go on. The free functions at the end route file drags and
 * drops from a container window to the control under the point, with the last drag target held in
 * one global record.
 */
#include "platform/forms/WindowlessUserControl.h"

#include "platform/forms/ControlCollection.h"
#include "platform/forms/Form.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Units.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"

namespace plat::forms {

WindowlessUserControl::WindowlessUserControl() = default;

AmbientProperties WindowlessUserControl::Ambient() const
{
    return ambientOf(*this);
}

void WindowlessUserControl::attach()
{
    if (!m_initialized) {
        // Set before the handler runs, so a repeated or nested attach() does not raise Initialize
        // again.
        m_initialized = true;
        UserControl_Initialize();
    }
    // A drop mode set before there was a container window could not register that window, so it is
    // done here.
    if (m_oleDropMode == 1 && containerWindow())
        DragAcceptFiles(containerWindow(), true);
}

void WindowlessUserControl::detach()
{
    if (!m_initialized || m_terminated)
        return;
    // Hide has to be raised before m_terminated is set, because setShown() returns at once
    // afterwards.
    setShown(false);
    m_terminated = true;
    UserControl_Terminate();
    // Whatever waits on this object (timer closures, a pumping handler) sees it gone.
    m_life.reset();
}

void WindowlessUserControl::InitProperties()
{
    UserControl_InitProperties();
    // Set after the handler, so size changes made inside it raise no Resize; the geometryChanged()
    // call that follows raises the first one.
    m_propertiesSet = true;
    geometryChanged();
}

void WindowlessUserControl::ReadProperties(const PropertyBag& bag)
{
    UserControl_ReadProperties(bag);
    m_propertiesSet = true;
    geometryChanged();
}

void WindowlessUserControl::geometryChanged()
{
    const paint::Box b = pixelBox();
    // The last size starts at -1 by -1, so even a 0 by 0 box counts as a change the first time.
    // Moving a 40 by 20 control without resizing it raises nothing.
    if (!m_propertiesSet || m_terminated || (b.width() == m_lastWidth && b.height() == m_lastHeight))
        return;
    // Stored before the handler, so a nested call with the same size stops at the test above
    // instead of recursing.
    m_lastWidth = b.width();
    m_lastHeight = b.height();
    UserControl_Resize();
}

void WindowlessUserControl::setShown(bool shown)
{
    // Show and Hide mark changes of state only. As m_shown starts false, a control that was never
    // shown gets no Hide.
    if (shown == m_shown || m_terminated)
        return;
    m_shown = shown;
    if (shown)
        UserControl_Show();
    else
        UserControl_Hide();
}

void WindowlessUserControl::formShown(bool shown)
{
    setShown(shown && isEffectivelyVisible());
}

void WindowlessUserControl::visibilityChanged()
{
    // Inside a host the form's own Visible is not asked here; without a host, a missing parent
    // counts as hidden.
    const bool formVisible = Host() ? true : (Parent() && Parent()->Visible());
    setShown(Visible() && formVisible && isEffectivelyVisible());
}

void WindowlessUserControl::paintWindowless(paint::Dc dc)
{
    if (m_terminated || !m_initialized)
        return;
    const paint::Box b = pixelBox();
    const int saved = SaveDC(dc);
    // The control draws in its own pixels, clipped to its box.
    IntersectClipRect(dc, b.left, b.top, b.right, b.bottom);
    // Must follow the clipping, which takes container coordinates: with the origin already moved,
    // a left edge of 100 would be offset twice and clip at 200.
    OffsetViewportOrgEx(dc, b.left, b.top, nullptr);
    RECT clip{};
    if (GetClipBox(dc, &clip) != 0 && clip.right > clip.left && clip.bottom > clip.top) {
        // This copy lives on the stack, so it can still be asked after the handler has destroyed
        // the object.
        const std::weak_ptr<void> life = m_life;
        m_paintDc = dc;
        UserControl_Paint();
        if (life.expired())
            return; // ended while painting: nothing of it may be touched
        m_paintDc = 0;
    }
    RestoreDC(dc, saved);
}

void WindowlessUserControl::setOLEDropMode(int16_t mode)
{
    m_oleDropMode = mode;
    // Other modes leave the window accepting files; the mode is checked again when a target is
    // looked up and when files are dropped.
    if (mode == 1 && containerWindow())
        DragAcceptFiles(containerWindow(), true);
}

ScaleMode WindowlessUserControl::containerScaleMode() const
{
    Control* container = Container();
    if (!container)
        return Parent() ? Parent()->surface().scaleMode() : ScaleMode::Twips;
    if (auto* uc = dynamic_cast<UserControl*>(container))
        return uc->scaleMode();
    if (auto* box = dynamic_cast<PictureBox*>(container))
        return box->surface().scaleMode();
    return ScaleMode::Twips;
}

bool WindowlessUserControl::containerHasScaleMode() const
{
    Control* container = Container();
    if (!container)
        return Parent() != nullptr;
    return dynamic_cast<UserControl*>(container) || dynamic_cast<PictureBox*>(container);
}

// Symbolic modes are resolved to fixed ones first. From ContainerPosition to User, in a container
// whose own mode is User, the value is converted from twips to pixels.
float WindowlessUserControl::convert(float value, ScaleMode from, ScaleMode to, bool vertical) const
{
    // The control's own scale is pixels; the container's position scale is its scale mode.
    auto resolve = [this](ScaleMode m) {
        if (m == ScaleMode::User)
            return ScaleMode::Pixels;
        if (m == ScaleMode::ContainerPosition || m == ScaleMode::ContainerSize) {
            const ScaleMode c = containerScaleMode();
            return c == ScaleMode::User ? ScaleMode::Twips : c;
        }
        return m;
    };
    return static_cast<float>(convertScale(value, resolve(from), resolve(to), vertical));
}

int16_t WindowlessUserControl::askHitTest(int containerX, int containerY, int16_t proposed)
{
    if (m_terminated || !m_initialized)
        return 0;
    const paint::Box b = pixelBox();
    // A handler that leaves the result alone thereby answers with the proposed value.
    int16_t result = proposed;
    UserControl_HitTest(static_cast<float>(containerX - b.left), static_cast<float>(containerY - b.top), result);
    return result;
}

void WindowlessUserControl::mouseEvent(unsigned message, int16_t button, int16_t shift, int x, int y)
{
    if (m_terminated || !isEffectivelyEnabled())
        return;
    const paint::Box b = pixelBox();
    // The handlers take references, so they get copies; the click test below keeps using the
    // original button.
    int16_t btn = button;
    int16_t sh = shift;
    float fx = static_cast<float>(x - b.left);
    float fy = static_cast<float>(y - b.top);
    const std::weak_ptr<void> life = m_life;
    switch (message) {
    case WM_MOUSEMOVE:
        m_pointer.applyCursor();
        UserControl_MouseMove(btn, sh, fx, fy);
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        m_pressed = button;
        // Focus is requested before MouseDown is raised, so the handler runs after the change.
        if (m_canGetFocus && Parent())
            Parent()->setWindowlessFocus(this);
        UserControl_MouseDown(btn, sh, fx, fy);
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
        // Decided and cleared before MouseUp, which may end the object. A left press followed by a
        // right release gives no Click, and neither does the left release after it, since the
        // press is already forgotten.
        const bool click = m_pressed == button && button == vbLeftButton;
        m_pressed = 0;
        UserControl_MouseUp(btn, sh, fx, fy);
        if (click && !life.expired())
            UserControl_Click();
        break;
    }
    case WM_LBUTTONDBLCLK:
        // Forgetting the press keeps the release that ends a double click from raising another
        // Click.
        m_pressed = 0;
        UserControl_DblClick();
        break;
    default:
        break;
    }
}

void WindowlessUserControl::keyEvent(uint32_t message, uint64_t wParam, int16_t shift)
{
    if (m_terminated)
        return;
    int16_t sh = shift;
    // Narrowed to a signed 16-bit value: character 0xAC00 (44032) reaches KeyPress as -21504.
    int16_t code = static_cast<int16_t>(wParam);
    if (message == WM_KEYDOWN)
        UserControl_KeyDown(code, sh);
    else if (message == WM_KEYUP)
        UserControl_KeyUp(code, sh);
    else if (message == WM_CHAR)
        UserControl_KeyPress(code);
}

void WindowlessUserControl::dropFiles(const std::shared_ptr<DataObject>& data, int16_t shift, int containerX, int containerY)
{
    if (m_terminated || !data || m_oleDropMode != 1)
        return;
    const paint::Box b = pixelBox();
    DropEventArgs a{shift, static_cast<float>(containerX - b.left), static_cast<float>(containerY - b.top)};
    UserControl_OLEDragDrop(*data, a.Effect, a.Button, a.Shift, a.X, a.Y);
}

int32_t WindowlessUserControl::dragOver(DataObject& data, int16_t shift, int containerX, int containerY, int16_t state)
{
    // One that heard the drag enter hears it leave, whatever its mode now.
    if (m_terminated || (m_oleDropMode != 1 && state != DragStateLeave))
        return 0;
    const paint::Box b = pixelBox();
    DropEventArgs a{shift, static_cast<float>(containerX - b.left), static_cast<float>(containerY - b.top)};
    int16_t st = state;
    UserControl_OLEDragOver(data, a.Effect, a.Button, a.Shift, a.X, a.Y, st);
    return a.Effect;
}

namespace {

// The 0x8000 bit tells that a key is down, as opposed to toggled. Alt is not reported for drags
// and drops.
int16_t dropShift()
{
    int16_t shift = 0;
    if (GetKeyState(VK_SHIFT) & 0x8000)
        shift |= vbShiftMask;
    if (GetKeyState(VK_CONTROL) & 0x8000)
        shift |= vbCtrlMask;
    return shift;
}

// The windowless control under a container point that takes drops, or null.
WindowlessUserControl* dropTargetAt(std::initializer_list<ControlCollection*> collections, const Control* container, POINT at)
{
    // A hit of another control type casts to null and the search goes on to the next collection.
    // Once a user control is found the search ends, so one that is disabled or takes no drops
    // yields null rather than whatever a later collection holds.
    WindowlessUserControl* target = nullptr;
    for (ControlCollection* collection : collections)
        if (collection && !target)
            target = dynamic_cast<WindowlessUserControl*>(collection->windowlessAt(container, at.x, at.y));
    return target && target->OLEDropMode() == 1 && target->isEffectivelyEnabled() ? target : nullptr;
}

// What the drag in progress is over: a container window and the windowless
// control in it (null: the container itself). One drag at a time.
struct DragOverTarget {
    HWND window = 0;
    // Not owned, and may dangle once the control is destroyed: use it only while `life` has not
    // expired.
    WindowlessUserControl* control = nullptr;
    std::weak_ptr<void> life;
};
DragOverTarget g_dragOver;

} // namespace

// Compares the recorded target with the one under the point now, tells the old one it was left,
// then tells the new one it was entered or is still under the drag. Moving from a control to bare
// container sends Leave to the control and Enter to `untaken`.
int32_t dragOverWindowless(std::initializer_list<ControlCollection*> collections, const Control* container, HWND window, HDROP drag,
                           const UntakenDragOver& untaken)
{
    POINT at{};
    const int state = DragQueryState(drag);
    const std::shared_ptr<DataObject> data = DataObject::fromDrop(drag);
    if (state < 0 || !data || !DragQueryPoint(drag, &at))
        return 0;
    const int16_t shift = dropShift();
    auto tell = [&](WindowlessUserControl* control, int16_t st) -> int32_t {
        if (control)
            return control->dragOver(*data, shift, at.x, at.y, st);
        return untaken ? untaken(*data, shift, at.x, at.y, st) : 0;
    };
    // Where the drag was in this window; an entering drag starts afresh.
    const bool wasHere = state != DragStateEnter && g_dragOver.window == window;
    WindowlessUserControl* was = wasHere && !g_dragOver.life.expired() ? g_dragOver.control : nullptr;
    // A null `was` can also mean that the recorded control is gone, so the container case is read
    // from the record itself. A vanished control hears no Leave, and nobody hears it in its place.
    const bool wasContainer = wasHere && !g_dragOver.control;
    WindowlessUserControl* target = state == DragStateLeave ? nullptr : dropTargetAt(collections, container, at);
    const bool same = state != DragStateLeave && (target ? was == target : wasContainer);
    if (!same && (was || wasContainer))
        tell(was, DragStateLeave);
    if (state == DragStateLeave) {
        g_dragOver = {};
        return 0;
    }
    // Recorded before the handler is called, as the handler may destroy the target; the token then
    // shows that at the next message.
    g_dragOver = {window, target, target ? target->lifeToken() : std::weak_ptr<void>()};
    return tell(target, same ? DragStateOver : DragStateEnter);
}

bool dropOnWindowless(std::initializer_list<ControlCollection*> collections, const Control* container, HDROP drop,
                      const UntakenDrop& untaken)
{
    g_dragOver = {}; // the drop ends the drag
    POINT at{};
    const std::shared_ptr<DataObject> data = DataObject::fromDrop(drop);
    const bool located = DragQueryPoint(drop, &at);
    // Releases the drop handle, so the data and the point are read before it; standing ahead of
    // the early return, it runs on failure too.
    DragFinish(drop);
    if (!data || !located)
        return false;
    const int16_t shift = dropShift();
    WindowlessUserControl* target = dropTargetAt(collections, container, at);
    if (!target) {
        if (untaken)
            untaken(*data, shift, at.x, at.y);
        return false;
    }
    target->dropFiles(data, shift, at.x, at.y);
    return true;
}

} // namespace plat::forms
