// The toolbar's layout: measuring and placing the row, the fit pass, what
// each button property sets off, icon preparation, removal, and the resize
// handling that places the three strips.

#include <algorithm>
#include <cstdint>

#include <QStringList>

#include "platform/forms/LineControl.h"
#include "platform/forms/PictureBox.h"
#include "platform/runtime/Numbers.h"
#include "platform/win/Messages.h"
#include "vellumark/controls/toolbar/USToolBar.h"

namespace vellumark {

using namespace plat::forms;

namespace {

constexpr int Twips = TwipsPerPixel;


// The widest line and the height of all lines of a caption.
void captionExtent(const StdFont& font, const QString& caption, int& width, int& height)
{
    // Line ends are made uniform before splitting. An empty caption still counts as one empty
    // line, so its height is one line and its width 0.
    const QStringList lines = QString(caption).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QLatin1Char('\n'));
    width = 0;
    for (const QString& line : lines)
        width = std::max(width, paint::textWidth(font, line));
    height = paint::lineHeight(font) * static_cast<int>(lines.size());
}

int stripHeight(PictureBox* strip) { return strip ? strip->surface().heightPixels() : 0; }

// A position along the row: captions of any length keep it within 32 bits.
int32_t rowPosition(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

} // namespace

// Setting the size can set off a resize, so an unchanged width is not set again; this ends the
// round between measuring and resizing.
void USToolBar::setControlWidth(int32_t twips)
{
    if (Width() != twips)
        Extender().setWidth(twips);
}

void USToolBar::setControlHeight(int32_t twips)
{
    if (Height() != twips)
        Extender().setHeight(twips);
}

// Places the row from FromIndex on, trusting the positions before it, and works out the preferred
// width from the last button. It changes the toolbar's own size or drawing only through
// ResizeAfter. Callers that change a width must measure from that button on, since the later ones
// move with it.
void USToolBar::MeasureToolbarButtons(int32_t FromIndex, bool ResizeAfter)
{
    // An empty toolbar keeps these values, which are in twips.
    m_PreferredWidth = 400;
    m_PreferredHeight = 435;
    if (m_ButtonCount < 1)
        return;
    const int sh = stripHeight(PicCenter());
    const FontRef fallback = Ambient().Font ? Ambient().Font : StdFont::create();
    for (int32_t i = std::max(FromIndex, int32_t(1)); i <= m_ButtonCount; ++i) {
        ToolbarButton& b = m_Buttons[static_cast<size_t>(i - 1)];
        if (i == 1) {
            b.Left = 2;
        } else {
            const ToolbarButton& p = m_Buttons[static_cast<size_t>(i - 2)];
            // Two pixels separate neighbours: a button at 2 with width 24 puts the next one at 28.
            // The sum is made in 64 bits because a very long caption could overflow 32.
            b.Left = rowPosition(int64_t(p.Left) + p.Width + 2);
        }
        // Anything that is not a button is a separator: two pixels wide, with a height that
        // follows the strip.
        if (b.Type != TypeButton) {
            b.Top = 4;
            b.Width = 2;
            b.Height = b.RHeight = sh - 9;
            continue;
        }
        b.Top = 2;
        int tw = 0, th = 0;
        captionExtent(b.Font ? *b.Font : *fallback, b.Caption, tw, th);
        const bool icon = b.Icon != nullptr, caption = !b.Caption.isEmpty();
        // This size stays for a button with neither icon nor caption.
        int32_t w = 24, h = 24;
        if (!icon && caption) {
            // The 8 pixels are the margin of 4 on either side that PlaceButtonContent leaves
            // around the caption.
            w = tw + 8;
            h = th + 8;
        } else if (icon && !caption) {
            w = h = b.IconSize + 8;
        } else if (icon && caption) {
            if (b.Alignment == IconTopTextBottom || b.Alignment == IconBottomTextTop) {
                // Icon and text are stacked, so the wider one sets the width: an icon of 32 over
                // text of 40 by 13 gives 48 by 58.
                w = std::max<int32_t>(tw, b.IconSize) + 8;
                h = th + b.IconSize + 13;
            } else {
                // Any alignment outside the four measures as icon left of the text.
                w = tw + b.IconSize + 12;
                // Side by side, the taller of the two sets the height: an icon of 16 beside text
                // 13 high gives 24.
                h = std::max<int32_t>(th, b.IconSize) + 8;
            }
        }
        // Room for the arrow, which DrawToolbarButton places 11 pixels in from the right edge.
        if (b.Style == DropdownButton)
            w += 13;
        b.Width = w;
        b.Height = h;
        // Height is what the content needs and feeds MinimumHeight; RHeight is what is drawn and
        // hit, stretched to the strip. A strip of 27 with Top 2 gives 22.
        b.RHeight = sh - 2 * b.Top - 1;
    }
    const ToolbarButton& last = m_Buttons.back();
    const int leftWidth = PicLeft() ? PicLeft()->surface().widthPixels() : 9;
    const int rightWidth = PicRight() ? PicRight()->surface().widthPixels() : 13;
    // A last button at 28 with width 24, between side strips of 9 and 13, gives (28 + 24 + 2 + 22)
    // * 15 = 1140 twips.
    m_PreferredWidth = rowPosition((int64_t(last.Left) + last.Width + 2 + leftWidth + rightWidth) * Twips);
    if (ResizeAfter)
        UserControl_Resize();
}

// Decides which buttons are visible at the present width and draws them. The later drawing and the
// hit test rely on the Visible flags set here.
void USToolBar::FitToolbarButtons()
{
    PictureBox* center = PicCenter();
    if (!center || m_ButtonCount < 1)
        return;
    const int leftWidth = PicLeft() ? PicLeft()->surface().widthPixels() : 9;
    const int rightWidth = PicRight() ? PicRight()->surface().widthPixels() : 13;
    const int32_t available = static_cast<int32_t>(ScaleWidth()) - leftWidth - rightWidth;
    const int sh = stripHeight(center);
    for (int32_t i = m_ButtonCount; i >= 1; --i) {
        const ToolbarButton& b = m_Buttons[static_cast<size_t>(i - 1)];
        ToolbarButtonState& s = m_ButtonStates[static_cast<size_t>(i - 1)];
        // A button that ends exactly at the available width still fits.
        if (b.Left + b.Width > available) {
            s.Visible = false;
            // The box is left, top, width and height. Its width is one more than the button's
            // because an outline also covers the pixel at Left + Width.
            const plat::RECT box{b.Left, 0, b.Width + 1, sh - 2};
            DrawGradientBox(center->hDC(), m_GradientColor2, m_GradientColor1, box, false, 0);
            if (PictureBox* x = PictureX())
                DrawGradientBox(x->hDC(), m_GradientColor2, m_GradientColor1, box, false, 0);
        } else {
            s.Visible = true;
            if (b.Type != TypeButton)
                DrawSeparator(m_GripperColor, b.Left, b.Top, b.Width, b.RHeight);
            else
                DrawToolbarButton(center, s.DrawState, {b.Left, b.Top, b.Width, b.RHeight}, static_cast<int16_t>(i));
        }
    }
    center->Refresh();
    // The drawing becomes the strip's picture, which is what Cls goes back to.
    center->setPicture(center->Image());
}

// Stores one property by its code, then measures and redraws as far as that property reaches. A
// value of another type than the code expects reads as 0, false or an empty string, and an index
// that names no button is ignored.
void USToolBar::ApplyButtonProperty(int32_t PropertyCode, int16_t Index, const PropertyValue& NewValue)
{
    ToolbarButton* b = at(Index);
    if (!b)
        return;
    ToolbarButtonState& s = m_ButtonStates[static_cast<size_t>(Index - 1)];
    const auto number = [&] { return std::holds_alternative<int32_t>(NewValue) ? std::get<int32_t>(NewValue) : 0; };
    const auto flag = [&] { return std::holds_alternative<bool>(NewValue) && std::get<bool>(NewValue); };
    const auto text = [&] { return std::holds_alternative<QString>(NewValue) ? std::get<QString>(NewValue) : QString(); };
    // Unless a case says otherwise, just this button is erased and redrawn; a `to` of -1 means up
    // to the last button.
    int32_t from = Index, to = Index;
    bool erase = true, redraw = true;
    switch (PropertyCode) {
    case 1:
        // A new caption changes the width, so the buttons after this one move and are redrawn too.
        b->Caption = text();
        MeasureToolbarButtons(Index, false);
        to = -1;
        break;
    case 2:
        b->Enabled = flag();
        // Enabling resets State to normal, so a pressed or selected look does not survive this
        // call.
        b->State = s.DrawState = b->Enabled ? StateNormal : StateButtonDisabled;
        from = 1;
        to = -1;
        break;
    case 3:
        b->Key = text();
        redraw = false;
        break;
    case 4:
        // A value without a picture empties Icon, and drawing then skips the picture because it
        // tests Icon first.
        b->Icon = std::holds_alternative<PictureRef>(NewValue) ? std::get<PictureRef>(NewValue) : PictureRef();
        PrepareButtonPicture(Index);
        break;
    case 5:
        b->IconSize = static_cast<int16_t>(number());
        MeasureToolbarButtons(Index, true);
        setControlWidth(m_PreferredWidth);
        from = 1, to = -1, erase = false;
        break;
    case 6:
        b->ToolTipText = text();
        break;
    case 7:
        b->ForeColor = static_cast<OleColor>(number());
        break;
    case 8:
        b->Style = number();
        MeasureToolbarButtons(Index, false);
        setControlWidth(m_PreferredWidth);
        to = -1;
        break;
    case 9:
        b->State = s.DrawState = number();
        break;
    case 10:
        // Value, Toggled and both states are set together so that the next release toggles from
        // the value given here.
        b->Value = s.Toggled = flag();
        b->State = s.DrawState = b->Value ? StatePressed : StateNormal;
        break;
    case 11:
        // A null font, or a value that is no font, leaves the button's font as it is.
        if (std::holds_alternative<FontRef>(NewValue) && std::get<FontRef>(NewValue))
            b->Font = std::get<FontRef>(NewValue);
        MeasureToolbarButtons(Index, false);
        setControlWidth(m_PreferredWidth);
        from = 1, to = -1, erase = false;
        break;
    case 12:
        b->Alignment = number();
        MeasureToolbarButtons(Index, false);
        from = 1, to = -1, erase = false;
        break;
    case 13:
        b->Type = number();
        MeasureToolbarButtons(Index, false);
        setControlWidth(m_PreferredWidth);
        from = 1, to = -1, erase = false;
        break;
    case 14:
        b->UseMaskColor = flag();
        break;
    case 15:
        b->MaskColor = static_cast<OleColor>(number());
        break;
    default:
        redraw = false;
        break;
    }
    if (redraw)
        DrawButtonRange(erase, from, to);
}

// Fills the picture the drawing uses from the icon the caller gave. It must run again when Icon
// changes, since drawing reads the button state's Picture.
void USToolBar::PrepareButtonPicture(int16_t Index)
{
    ToolbarButton* b = at(Index);
    if (!b || !b->Icon)
        return;
    ToolbarButtonState& s = m_ButtonStates[static_cast<size_t>(Index - 1)];
    if (b->Icon->Type() == PictureType::Bitmap) {
        const plat::HBITMAP bitmap = plat::CreateBitmapFromSurface(b->Icon->pixels());
        // With -1 the bitmap's top left pixel gives the transparent colour. The bitmap made above
        // is temporary and can go once the icon exists.
        const plat::HICON icon = CreateMaskedIcon(hDC(), bitmap, -1);
        plat::DeleteObject(bitmap);
        s.Picture = IconToPicture(icon);
    } else {
        s.Picture = b->Icon;
    }
}

// Returns the number of buttons left, or -1 for an index outside the row.
int16_t USToolBar::DeleteButton(int16_t Index)
{
    if (Index > m_ButtonCount || Index < 1)
        return -1;
    const int32_t shift = m_Buttons[static_cast<size_t>(Index - 1)].Width + 2;
    for (int32_t i = Index + 1; i <= m_ButtonCount; ++i)
        m_Buttons[static_cast<size_t>(i - 1)].Left -= shift;
    m_Buttons.erase(m_Buttons.begin() + (Index - 1));
    // Buttons and states are matched by position, so both lists must lose the same entry.
    m_ButtonStates.erase(m_ButtonStates.begin() + (Index - 1));
    m_ButtonCount = static_cast<int32_t>(m_Buttons.size());
    const std::weak_ptr<const void> alive = lifetime();
    MeasureToolbarButtons(1, false);
    setControlWidth(m_PreferredWidth);
    if (alive.expired())
        return static_cast<int16_t>(m_ButtonCount);
    setControlHeight(m_PreferredHeight);
    RepaintBackground();
    int32_t from = 1, to = -1;
    DrawButtonRange(true, from, to);
    DrawGripper();
    return static_cast<int16_t>(m_ButtonCount);
}

// ---- Resize ----

void USToolBar::UserControl_Resize()
{
    // A toolbar that is too narrow or too low is first set to its minimum, and placing the strips
    // is left to the resize this brings.
    if (Width() < 400) {
        setControlWidth(400);
        return;
    }
    if (Height() < MinimumHeight()) {
        setControlHeight(MinimumHeight());
        return;
    }
    PictureBox *left = PicLeft(), *center = PicCenter(), *right = PicRight();
    if (!left || !center || !right)
        return;
    const int iw = static_cast<int>(ScaleWidth()), ih = static_cast<int>(ScaleHeight());
    left->setHeight((ih - 2) * Twips);
    // Positions count in pixels until multiplied into twips. With a width of 200 the button strip
    // covers 9 to 188; the two pixels kept free below are where the line runs.
    center->Move(9 * Twips, 0, (iw - 21) * Twips, (ih - 2) * Twips);
    right->Move((iw - right->surface().widthPixels()) * Twips, right->Top(), right->Width(), (ih - 2) * Twips);
    const int sh = stripHeight(center);
    // The strip's height has just changed, so the drawn heights are brought up to date with the
    // same formulas as in measuring.
    for (ToolbarButton& b : m_Buttons)
        b.RHeight = b.Type == TypeButton ? sh - 2 * b.Top - 1 : sh - 9;
    if (auto* line = control<LineControl>(QStringLiteral("Line1")))
        line->setPoints(0, (ih - 2) * Twips, iw * Twips, (ih - 2) * Twips);
    // While drawing is deferred, or already due, the layout is just marked and the paint message
    // draws it, so a series of resizes costs one drawing.
    if (m_deferDrawing || m_drawDue) {
        m_drawDue = true;
        invalidate();
        return;
    }
    DrawLayout();
}

void USToolBar::DrawLayout()
{
    // The mark must go first: DrawButtonRange draws nothing while it is set.
    m_drawDue = false;
    FitToolbarButtons();
    MeasureToolbarButtons(1, false);
    // The background covers what FitToolbarButtons drew; what remains of that pass is the Visible
    // flags, by which the row is drawn again below.
    RepaintBackground(true);
    int32_t from = 1, to = -1;
    DrawButtonRange(false, from, to);
}

void USToolBar::DrawLayoutIfDue()
{
    // With a strip missing, the layout stays due and a later call tries again.
    if (m_drawDue && PicLeft() && PicCenter() && PicRight())
        DrawLayout();
}

int64_t USToolBar::handleMessage(uint32_t message, uint64_t wParam, int64_t lParam)
{
    // The toolbar paints before its strips: what is due is drawn into them first.
    if (message == plat::WM_PAINT)
        DrawLayoutIfDue();
    return UserControl::handleMessage(message, wParam, lParam);
}

// Draws at once even while drawing is deferred, since the resize marks the layout as due and the
// next call carries it out.
void USToolBar::Refresh()
{
    UserControl_Resize();
    DrawLayoutIfDue();
}

} // namespace vellumark
