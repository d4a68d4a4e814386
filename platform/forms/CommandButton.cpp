/*
 * Turns mouse, keyboard and programmatic input into Click and paints the button. The left button,
 * Space, the access key, the default action and an assigned Value all end in raiseClick. Mouse and
 * Space keep separate down flags, and a release of one leaves the face sunken while the other
 * still holds it. The appearance setters store and invalidate; paintContents derives the whole
 * face from the stored state and the focus. A handler may destroy the window, so the handle is
 * taken before an event is raised and tested with IsWindow before members are used again.
 */
#include "platform/forms/CommandButton.h"
#include "platform/forms/SystemColorValues.h"

#include "platform/forms/Form.h"
#include "platform/forms/Units.h"
#include "platform/win/Input.h"
#include "platform/win/Painting.h"
#include "platform/win/Window.h"

namespace plat::forms {

using namespace syscolor;

namespace {


// A reference can be set and still hold an empty picture, so both cases count as having none.
bool hasPicture(const PictureRef& p) { return p && p->Type() != PictureType::None; }

// x2 is exclusive: 0 to 10 fills pixels 0 through 9. vLine treats y2 the same way.
void hLine(paint::Dc dc, int x1, int x2, int y, OleColor c) { paint::fillRect(dc, {x1, y, x2, y + 1}, c); }
void vLine(paint::Dc dc, int x, int y1, int y2, OleColor c) { paint::fillRect(dc, {x, y1, x + 1, y2}, c); }

} // namespace

CommandButton::CommandButton() { m_font = StdFont::create(); }

void CommandButton::setCaption(const QString& caption)
{
    m_caption = caption;
    invalidate();
}

void CommandButton::setStyle(int16_t style)
{
    // Any value other than graphical falls back to standard.
    m_style = style == vbButtonGraphical ? vbButtonGraphical : vbButtonStandard;
    invalidate();
}

void CommandButton::setBackColor(OleColor color)
{
    m_backColor = color;
    invalidate();
}

void CommandButton::setFont(const FontRef& font)
{
    // A null font keeps the current one, because painting dereferences m_font without a test.
    if (font)
        m_font = font;
    invalidate();
}

void CommandButton::setPicture(const PictureRef& picture)
{
    m_picture = picture;
    invalidate();
}

void CommandButton::setDownPicture(const PictureRef& picture)
{
    m_downPicture = picture;
    invalidate();
}

void CommandButton::setDisabledPicture(const PictureRef& picture)
{
    m_disabledPicture = picture;
    invalidate();
}

void CommandButton::setValue(bool value)
{
    // Assigning False does nothing; it neither releases the button nor cancels a running Click.
    if (value)
        raiseClick();
}

// On a form the form decides, since the default look can move between buttons; inside a user
// control, or without a parent, the button's own Default counts.
bool CommandButton::showsDefault() const { return Parent() && !Host() ? Parent()->displaysAsDefault(this) : Default(); }

bool CommandButton::focused() const { return hWnd() && GetFocus() == hWnd(); }

void CommandButton::raiseClick()
{
    // The value reads True while Click runs, as the runtime's does.
    m_clicking = true;
    // The handle is copied because the handler may unload the form; once the window is gone,
    // m_clicking must not be written.
    const HWND self = hWnd();
    Click.raise();
    if (IsWindow(self))
        m_clicking = false;
}

void CommandButton::setPressedLook(bool pressed)
{
    if (pressed == m_pressedLook)
        return;
    m_pressedLook = pressed;
    invalidate();
    // Paints at once instead of waiting for the next paint message, so the change is on screen
    // before the events that follow run, however long their handlers take.
    if (hWnd())
        UpdateWindow(hWnd());
}

void CommandButton::InitProperties()
{
    m_caption = Name();
    if (const FontRef ambient = ambientFont())
        m_font = ambient;
}

void CommandButton::ReadProperties(const PropertyBag& bag)
{
    // The default caption includes the array index, as in Name(2). WriteProperties passes the same
    // default, and the two must stay equal for an omitted caption to read back unchanged.
    bag.ReadProperty(QStringLiteral("Caption"), m_caption, displayName());
    bag.ReadProperty(QStringLiteral("Style"), m_style, vbButtonStandard);
    bag.ReadProperty(QStringLiteral("BackColor"), m_backColor, ButtonFace);
    const FontRef ambient = ambientFont();
    // Without an ambient font the default is the one already held, which the constructor created.
    bag.ReadProperty(QStringLiteral("Font"), m_font, ambient ? ambient : m_font);
    if (!m_font)
        m_font = StdFont::create();
    bag.ReadProperty(QStringLiteral("Picture"), m_picture, PictureRef());
    bag.ReadProperty(QStringLiteral("DownPicture"), m_downPicture, PictureRef());
    bag.ReadProperty(QStringLiteral("DisabledPicture"), m_disabledPicture, PictureRef());
    invalidate();
}

void CommandButton::WriteProperties(PropertyBag& bag) const
{
    bag.WriteProperty(QStringLiteral("Caption"), m_caption, displayName());
    bag.WriteProperty(QStringLiteral("Style"), m_style, vbButtonStandard);
    bag.WriteProperty(QStringLiteral("BackColor"), m_backColor, ButtonFace);
    bag.WriteProperty(QStringLiteral("Font"), m_font, FontRef());
    bag.WriteProperty(QStringLiteral("Picture"), m_picture, PictureRef());
    bag.WriteProperty(QStringLiteral("DownPicture"), m_downPicture, PictureRef());
    bag.WriteProperty(QStringLiteral("DisabledPicture"), m_disabledPicture, PictureRef());
}

QString CommandButton::accessKeys() const
{
    // accessKeyOf gives a null character when the caption marks no key; that becomes an empty
    // string.
    const QChar key = accessKeyOf(m_caption);
    return key.isNull() ? QString() : QString(key);
}

void CommandButton::accessKeyPressed(QChar)
{
    // Focus moves before the click, so the Click handler already finds the button focused. The
    // plat:: prefix is needed because the member Control::SetFocus hides the free function.
    if (hWnd() && !focused())
        plat::SetFocus(hWnd());
    raiseClick();
}

// Enter and Esc act alike here, so the flag telling them apart is ignored.
void CommandButton::defaultAction(bool) { raiseClick(); }

void CommandButton::ambientChanged(const QString& name)
{
    if (name.compare(QLatin1String("DisplayAsDefault"), Qt::CaseInsensitive) == 0)
        invalidate();
}

void CommandButton::enabledChanged()
{
    WindowedControl::enabledChanged();
    invalidate();
}

void CommandButton::onGotFocus()
{
    invalidate();
    GotFocus.raise();
}

void CommandButton::onLostFocus()
{
    // Forgetting Space here means that its release, arriving after the focus has left, raises no
    // Click. A mouse press still in progress keeps the sunken look.
    m_spaceDown = false;
    if (!m_mouseDown)
        setPressedLook(false);
    invalidate();
    LostFocus.raise();
}

void CommandButton::onMouse(uint32_t message, int16_t button, int16_t shift, int x, int y)
{
    // Handlers receive the position in twips, while the hit test below works in client pixels.
    const float fx = static_cast<float>(pixelsToTwips(x)), fy = static_cast<float>(pixelsToTwips(y));
    RECT client;
    GetClientRect(hWnd(), &client);
    const bool inside = client.contains({x, y});
    const HWND self = hWnd();
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: // a second click of a double click is one more click
        m_mouseDown = true;
        m_pressedButton = vbLeftButton;
        setPressedLook(true);
        MouseDown.raise(vbLeftButton, shift, fx, fy);
        break;
    case WM_RBUTTONDOWN:
        m_pressedButton = vbRightButton;
        MouseDown.raise(button, shift, fx, fy);
        break;
    case WM_MOUSEMOVE:
        // Dragging off the held button raises the face and dragging back sinks it again;
        // m_mouseDown stays set throughout, so a release inside still clicks.
        if (m_mouseDown)
            setPressedLook(inside);
        MouseMove.raise(button, shift, fx, fy);
        break;
    case WM_LBUTTONUP: {
        // Decided before the flag is cleared and before MouseUp runs. MouseUp comes first, then
        // Click, and only if the MouseUp handler left the window alive.
        const bool click = m_mouseDown && inside;
        m_mouseDown = false;
        m_pressedButton = 0;
        setPressedLook(m_spaceDown);
        MouseUp.raise(vbLeftButton, shift, fx, fy);
        if (click && IsWindow(self))
            raiseClick();
        break;
    }
    case WM_RBUTTONUP:
        m_pressedButton = 0;
        MouseUp.raise(button, shift, fx, fy);
        break;
    default:
        break;
    }
}

void CommandButton::onKey(uint32_t message, int virtualKey, int16_t shift, QChar character)
{
    const HWND self = hWnd();
    if (message == WM_KEYDOWN) {
        int16_t code = static_cast<int16_t>(virtualKey);
        KeyDown.raise(code, shift);
        // KeyDown gets the code by reference, so a handler that changes it keeps Space from
        // pressing the button. Space is also ignored while the mouse holds the button. Auto-repeat
        // raises KeyDown again but does not repaint, as the look is already pressed.
        if (code == VK_SPACE && IsWindow(self) && !m_mouseDown) {
            m_spaceDown = true;
            setPressedLook(true);
        }
    } else if (message == WM_CHAR) {
        int16_t ascii = static_cast<int16_t>(character.unicode());
        KeyPress.raise(ascii);
    } else if (message == WM_KEYUP) {
        int16_t code = static_cast<int16_t>(virtualKey);
        KeyUp.raise(code, shift);
        // Tests the original key, not the handler's copy, so changing the code in KeyUp does not
        // stop the click. The press must have begun here: Space released without a recorded press
        // does nothing.
        if (virtualKey == VK_SPACE && m_spaceDown && IsWindow(self)) {
            m_spaceDown = false;
            setPressedLook(m_mouseDown);
            // If the mouse went down meanwhile, the face stays sunken and the click is left to the
            // mouse release.
            if (!m_mouseDown)
                raiseClick();
        }
    }
}

void CommandButton::paintContents(paint::Dc dc)
{
    RECT client;
    GetClientRect(hWnd(), &client);
    const int w = client.width(), h = client.height();
    const bool enabled = isEffectivelyEnabled();
    const OleColor face = m_style == vbButtonGraphical ? m_backColor : ButtonFace;
    paint::fillRect(dc, {0, 0, w, h}, face);
    paint::Box edge{0, 0, w, h};
    if (showsDefault()) {
        paint::frameRect(dc, edge, WindowFrame);
        // The bevel moves inside the dark frame: a 100 by 30 button gets the edge 1, 1, 99, 29.
        edge = {1, 1, w - 1, h - 1};
    }
    if (m_pressedLook) {
        paint::frameRect(dc, edge, ButtonShadow);
    } else {
        // The highlight stops one pixel short of the right and bottom, leaving those corners to
        // the dark lines. The shadow lies one pixel inside the dark lines.
        hLine(dc, edge.left, edge.right - 1, edge.top, ButtonHighlight);
        vLine(dc, edge.left, edge.top, edge.bottom - 1, ButtonHighlight);
        hLine(dc, edge.left, edge.right, edge.bottom - 1, DarkShadow);
        vLine(dc, edge.right - 1, edge.top, edge.bottom, DarkShadow);
        hLine(dc, edge.left + 1, edge.right - 1, edge.bottom - 2, ButtonShadow);
        vLine(dc, edge.right - 2, edge.top + 1, edge.bottom - 1, ButtonShadow);
    }
    const int shiftBy = m_pressedLook ? 1 : 0;
    // Continuing with the edge 1, 1, 99, 29, the text box is 5, 5, 95, 25, or 6, 6, 96, 26 when
    // pressed: the contents move one pixel right and down with the face.
    paint::Box text{edge.left + 4 + shiftBy, edge.top + 4 + shiftBy, edge.right - 4 + shiftBy, edge.bottom - 4 + shiftBy};
    if (m_style == vbButtonGraphical) {
        // Disabled wins over pressed, and either falls back to the normal picture when its own is
        // empty.
        const PictureRef& shown = !enabled && hasPicture(m_disabledPicture) ? m_disabledPicture
                                  : m_pressedLook && hasPicture(m_downPicture) ? m_downPicture
                                                                               : m_picture;
        if (hasPicture(shown)) {
            // The picture centred above the caption (alone: centred).
            const int lineH = m_caption.isEmpty() ? 0 : paint::lineHeight(*m_font);
            const int pw = shown->widthPixels(), ph = shown->heightPixels();
            const int px = text.left + (text.width() - pw) / 2;
            // Picture and one caption line are centred as a block. With 40 pixels of height, a 16
            // pixel picture and a 13 pixel line, the picture starts 5 below the top and the
            // caption 21 below.
            const int py = text.top + (text.height() - ph - lineH) / 2;
            paint::copySurface(dc, px, py, pw, ph, shown->pixels(), 0, 0, pw, ph, true);
            text.top = py + ph;
        }
    }
    // A graphical caption starts at the top of its box, right under the picture, and may wrap; a
    // standard one is a single line centred vertically.
    const unsigned flags = paint::DrawCenter | paint::DrawWordBreak | (m_style == vbButtonGraphical ? 0u : paint::DrawVCenter | paint::DrawSingleLine);
    if (!m_caption.isEmpty()) {
        if (enabled) {
            paint::drawText(dc, m_caption, text, flags, *m_font, ButtonText);
        } else {
            // The highlight copy, one pixel lower and to the right, must be drawn first so that
            // the grey text covers it and looks engraved.
            paint::Box emboss{text.left + 1, text.top + 1, text.right + 1, text.bottom + 1};
            paint::drawText(dc, m_caption, emboss, flags, *m_font, ButtonHighlight);
            paint::drawText(dc, m_caption, text, flags, *m_font, GrayText);
        }
    }
    if (focused())
        paint::focusRect(dc, {edge.left + 3, edge.top + 3, edge.right - 3, edge.bottom - 3});
}

} // namespace plat::forms
