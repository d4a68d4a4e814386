/*
 * Turns the window layer's calls (attaching, messages, resizing, painting, input) into the
 * UserControl_ handlers that a derived control overrides. Attaching raises Initialize once;
 * InitProperties or ReadProperties then releases Resize, which is held back until the properties
 * are in place. Constituents sit in a collection of their own, and the ways of adding one all end
 * in addConstituent, which needs a window. Colours and font live in the drawing surface, and
 * changes to them are passed on to the constituents. Handlers take their arguments by reference,
 * so they work on copies, read back only where a change counts.
 */
#include "platform/forms/UserControl.h"

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/forms/ControlLoader.h"
#include "platform/forms/DataObject.h"
#include "platform/forms/Form.h"
#include "platform/forms/FormFile.h"
#include "platform/forms/Units.h"
#include "platform/runtime/FastPaths.h"
#include "platform/forms/Screen.h"
#include "platform/forms/TextDrag.h"
#include "platform/win/DropFiles.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Painting.h"
#include "platform/win/Window.h"

namespace plat::forms {

UserControl::UserControl() = default;

UserControl::~UserControl() = default;

AmbientProperties ambientOf(const Control& control)
{
    AmbientProperties a;
    a.DisplayName = control.displayName();
    // Only a control placed directly on a form asks the form which button shows as default; a
    // constituent, or a control without a form, falls back on its own Default.
    a.DisplayAsDefault = control.Parent() && !control.Host() ? control.Parent()->displaysAsDefault(&control) : control.Default();
    // The host is tested before the form because a constituent may have both, and its host's look
    // must win. UserMode climbs through host->Ambient(), so nested constituents end up with the
    // value of the outermost control's form.
    if (const UserControl* host = control.Host()) {
        a.UserMode = host->Ambient().UserMode;
        a.Font = host->Font();
        a.BackColor = host->BackColor();
        a.ForeColor = host->ForeColor();
    } else if (Form* f = control.Parent()) {
        a.UserMode = !f->designMode();
        a.Font = f->Font();
        a.BackColor = f->BackColor();
        a.ForeColor = f->surface().ForeColor();
    } else {
        a.Font = StdFont::create();
    }
    return a;
}

AmbientProperties UserControl::Ambient() const
{
    return ambientOf(*this);
}

void UserControl::attach()
{
    // The base class goes first: the surface and the drop registration below need the window
    // handle.
    WindowedControl::attach();
    m_surface.setWindow(hWnd());
    m_surface.setFont(Ambient().Font);
    if (m_oleDropMode == 1)
        DragAcceptFiles(hWnd(), true);
    // Initialize runs once in the object's life, even if the control is attached again. It comes
    // after the surface has its window and font, so the handler can already draw, measure and add
    // constituents.
    if (!m_initialized) {
        m_initialized = true;
        UserControl_Initialize();
    }
}

void UserControl::detach()
{
    // Hide (if the control was shown) and then Terminate run while the window and the constituents
    // still exist, so both handlers can use them. A control without a window gets neither.
    if (hWnd()) {
        setShown(false);
        UserControl_Terminate();
    }
    // These are plain pointers into the collection, so they are dropped before the collection
    // gives up its controls. The ended constituents are then kept until this object is destroyed,
    // as a handler further up the call stack may belong to one of them.
    m_runtimeElements.clear();
    for (auto& ended : m_constituents->detachAll())
        m_endedConstituents.push_back(std::move(ended));
    WindowedControl::detach();
}

// ---- Constituents ----

Control* UserControl::addConstituent(const ControlDefinition& d, Control* container, bool restore)
{
    // A constituent needs this control's window to be sited in, and its name and index together
    // must be unused among the constituents.
    if (!hWnd() || d.name.isEmpty() || m_constituents->find(d.name, d.index))
        return nullptr;
    const ControlRegistry& registry = Parent() ? Parent()->registry() : ControlRegistry::global();
    // A null container means this control itself; the last argument makes this control the host,
    // from which ambientOf takes the constituent's ambient properties.
    Control* sited = siteInto(*m_constituents, registry.create(d.className), d, Parent(), container ? container : this, this);
    if (!sited)
        return nullptr;
    if (restore)
        sited->ReadProperties(d.properties);
    else
        sited->InitProperties();
    return sited;
}

Control* UserControl::ControlsAdd(const QString& className, const QString& name, Control* container)
{
    if (container && !m_constituents->contains(container))
        return nullptr;
    ControlDefinition d;
    d.className = className;
    d.name = name;
    // The stored False differs from the default True, so siting finds it and the new control
    // starts hidden.
    d.extender.WriteProperty(QStringLiteral("Visible"), false, true);
    return addConstituent(d, container, false);
}

Control* UserControl::ControlsAdd(const ControlDefinition& definition)
{
    Control* container = nullptr;
    if (!definition.container.isEmpty()) {
        // The container is looked up among the constituents already placed, so a definition must
        // come after that of its container.
        container = m_constituents->findDisplayName(definition.container);
        if (!container)
            return nullptr;
    }
    return addConstituent(definition, container, true);
}

bool UserControl::ControlsRemove(const QString& name, int32_t index)
{
    Control* target = m_constituents->find(name, index);
    // The pointer leaves the run-time list before the control is unloaded, so that the list never
    // holds an ended control. An unknown name gives null, which the list does not contain.
    m_runtimeElements.erase(std::remove(m_runtimeElements.begin(), m_runtimeElements.end(), target), m_runtimeElements.end());
    return m_constituents->unload(target);
}

bool UserControl::LoadDesign(const QString& path)
{
    auto design = FormFile::read(path);
    return design && LoadDesign(design.value());
}

bool UserControl::LoadDesign(const FormDefinition& design)
{
    const PropertyBag& p = design.properties;
    // Each setting falls back on the current value, so a design file changes only what it names.
    // They are applied before the constituents are placed, which therefore find the final colours
    // as their ambient properties.
    m_surface.setScaleMode(static_cast<ScaleMode>(p.readInteger(QStringLiteral("ScaleMode"), static_cast<int16_t>(scaleMode()))));
    m_surface.setAutoRedraw(p.readBoolean(QStringLiteral("AutoRedraw"), AutoRedraw()));
    setForeColor(p.readColor(QStringLiteral("ForeColor"), ForeColor()));
    setBackColor(p.readColor(QStringLiteral("BackColor"), BackColor()));
    if (p.contains(QStringLiteral("Width")) || p.contains(QStringLiteral("Height")))
        Move(Left(), Top(), p.readLong(QStringLiteral("Width"), Width()), p.readLong(QStringLiteral("Height"), Height()));
    bool all = true;
    // ControlsAdd stands left of the && so that it still runs after a failure: one bad definition
    // makes the result false but does not stop the ones after it.
    for (const ControlDefinition& d : design.controls)
        all = ControlsAdd(d) != nullptr && all;
    return all;
}

Control* UserControl::LoadElement(const QString& name, int32_t index)
{
    if (index < 0 || index > 32767 || m_constituents->find(name, index))
        return nullptr;
    // The copy is made from the element with the lowest index: with elements 0 and 3 present,
    // loading 5 copies 0.
    Control* model = m_constituents->lowestElement(name);
    if (!model)
        return nullptr;
    // A model sited directly on this control is passed on as a null container, which
    // addConstituent turns back into this control.
    Control* container = model->Container() == this ? nullptr : model->Container();
    Control* element = addConstituent(elementDefinition(*model, index), container, true);
    if (element)
        m_runtimeElements.push_back(element);
    return element;
}

bool UserControl::UnloadElement(const QString& name, int32_t index)
{
    // Only elements made by LoadElement can be unloaded here; one placed by the design or by
    // ControlsAdd is refused.
    Control* target = m_constituents->find(name, index);
    if (!target || std::find(m_runtimeElements.begin(), m_runtimeElements.end(), target) == m_runtimeElements.end())
        return false;
    return ControlsRemove(name, index);
}

void UserControl::arrangeDocked()
{
    // Placing constituents can resize things and lead back here; the flag ends such a nested call
    // at once.
    if (m_arranging || !hWnd())
        return;
    m_arranging = true;
    m_constituents->arrangeDocked(this, pixelsToTwips(m_surface.widthPixels()), pixelsToTwips(m_surface.heightPixels()));
    m_arranging = false;
}

void UserControl::tellConstituents(const QString& ambientName)
{
    for (Control* c : m_constituents->all())
        c->ambientChanged(ambientName);
}

void UserControl::InitProperties()
{
    UserControl_InitProperties();
    // Set only after the handler, so that size changes made inside it raise no Resize through
    // onResized; the single call below then reports the final size. ReadProperties keeps the same
    // order.
    m_propertiesSet = true;
    UserControl_Resize();
}

void UserControl::ReadProperties(const PropertyBag& bag)
{
    UserControl_ReadProperties(bag);
    m_propertiesSet = true;
    UserControl_Resize();
}

void UserControl::WriteProperties(PropertyBag& bag) const
{
    UserControl_WriteProperties(bag);
}

void UserControl::Refresh()
{
    invalidate();
    // Paints at once instead of waiting for the message loop to deliver the paint message.
    if (hWnd())
        UpdateWindow(hWnd());
}

void UserControl::setBackColor(OleColor color)
{
    m_surface.setBackColor(color);
    invalidate();
    tellConstituents(QStringLiteral("BackColor"));
}

void UserControl::setForeColor(OleColor color)
{
    m_surface.setForeColor(color);
    tellConstituents(QStringLiteral("ForeColor"));
}

void UserControl::setFont(const FontRef& font)
{
    m_surface.setFont(font);
    tellConstituents(QStringLiteral("Font"));
}

void UserControl::setBackStyle(int16_t style)
{
    m_backStyle = style;
    applyMask();
}

void UserControl::setMaskColor(OleColor color)
{
    m_maskColor = color;
    applyMask();
}

void UserControl::setMaskPicture(const PictureRef& picture)
{
    m_maskPicture = picture;
    applyMask();
}

namespace {

// The runs of a row's pixels whose colour is not `key`. `ink` holds a bit a
// pixel: found four pixels at a time, the runs then read a word at a time.
std::vector<Region::Span> inkRuns(const uint32_t* row, int width, uint32_t key, std::vector<uint64_t>& ink)
{
    // The caller reuses the buffer for each row, so the bits of the row before must go first.
    std::fill(ink.begin(), ink.end(), 0);
    int x = 0;
#if defined(__SSE2__)
    const __m128i colour = _mm_set1_epi32(0xFFFFFF), wanted = _mm_set1_epi32(int32_t(key));
    // With fast paths off the vector loop does not run and the plain loop below handles the whole
    // row; otherwise that loop only finishes the last 0 to 3 pixels.
    const int vectorEnd = plat::fastPaths() ? width : 0;
    for (; x + 4 <= vectorEnd; x += 4) {
        const __m128i p = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x)), colour);
        // The comparison gives one bit a pixel for "equals key", and the XOR turns it into
        // "differs". As x moves in steps of 4, the four bits never straddle two words.
        const int notKey = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(p, wanted))) ^ 0xF;
        ink[size_t(x) >> 6] |= uint64_t(notKey) << (x & 63);
    }
#endif
    for (; x < width; ++x)
        ink[size_t(x) >> 6] |= uint64_t((row[x] & 0xFFFFFF) != key) << (x & 63);
    // The first pixel from `from` whose bit is `set`, or width.
    const auto next = [&](int from, bool set) {
        for (size_t w = size_t(from) >> 6; w < ink.size(); ++w) {
            uint64_t bits = set ? ink[w] : ~ink[w];
            if (w == size_t(from) >> 6)
                bits &= ~uint64_t(0) << (from & 63);
            // Bits beyond the row are 0 in ink and so 1 when inverted; the min keeps a run that
            // reaches the edge from ending past width.
            if (bits)
                return std::min(int(w * 64) + std::countr_zero(bits), width);
        }
        return width;
    };
    std::vector<Region::Span> spans;
    // Spans are half open. In a row 10 wide with ink at 2 to 4 and 8 to 9, next gives 2, 5, 8, 10,
    // so the spans are {2, 5} and {8, 10}.
    for (int start = next(0, true); start < width;) {
        const int end = next(start, false);
        spans.push_back({start, end});
        start = next(end, true);
    }
    return spans;
}

} // namespace

void UserControl::applyMask()
{
    if (!hWnd())
        return;
    // Without a transparent style and a usable picture both regions are removed, which gives the
    // window back its full rectangle.
    if (m_backStyle != 0 || !m_maskPicture || m_maskPicture->Type() == PictureType::None) {
        SetWindowHitRgn(hWnd(), nullptr);
        SetWindowRgn(hWnd(), nullptr, true);
        return;
    }
    // The window's shape: every pixel of the mask picture that is not the mask colour.
    const uint32_t key = paint::rgb(m_maskColor);
    // Swaps the red and blue bytes, as the mask's pixels hold them the other way round from the
    // colour value: 0x112233 becomes 0x332211. The top byte stays 0, matching the masked pixels in
    // inkRuns.
    const uint32_t keyPixel = ((key & 0xFF) << 16) | (key & 0xFF00) | ((key >> 16) & 0xFF);
    const plat::Surface& mask = m_maskPicture->pixels();
    // Row by row, from the top: the shape is made as it is read.
    Region::RowBuilder shape;
    const int width = mask.width();
    // One bit a pixel, rounded up to whole words: 100 pixels take 2.
    std::vector<uint64_t> ink(size_t(width + 63) / 64);
    for (int y = 0; y < mask.height(); ++y)
        shape.addRow(y, inkRuns(mask.row(y), width, keyPixel, ink));
    const Region region = shape.finish();
    // The container shows through between the strokes, but a press there
    // (inside a check box's square, between two letters of its caption) is
    // the control's: the user sees one piece.
    const Region hit = Region::fromRect(region.bounds());
    SetWindowHitRgn(hWnd(), &hit);
    SetWindowRgn(hWnd(), &region, true);
}

void UserControl::accessKeyPressed(QChar key)
{
    // Focus moves first, so the handler already runs with the control focused if it can take
    // focus.
    if (canFocus())
        SetFocus();
    int16_t ascii = static_cast<int16_t>(key.unicode());
    UserControl_AccessKeyPress(ascii);
}

void UserControl::defaultAction(bool cancelKey)
{
    // A default or cancel button hears Enter (13) or Escape (27) through the same handler as its
    // access keys.
    int16_t ascii = cancelKey ? 27 : 13;
    UserControl_AccessKeyPress(ascii);
}

void UserControl::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    // Stored before the handler runs, so a nested call with the same state does nothing. The loop
    // below reads the member rather than the argument, and so passes on the latest state if the
    // handler changed it.
    m_shown = shown;
    if (shown)
        UserControl_Show();
    else
        UserControl_Hide();
    for (Control* c : m_constituents->all())
        c->formShown(m_shown);
}

void UserControl::formShown(bool shown)
{
    setShown(shown && isEffectivelyVisible());
}

void UserControl::visibilityChanged()
{
    WindowedControl::visibilityChanged();
    // Unlike formShown, which is told the form's state, this has to ask the form; a control
    // without a form counts as hidden.
    setShown(Visible() && Parent() && Parent()->Visible() && isEffectivelyVisible());
}

void UserControl::paintContents(paint::Dc dc)
{
    m_surface.paintBackground(dc);
    if (!m_surface.AutoRedraw())
        UserControl_Paint();
}

void UserControl::onResized(int width, int height)
{
    // The surface learns its size first because arrangeDocked reads it; the Resize handler then
    // finds the docked constituents already in place.
    m_surface.resized(width, height);
    arrangeDocked();
    // The first Resize comes after the properties are in place.
    if (m_propertiesSet)
        UserControl_Resize();
}

int64_t UserControl::handleMessage(uint32_t message, uint64_t wParam, int64_t lParam)
{
    // Returning 1 tells the system that the cursor is set, so no default cursor replaces it.
    if (message == WM_SETCURSOR && m_pointer.applyCursor())
        return 1;
    if (message == WM_OLETEXTDRAG)
        return lParam ? takeTextDrag(static_cast<int>(wParam), *reinterpret_cast<TextDragInfo*>(lParam)) : 0;
    return WindowedControl::handleMessage(message, wParam, lParam);
}

void UserControl::setOLEDropMode(int16_t mode)
{
    m_oleDropMode = mode;
    if (hWnd())
        DragAcceptFiles(hWnd(), mode == 1);
}

namespace {

// The arguments of a drop event at client pixels; whether the control takes drops now.
bool takesDrop(UserControl& control, int16_t shift, int x, int y, DropEventArgs& args)
{
    // The arguments are filled in even when the answer is false; callers must check the result
    // before using them.
    args = {shift, control.ScaleX(static_cast<float>(x), ScaleMode::Pixels, ScaleMode::User),
            control.ScaleY(static_cast<float>(y), ScaleMode::Pixels, ScaleMode::User)};
    return control.OLEDropMode() == 1 && control.isEffectivelyEnabled();
}

} // namespace

void UserControl::onFilesDropped(DataObject& data, int16_t shift, int x, int y)
{
    DropEventArgs a;
    if (takesDrop(*this, shift, x, y, a))
        UserControl_OLEDragDrop(data, a.Effect, a.Button, a.Shift, a.X, a.Y);
}

int32_t UserControl::onFilesDraggedOver(DataObject& data, int16_t shift, int x, int y, int16_t state)
{
    DropEventArgs a;
    if (!takesDrop(*this, shift, x, y, a))
        return 0;
    UserControl_OLEDragOver(data, a.Effect, a.Button, a.Shift, a.X, a.Y, state);
    // The effect the handler leaves is the answer to the drag; a refused drag answers 0.
    return a.Effect;
}

// Text dragged over or dropped on the control reaches it as files do.
int64_t UserControl::takeTextDrag(int state, TextDragInfo& info)
{
    DropEventArgs a;
    if (!info.data || !takesDrop(*this, info.shift, info.client.x, info.client.y, a))
        return 0;
    // The handler starts from the effects the source allows, and what it leaves is weighed against
    // them again in chooseDropEffect. A drag that leaves still raises the event but has no effect
    // to report.
    a.Effect = info.allowed;
    a.Button = info.button;
    if (state == TextDropped) {
        UserControl_OLEDragDrop(*info.data, a.Effect, a.Button, a.Shift, a.X, a.Y);
    } else {
        int16_t s = static_cast<int16_t>(state);
        UserControl_OLEDragOver(*info.data, a.Effect, a.Button, a.Shift, a.X, a.Y, s);
    }
    return state == DragStateLeave ? 0 : chooseDropEffect(a.Effect, info.allowed, info.shift);
}

void UserControl::onMouse(uint32_t message, int16_t button, int16_t shift, int x, int y)
{
    // Kept from before the handlers run: if MouseUp closes the window, the IsWindow test below
    // fails and no Click follows.
    const HWND self = hWnd();
    float fx = m_surface.ScaleX(static_cast<float>(x), ScaleMode::Pixels, ScaleMode::User);
    float fy = m_surface.ScaleY(static_cast<float>(y), ScaleMode::Pixels, ScaleMode::User);
    switch (message) {
    case WM_MOUSEMOVE:
        UserControl_MouseMove(button, shift, fx, fy);
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        m_pressed = button;
        UserControl_MouseDown(button, shift, fx, fy);
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
        const int16_t pressed = m_pressed;
        // MouseUp gets button by reference and may change it, so Click is decided on this copy.
        const int16_t released = button;
        m_pressed = 0;
        UserControl_MouseUp(button, shift, fx, fy);
        // The position may lie outside the control. In one 100 pixels wide, x counts as inside
        // from 0 to 99; a press released elsewhere gives MouseUp without Click.
        const bool inside = x >= 0 && y >= 0 && x < m_surface.widthPixels() && y < m_surface.heightPixels();
        if (IsWindow(self) && pressed == released && released == vbLeftButton && inside)
            UserControl_Click();
        break;
    }
    case WM_LBUTTONDBLCLK:
        // The release after a double click is no click of its own.
        m_pressed = 0;
        UserControl_DblClick();
        break;
    default:
        break;
    }
}

bool UserControl::previewKey(uint32_t message, int virtualKey, int16_t shift, QChar character)
{
    int16_t s = shift;
    if (message == WM_KEYDOWN || message == WM_KEYUP) {
        int16_t code = static_cast<int16_t>(virtualKey);
        if (message == WM_KEYDOWN)
            UserControl_KeyDown(code, s);
        else
            UserControl_KeyUp(code, s);
        // Only a code of 0 has an effect, cancelling the key; another value set by the handler, or
        // a changed shift, is not passed on.
        return code != 0;
    }
    if (message == WM_CHAR) {
        // Characters above U+7FFF come out negative, U+AC00 as -21504, but still not 0, so they
        // are not mistaken for cancelled ones.
        int16_t ascii = static_cast<int16_t>(character.unicode());
        UserControl_KeyPress(ascii);
        return ascii != 0;
    }
    return true;
}

void UserControl::onKey(uint32_t message, int virtualKey, int16_t shift, QChar character)
{
    // The handlers work on copies that are dropped afterwards: unlike in previewKey, a code set to
    // 0 is not reported back.
    int16_t s = shift;
    if (message == WM_KEYDOWN) {
        int16_t code = static_cast<int16_t>(virtualKey);
        UserControl_KeyDown(code, s);
    } else if (message == WM_KEYUP) {
        int16_t code = static_cast<int16_t>(virtualKey);
        UserControl_KeyUp(code, s);
    } else if (message == WM_CHAR) {
        int16_t ascii = static_cast<int16_t>(character.unicode());
        UserControl_KeyPress(ascii);
    }
}

} // namespace plat::forms
