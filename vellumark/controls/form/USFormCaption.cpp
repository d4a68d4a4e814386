// USForm caption bar painting and the caption buttons' hit zones, tool tips
// and state codes.

#include "vellumark/controls/form/USForm.h"

#include "platform/forms/Form.h"
#include "platform/forms/Image.h"
#include "platform/forms/Painter.h"
#include "platform/forms/PictureBox.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Gdi.h"
#include "platform/runtime/Numbers.h"
#include "platform/win/Painting.h"
#include "vellumark/foundation/LibraryResources.h"
#include "vellumark/foundation/modGraphics.h"
#include "vellumark/foundation/modMainGraphics.h"
#include "vellumark/imaging/c32bppDIB.h"

namespace vellumark {

using namespace plat::forms;

namespace {

// The text colour of the title: an OLE colour, system colours translated.
plat::COLORREF titleColor(uint32_t oleColor)
{
    const int32_t rgb = modGraphics::OleColorToRGB(oleColor);
    // A negative result from the colour translation is painted as black.
    return rgb < 0 ? 0 : static_cast<plat::COLORREF>(rgb);
}

} // namespace

// Bitmap resource numbers are this base plus an offset: the active left end of theme 1 is 200 + 10
// + 1 = 211. The 0 given for the other themes also tells LayoutFrameEdges that the frame has no
// bitmaps.
int16_t USForm::BitmapThemeBase() const
{
    return m_theme == 0 ? 100 : m_theme == 1 ? 200 : 0;
}

// Returns false when the resource does not load or there is no caption picture; PaintCaptionBar
// then leaves out the rest of the bar.
bool USForm::copyResource(int32_t id, int x, int y, int width, int height, int sx, int sy, int sw, int sh)
{
    const PictureRef picture = LoadResPicture(id);
    if (!picture || !m_picT)
        return false;
    // A negative sw or sh stands for the full width or height of the picture.
    paint::copySurface(m_picT->hDC(), x, y, width, height, picture->pixels(), sx, sy, sw < 0 ? picture->widthPixels() : sw,
                       sh < 0 ? picture->heightPixels() : sh, false);
    return true;
}

void USForm::PaintCaptionBar(int16_t& State)
{
    // In run mode neither the bar nor the corner region is touched until the host is there, is not
    // minimised and has its edges. Outside run mode the bar is painted without these conditions.
    if (m_inRunMode && (!host() || host()->WindowState() == 1 || !m_frameBuilt))
        return;
    if (m_picT) {
        const int sw = m_picT->surface().widthPixels();
        const int sh = m_picT->surface().heightPixels();
        const int a = m_hostActive ? 1 : 0;
        const bool maximised = HostWindowState() == 2;
        const bool anyButton = m_showMinimize || m_showMaximize || m_showClose;
        // A bitmap that cannot be copied clears this, and the icon and title are then left out.
        bool painted = true;
        m_picT->Cls();
        if (m_theme != 0 && m_theme != 1) {
            m_picT->surface().setBackColor(a ? m_backColor : m_backColorDisabled);
            if (m_showControlBox && anyButton) {
                int index = 0;
                // Each look is a 20 pixel row of the sprite: 0 active, 20 active and maximised, 40
                // inactive, 60 inactive and maximised.
                int16_t row = static_cast<int16_t>(a ? (maximised ? 20 : 0) : (maximised ? 60 : 40));
                if (State >= 1 && State <= 6) {
                    index = State;
                    row = static_cast<int16_t>(a ? 0 : 40);
                } else if (State >= 11 && State <= 16) {
                    // Codes 11 to 16 are the maximised forms of 1 to 6. Close pressed on a
                    // maximised host is 3 + 13 = 16, which picks image 6, in row 20 if active and
                    // 60 if not.
                    index = State - 10;
                    row = static_cast<int16_t>(a ? 20 : 60);
                }
                PaintFlatButtons(control<plat::forms::Image>(QStringLiteral("imgB"), index), row);
            }
            const OleColor line = m_hostActive ? m_borderColor : m_borderColorDisabled;
            DrawingSurface& s = m_picT->surface();
            s.Line(0, 0, static_cast<float>(sw - 1), static_cast<float>(sh), line, true);
            // Starts in the column of the left edge's inner border line, so that the two lines
            // meet: with a border of 4 that is column 3.
            s.Line(static_cast<float>(m_borderWidth - 1), static_cast<float>(sh - 2), static_cast<float>(sw - m_borderWidth + 1),
                   static_cast<float>(sh - 2), line);
        } else {
            const int b = BitmapThemeBase();
            const int32_t left = b + 10 + a;
            // Column 9 of the left end is the gradient alone.
            auto gradient = [&](int x, int width) { copyResource(left, x, 0, width, 28, 9, 0, 1, 28); };
            painted = copyResource(left, 0, 0, 10, 28);
            if (painted && !m_showControlBox) {
                gradient(10, sw - 8);
            } else if (painted) {
                // Runs ten pixels under the button strip, which is copied later and covers the
                // overlap. The gradient therefore has to come first.
                gradient(10, sw - 76);
                // State 0 asks for the look without a hot button, and the choice is written back
                // to the caller. In theme 0 an active host gets 171, or 161 when maximised; an
                // inactive one gets 151 or 155.
                if (State == 0)
                    State = static_cast<int16_t>(!m_inRunMode ? b + 71 : a ? (maximised ? b + 61 : b + 71) : (maximised ? b + 55 : b + 51));
                // A code that names no strip ends the bar here.
                painted = State != 0 && copyResource(State, sw - 76, 0, 76, 28);
                // The strip holds all three buttons, so a hidden one is covered with gradient
                // afterwards. The slots start 24 pixels apart, at sw - 76, sw - 52 and sw - 28.
                if (painted && anyButton) {
                    if (!m_showMinimize)
                        gradient(sw - 76, 23);
                    if (!m_showMaximize)
                        gradient(sw - 52, 23);
                    if (!m_showClose)
                        gradient(sw - 28, 23);
                } else if (painted) {
                    // With no button shown, 71 pixels of gradient cover all the slots and leave
                    // the last five columns of the strip, the bar's right end.
                    gradient(sw - 76, 71);
                }
            }
        }
        if (painted) {
            // A loaded DIB icon takes precedence over the ordinary picture icon.
            if (m_iconDibLoaded && m_iconDib)
                m_iconDib->Render(m_picT->hDC(), 4, 6, m_iconSizeX, m_iconSizeY, 0, 0, 0, 0, 100, true, true);
            else if (m_icon && m_icon->Type() != PictureType::None)
                m_icon->Render(m_picT->hDC(), 4, 6, m_iconSizeX, m_iconSizeY, 0, m_icon->Height(), m_icon->Width(), -m_icon->Height());
            DrawCaptionText();
        }
        // No erasing first: the picture's surface already holds the whole bar.
        plat::InvalidateRect(m_picT->hWnd(), nullptr, false);
    }
    BuildCornerRegion();
}

// Copies the shown buttons from one 20 pixel row of the sprite. They start there at 0, 26 and 52,
// and land at the same offsets from sw - 104, so maximize goes to sw - 104 + 26 = sw - 78. With
// all three hidden nothing is copied.
void USForm::PaintFlatButtons(const plat::forms::Image* Sprite, int16_t Row)
{
    if (!Sprite || !Sprite->Picture() || !m_picT)
        return;
    const plat::Surface& pixels = Sprite->Picture()->pixels();
    const int sw = m_picT->surface().widthPixels();
    const paint::Dc dc = m_picT->hDC();
    auto part = [&](int sx, int width, int x) { paint::copySurface(dc, x, 0, width, 20, pixels, sx, Row, width, 20, false); };
    // The buttons keep their places whatever is hidden.
    const bool mn = m_showMinimize, mx = m_showMaximize, cl = m_showClose;
    if (mn && mx && cl) {
        part(0, 97, sw - 104);
    } else if (!mn && mx && cl) {
        part(26, 71, sw - 78);
    } else if (mn && mx && !cl) {
        part(0, 52, sw - 104);
    } else if (mn && !mx && cl) {
        // Minimize and close without maximize is the one case that needs two copies, because the
        // shown buttons are not neighbours.
        part(0, 26, sw - 104);
        part(52, 45, sw - 52);
    } else if (!mn && !mx && cl) {
        part(52, 45, sw - 52);
    } else if (!mn && mx && !cl) {
        part(26, 26, sw - 78);
    } else if (mn && !mx && !cl) {
        part(0, 26, sw - 104);
    }
}

void USForm::DrawCaptionText()
{
    if (!m_picT)
        return;
    DrawingSurface& s = m_picT->surface();
    const int sw = s.widthPixels();
    const int sh = s.heightPixels();
    const bool flat = m_theme != 0 && m_theme != 1;
    const bool anIcon = (m_icon && m_icon->Type() != PictureType::None) || m_iconDibLoaded;
    // TextWidth answers in the surface's own scale mode, while the text rectangle is in pixels.
    auto widthOf = [&s](const QString& text) { return s.ScaleX(s.TextWidth(text), ScaleMode::User, ScaleMode::Pixels); };
    plat::RECT r;
    r.left = anIcon ? m_iconSizeX + 8 : 4;
    r.top = m_captionTop;
    r.bottom = sh;
    // The full button area is kept free even when single buttons are hidden; without a control box
    // the text may run to four pixels from the end.
    r.right = m_showControlBox ? (flat ? sw - 104 : sw - 76) : sw - 4;
    const float textWidth = widthOf(m_caption);
    // Centring applies only if the text fits between the icon and the buttons, and it uses the
    // whole bar: a 100 pixel text on a 400 pixel bar gets 150 to 250. A longer text stays at the
    // left and ends in an ellipsis.
    if (textWidth + static_cast<float>(r.left) < static_cast<float>(r.right) && m_captionOnCenter) {
        r.left = plat::roundToInt32((static_cast<float>(sw) - textWidth) / 2).value_or(r.left);
        r.right = r.left + plat::roundToInt32(textWidth).value_or(0);
    }
    const plat::HDC dc = m_picT->hDC();
    constexpr int32_t flags = plat::DT_SINGLELINE | plat::DT_WORD_ELLIPSIS;
    plat::SetTextColor(dc, titleColor(m_foreColor));
    // The last delimiter in the caption splits it; an empty delimiter means no split.
    const qsizetype p = m_captionDelimiter.isEmpty() ? -1 : m_caption.lastIndexOf(m_captionDelimiter);
    if (p >= 0) {
        const QString first = m_caption.left(p);
        // The delimiter goes with the second part, in its colour: "Report - Draft" split at " - "
        // gives "Report" and " - Draft".
        const QString rest = m_caption.mid(p);
        modMain::DrawTextCompat(dc, first, static_cast<int32_t>(first.size()), &r, flags);
        r.left += plat::roundToInt32(widthOf(first)).value_or(0);
        plat::SetTextColor(dc, titleColor(m_foreColorDelimiter));
        modMain::DrawTextCompat(dc, rest, static_cast<int32_t>(rest.size()), &r, flags);
    } else {
        modMain::DrawTextCompat(dc, m_caption, static_cast<int32_t>(m_caption.size()), &r, flags);
    }
}

// ---- Caption buttons ----

bool USForm::PointFromLParam(plat::LPARAM lParam)
{
    m_mousePoint.x = plat::LOWORD(static_cast<uint64_t>(lParam));
    m_mousePoint.y = plat::HIWORD(static_cast<uint64_t>(lParam));
    // Pending events run here, so callers stop on false and check m_picT and m_inRunMode again
    // before they use the stored point.
    return pump();
}

void USForm::HitTestCaptionButtons(int32_t x, int32_t y)
{
    // Cleared first, so that each early return leaves no button hot.
    m_hoverButton = 0;
    if (!m_picT)
        return;
    // Takes back a sizing pointer that captionMessage may have set.
    m_picT->setMousePointer(0);
    if (!m_showControlBox)
        return;
    const bool flat = m_theme != 0 && m_theme != 1;
    const int32_t sw = m_picT->surface().widthPixels();
    const int32_t left = flat ? sw - 104 : sw - 76;
    const bool inRows = flat ? (y >= 0 && y <= 21) : (y >= 6 && y <= 26);
    if (x <= left || !inRows) {
        m_picT->setToolTipText(QString());
        return;
    }
    const int32_t d = x - left;
    struct Zone {
        int32_t from, to;
        bool enabled, shown;
        const QString* tip;
    };
    // Distances from the left end of the button area, both ends included. On a flat bar 400 wide,
    // x = 330 gives d = 330 - 296 = 34, the maximize button. The bitmap themes have gaps, such as
    // 23 and 24, that belong to no button.
    const Zone zones[3] = {
        {flat ? 1 : 2, flat ? 25 : 22, m_enableMinimize, m_showMinimize, &m_toolTipMinimize},
        {flat ? 26 : 25, flat ? 52 : 46, m_enableMaximize, m_showMaximize, &m_toolTipMaximize},
        {flat ? 53 : 50, flat ? 97 : 71, m_enableClose, m_showClose, &m_toolTipClose},
    };
    for (int i = 0; i < 3; ++i) {
        if (d < zones[i].from || d > zones[i].to)
            continue;
        // A shown but disabled button takes the point without a tip or a hot look.
        if (zones[i].enabled && zones[i].shown) {
            m_picT->setToolTipText(*zones[i].tip);
            // 1 is minimize, 2 maximize and 3 close, as CaptionButtonState and the button release
            // in captionMessage expect.
            m_hoverButton = static_cast<int16_t>(i + 1);
        } else {
            m_picT->setToolTipText(QString());
        }
        return;
    }
    m_picT->setToolTipText(QString());
}

int16_t USForm::CaptionButtonState(bool Pressed) const
{
    // 0 lets PaintCaptionBar choose the look itself.
    if (!m_inRunMode)
        return 0;
    const int16_t h = m_hoverButton;
    const bool pressed = Pressed && h > 0;
    const bool maximised = HostWindowState() == 2;
    if (m_theme != 0 && m_theme != 1) {
        if (!maximised)
            return static_cast<int16_t>(pressed ? h + 3 : h);
        // With no hot button this gives 10, which is outside 11 to 16, so PaintCaptionBar falls
        // back to image 0 in the maximised row.
        return static_cast<int16_t>(pressed ? h + 13 : h + 10);
    }
    const int16_t b = BitmapThemeBase();
    // Close pressed on an active, maximised host in theme 1 is 200 + 61 + 3 + 3 = 267.
    if (m_hostActive)
        return static_cast<int16_t>((maximised ? b + 61 : b + 71) + h + (pressed ? 3 : 0));
    // An inactive host has hot looks but no pressed ones, so Pressed makes no difference here.
    return static_cast<int16_t>((maximised ? b + 55 : b + 51) + h);
}

} // namespace vellumark
