/*
 * Draws a captioned container box and keeps its look in a property bag. A setter stores its value,
 * reports the property name through PropertyChanged and ends in DrawGroupBox, which rebuilds the
 * whole persistent image: one of the two looks, then the picture on top, then an invalidate to
 * bring it to the window. Loading writes most fields directly instead, so a saved theme number
 * does not overwrite saved colours. UserControl_Initialize has to run before a picture can be
 * loaded, as it creates m_dib.
 */
#include "vellumark/controls/groupbox/USGroupBox.h"
#include "platform/runtime/Numbers.h"

#include <cmath>

#include "platform/forms/ControlRegistry.h"
#include "platform/forms/StdFont.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Painting.h"
#include "vellumark/controls/button/pages/ppgPicture.h"
#include "vellumark/foundation/modGradient.h"
#include "vellumark/imaging/c32bppDIB.h"

namespace vellumark {

using namespace plat::forms;

namespace {

// The initialiser enters a factory under ClassName during static initialisation, so a form
// description can name the class and have the control built. The constant exists only to make that
// call happen.
const bool registeredUSGroupBox = ControlRegistry::global().add(QString::fromLatin1(USGroupBox::ClassName), [] { return std::make_unique<USGroupBox>(); });

// Replaces the caption colour while the box is disabled, and in the frame look the rounded
// outline's colour too. OLE colours are 0xBBGGRR, so this is red 0xAC, green 0xA8, blue 0x99.
constexpr OleColor DisabledColour = 0x99A8ACu;
constexpr unsigned CaptionFormat = 5; // centred, DT_VCENTER without a single line

struct ThemeColoursUSGroupBox {
    OleColor fore, gradient1, gradient2, border, header1, header2;
};
// The Theme number is the row index and is saved with the form, so reordering rows would recolour
// a box the next time its theme is applied. ApplyTheme's bound of 7 must follow the row count. Row
// 2 equals the fallback colours in UserControl_ReadProperties. Rows 3 to 6 use one colour twice
// for the body and one twice for the header, which turns both gradients into flat fills.
constexpr ThemeColoursUSGroupBox ThemesUSGroupBox[7] = {
    {0x000000, 0xFFEFE3, 0xFFE3CE, 0xE2A981, 0xFFEFE3, 0xFFE3CE}, {0x000000, 0xFFFFFF, 0xE0E0E0, 0x808080, 0xFFFFFF, 0xE0E0E0},
    {0x000000, 0xFFFFFF, 0xE5E5E5, 0xDBC9BA, 0xFFFFFF, 0xE5E5E5}, {0xFFFFFF, 0xF9F9F9, 0xF9F9F9, 0x4BB062, 0x4BB062, 0x4BB062},
    {0xFFFFFF, 0xF9F9F9, 0xF9F9F9, 0x5050C7, 0x5050C7, 0x5050C7}, {0xFFFFFF, 0xF9F9F9, 0xF9F9F9, 0x119CF3, 0x119CF3, 0x119CF3},
    {0xFFFFFF, 0xF9F9F9, 0xF9F9F9, 0x000000, 0x000000, 0x000000},
};

} // namespace

USGroupBox::USGroupBox()
{
    // ScaleWidth, ScaleHeight and the text measures then come in pixels, the unit the drawing code
    // counts in.
    setScaleMode(ScaleMode::Pixels);
    // Drawing goes into a persistent image, so repainting the window needs no new drawing and
    // Refresh only has to invalidate.
    setAutoRedraw(true);
}

USGroupBox::~USGroupBox() = default;

// ---- Lifecycle ----

void USGroupBox::UserControl_Initialize()
{
    m_dib = std::make_unique<c32bppDIB>();
    UserControl::setBackColor(0xFFFFFF);
    // Loads row 2 into the colour fields and already tries a first draw; DrawGroupBox returns
    // early if there is no device context yet.
    setTheme(2);
}

void USGroupBox::UserControl_InitProperties()
{
    const AmbientProperties ambient = Ambient();
    UserControl::setFont(ambient.Font ? ambient.Font : StdFont::create());
    m_Caption = ambient.DisplayName;
}

// The picture goes through its setter, which notifies and redraws with whatever the other fields
// hold at that moment. The values stored straight into fields afterwards show at the next
// DrawGroupBox, from showing or resizing.
void USGroupBox::UserControl_ReadProperties(const PropertyBag& PropBag)
{
    m_UserMode = Ambient().UserMode;
    setPicture32Dib(PropBag.readBytes(QStringLiteral("DibPicture")));
    UserControl::setEnabled(PropBag.readBoolean(QStringLiteral("Enabled"), true));
    const FontRef ambientFont = Ambient().Font ? Ambient().Font : StdFont::create();
    if (FontRef font = PropBag.readFont(QStringLiteral("Font"), ambientFont))
        UserControl::setFont(font);
    PropBag.ReadProperty(QStringLiteral("Alignment"), m_Alignment, int32_t(0));
    PropBag.ReadProperty(QStringLiteral("Appearance"), m_Appearance, int32_t(Frame));
    PropBag.ReadProperty(QStringLiteral("BodyVerticalGradient"), m_BodyVerticalGradient, true);
    PropBag.ReadProperty(QStringLiteral("BorderColor"), m_BorderColor, OleColor(0xDBC9BA));
    PropBag.ReadProperty(QStringLiteral("Caption"), m_Caption, Ambient().DisplayName);
    PropBag.ReadProperty(QStringLiteral("CaptionDistance"), m_CaptionDistance, int32_t(8));
    PropBag.ReadProperty(QStringLiteral("ForeColor"), m_ForeColor, OleColor(0));
    PropBag.ReadProperty(QStringLiteral("GradientColor1"), m_GradientColor1, OleColor(0xFFFFFF));
    PropBag.ReadProperty(QStringLiteral("GradientColor2"), m_GradientColor2, OleColor(0xE5E5E5));
    PropBag.ReadProperty(QStringLiteral("GradientHeader1"), m_GradientHeader1, OleColor(0xFFFFFF));
    PropBag.ReadProperty(QStringLiteral("GradientHeader2"), m_GradientHeader2, OleColor(0xE5E5E5));
    PropBag.ReadProperty(QStringLiteral("HeaderHeight"), m_HeaderHeight, int32_t(21));
    PropBag.ReadProperty(QStringLiteral("HeaderVerticalGradient"), m_HeaderVerticalGradient, true);
    PropBag.ReadProperty(QStringLiteral("PictureLeft"), m_PictureLeft, m_PictureLeft);
    PropBag.ReadProperty(QStringLiteral("PictureOpacityLevel"), m_PictureOpacityLevel, int32_t(75));
    PropBag.ReadProperty(QStringLiteral("PictureTop"), m_PictureTop, m_PictureTop);
    PropBag.ReadProperty(QStringLiteral("RoundBorder"), m_RoundBorder, false);
    // Stored without ApplyTheme: the colours read above may have been changed singly after the
    // theme was chosen, and applying the row would discard them.
    PropBag.ReadProperty(QStringLiteral("Theme"), m_Theme, int32_t(2));
    // The back colour is not saved by itself; it is derived from GradientColor1, as in
    // setGradientColor1.
    UserControl::setBackColor(m_GradientColor1);
}

// The defaults here pair with the fallbacks in UserControl_ReadProperties. A bag that leaves out
// values equal to their default, as VB's does, restores them from those fallbacks, so change both
// sides together.
void USGroupBox::UserControl_WriteProperties(PropertyBag& PropBag) const
{
    PropBag.WriteProperty(QStringLiteral("Alignment"), m_Alignment, int32_t(0));
    PropBag.WriteProperty(QStringLiteral("Appearance"), m_Appearance, int32_t(Frame));
    PropBag.WriteProperty(QStringLiteral("BodyVerticalGradient"), m_BodyVerticalGradient, true);
    PropBag.WriteProperty(QStringLiteral("BorderColor"), m_BorderColor, OleColor(0xDBC9BA));
    PropBag.WriteProperty(QStringLiteral("Caption"), m_Caption, Ambient().DisplayName);
    PropBag.WriteProperty(QStringLiteral("CaptionDistance"), m_CaptionDistance, int32_t(8));
    // Stays empty, and so equal to the default given below, when m_dib is gone or holds the
    // checkerboard type; that image is not saved as the box's picture.
    QByteArray dib;
    if (m_dib && m_dib->ImageType() != ENUM_IMAGE_FORMAT::ImageCheckerBoard)
        m_dib->GetOrginalFormat(dib);
    PropBag.WriteProperty(QStringLiteral("DibPicture"), dib, QByteArray());
    PropBag.WriteProperty(QStringLiteral("Enabled"), UserControl::Enabled(), true);
    PropBag.WriteProperty(QStringLiteral("Font"), Font(), Ambient().Font);
    PropBag.WriteProperty(QStringLiteral("ForeColor"), m_ForeColor, OleColor(0));
    PropBag.WriteProperty(QStringLiteral("GradientColor1"), m_GradientColor1, OleColor(0xFFFFFF));
    PropBag.WriteProperty(QStringLiteral("GradientColor2"), m_GradientColor2, OleColor(0xE5E5E5));
    PropBag.WriteProperty(QStringLiteral("GradientHeader1"), m_GradientHeader1, OleColor(0xFFFFFF));
    PropBag.WriteProperty(QStringLiteral("GradientHeader2"), m_GradientHeader2, OleColor(0xE5E5E5));
    PropBag.WriteProperty(QStringLiteral("HeaderHeight"), m_HeaderHeight, int32_t(21));
    PropBag.WriteProperty(QStringLiteral("HeaderVerticalGradient"), m_HeaderVerticalGradient, true);
    PropBag.WriteProperty(QStringLiteral("PictureLeft"), m_PictureLeft, int32_t(0));
    PropBag.WriteProperty(QStringLiteral("PictureOpacityLevel"), m_PictureOpacityLevel, int32_t(75));
    PropBag.WriteProperty(QStringLiteral("PictureTop"), m_PictureTop, int32_t(0));
    PropBag.WriteProperty(QStringLiteral("RoundBorder"), m_RoundBorder, false);
    PropBag.WriteProperty(QStringLiteral("Theme"), m_Theme, int32_t(2));
}

void USGroupBox::UserControl_Show()
{
    // Set before drawing, because DrawFrameLook shapes the window only once this flag is true.
    m_shown = true;
    DrawGroupBox();
    if (m_UserMode && m_RoundBorder)
        SetRoundRegion(5, 5);
}

void USGroupBox::UserControl_Terminate() { m_dib.reset(); }

// ---- Properties ----

void USGroupBox::changed(const char* name)
{
    // DrawGroupBox reads the fields at once, so a setter must have stored its new value before it
    // calls this.
    PropertyChanged(QString::fromLatin1(name));
    DrawGroupBox();
}

void USGroupBox::setTheme(int32_t theme)
{
    m_Theme = theme;
    PropertyChanged(QStringLiteral("Theme"));
    ApplyTheme();
}

void USGroupBox::ApplyTheme()
{
    // A number outside 0 to 6 stays in m_Theme but changes no colour. A valid one overwrites all
    // six colour fields, including those set singly before.
    if (m_Theme >= 0 && m_Theme < 7) {
        const ThemeColoursUSGroupBox& t = ThemesUSGroupBox[m_Theme];
        m_ForeColor = t.fore;
        m_GradientColor1 = t.gradient1;
        m_GradientColor2 = t.gradient2;
        m_BorderColor = t.border;
        m_GradientHeader1 = t.header1;
        m_GradientHeader2 = t.header2;
    }
    DrawGroupBox();
}

void USGroupBox::setAlignment(int32_t alignment)
{
    m_Alignment = alignment;
    changed("Alignment");
}

void USGroupBox::setAppearance(int32_t appearance)
{
    m_Appearance = appearance;
    // The group look has no body gradient, so GradientColor1 becomes the container's colour and
    // both the back colour and the patch behind the caption blend in. Switching to Frame starts
    // the body gradient at the border colour; the earlier GradientColor1 is not restored.
    if (appearance == GroupBox) {
        m_GradientColor1 = Ambient().BackColor;
        UserControl::setBackColor(m_GradientColor1);
    } else if (appearance == Frame) {
        m_GradientColor1 = m_BorderColor;
    }
    changed("Appearance");
}

void USGroupBox::setRoundBorder(bool on)
{
    m_RoundBorder = on;
    changed("RoundBorder");
}

void USGroupBox::setBorderColor(OleColor c)
{
    m_BorderColor = c;
    changed("BorderColor");
}

void USGroupBox::setCaption(const QString& caption)
{
    m_Caption = caption;
    changed("Caption");
}

void USGroupBox::setCaptionDistance(int32_t pixels)
{
    m_CaptionDistance = pixels;
    changed("CaptionDistance");
}

void USGroupBox::setHeaderVerticalGradient(bool on)
{
    m_HeaderVerticalGradient = on;
    changed("HeaderVerticalGradient");
}

void USGroupBox::setBodyVerticalGradient(bool on)
{
    m_BodyVerticalGradient = on;
    changed("BodyVerticalGradient");
}

void USGroupBox::setEnabled(bool enabled)
{
    UserControl::setEnabled(enabled);
    changed("Enabled");
}

void USGroupBox::setFont(const FontRef& font)
{
    // A null font keeps the current one, though the change is still reported and the box redrawn.
    if (font)
        UserControl::setFont(font);
    changed("Font");
}

void USGroupBox::setForeColor(OleColor c)
{
    m_ForeColor = c;
    changed("ForeColor");
}

void USGroupBox::setGradientColor1(OleColor c)
{
    m_GradientColor1 = c;
    PropertyChanged(QStringLiteral("GradientColor1"));
    // Set before the redraw, since Cls clears to the back colour; this is why the shared changed()
    // does not serve here.
    UserControl::setBackColor(c);
    DrawGroupBox();
}

void USGroupBox::setGradientColor2(OleColor c)
{
    m_GradientColor2 = c;
    changed("GradientColor2");
}

void USGroupBox::setGradientHeader1(OleColor c)
{
    m_GradientHeader1 = c;
    changed("GradientHeader1");
}

void USGroupBox::setGradientHeader2(OleColor c)
{
    m_GradientHeader2 = c;
    changed("GradientHeader2");
}

void USGroupBox::setHeaderHeight(int32_t pixels)
{
    m_HeaderHeight = pixels;
    changed("HeaderHeight");
}

QByteArray USGroupBox::Picture32Dib(int32_t index)
{
    QByteArray bytes;
    if (index == 0 && m_dib && m_dib->ImageType() != ENUM_IMAGE_FORMAT::ImageCheckerBoard)
        m_dib->GetOrginalFormat(bytes);
    return bytes;
}

void USGroupBox::setPicture32Dib(const QByteArray& Bytes, int32_t index)
{
    if (index != 0)
        return;
    if (m_dib) {
        // Decoding into a temporary and swapping only on success protects the current picture from
        // a failed load. The notification and redraw below happen in either case.
        c32bppDIB fresh;
        if (fresh.LoadPicture_Stream(Bytes, 32, 32, 0, 0, true, 32) && fresh.Handle())
            m_dib->SwapDIBs(&fresh);
    }
    changed("DibPicture");
}

void USGroupBox::ClearPicture32Dib(int32_t index)
{
    if (index != 0)
        return;
    setPicture32Dib(QByteArray());
    // This call drops the picture; the load above cannot be relied on for that, since a failed one
    // keeps the old image. The second changed() then redraws without it.
    if (m_dib)
        m_dib->DestroyDIB();
    changed("DibPicture");
}

void USGroupBox::setPictureLeft(int32_t pixels)
{
    m_PictureLeft = pixels;
    changed("PictureLeft");
}

void USGroupBox::setPictureOpacityLevel(int32_t percent)
{
    // 150 is stored as 100 and -5 as 0; at 0 DrawPicture draws nothing.
    m_PictureOpacityLevel = std::clamp(percent, 0, 100);
    changed("PictureOpacityLevel");
}

void USGroupBox::setPictureTop(int32_t pixels)
{
    m_PictureTop = pixels;
    changed("PictureTop");
}

void USGroupBox::Refresh() { invalidate(); }

bool USGroupBox::ShowPropertyPage()
{
    // Created on first use and kept, so later calls reopen the same page object.
    if (!m_page)
        m_page = std::make_unique<ppgGroupBox>();
    return m_page->open({this});
}

// ---- Painting ----

void USGroupBox::DrawGroupBox()
{
    const paint::Dc dc = hDC();
    if (!dc)
        return;
    Cls();
    const int sw = static_cast<int>(ScaleWidth()), sh = static_cast<int>(ScaleHeight());
    const double w = m_Caption.isEmpty() ? 0.0 : TextWidth(m_Caption), h = m_Caption.isEmpty() ? 0.0 : TextHeight(m_Caption);
    // An Appearance value other than GroupBox gets the frame look, not just Frame itself.
    if (m_Appearance == GroupBox)
        DrawGroupLook(dc, sw, sh, w, h);
    else
        DrawFrameLook(dc, sw, sh, w, h);
    // Drawn last so that it lies over the gradients, border and caption.
    DrawPicture();
    invalidate();
}

void USGroupBox::DrawGroupLook(paint::Dc dc, int sw, int sh, double w, double h)
{
    // Half a text line down, so the outline's top edge runs through the middle of the caption: a
    // height of 13 gives 6. Without a caption the outline starts at 0.
    const int top = m_Caption.isEmpty() ? 0 : plat::roundToInt32Saturated(TextHeight(QStringLiteral("H"))) / 2;
    DrawRoundOutline(sw, top, sh, m_BorderColor);
    // For a box 200 wide and a caption 50 wide, left gives 6 to 62, centre 75 to 125 and right 138
    // to 194. The side cases leave 3 pixels around the centred text. An unknown alignment keeps
    // the previous rectangle.
    switch (m_Alignment) {
    case 0:
        m_CaptionRect = {6, 0, plat::roundToInt32Saturated(w + 12), plat::roundToInt32Saturated(h)};
        break;
    case 1: {
        const int left = plat::roundToInt32Saturated(sw - w) / 2;
        m_CaptionRect = {left, 0, plat::roundToInt32Saturated(sw - left), plat::roundToInt32Saturated(h)};
        break;
    }
    case 2:
        m_CaptionRect = {plat::roundToInt32Saturated(sw - w - 12), 0, plat::roundToInt32Saturated(sw - 6.0), plat::roundToInt32Saturated(h)};
        break;
    default:
        break;
    }
    if (!m_Caption.isEmpty() && Font()) {
        // Erases the outline behind the caption, so it must come after the outline and before the
        // text.
        paint::fillRect(dc, {m_CaptionRect.left, top, m_CaptionRect.right, m_CaptionRect.bottom}, m_GradientColor1);
        // drawText gets a copy, so captionRect() keeps the computed values.
        paint::Box r = m_CaptionRect;
        paint::drawText(dc, m_Caption, r, CaptionFormat, *Font(), UserControl::Enabled() ? m_ForeColor : DisabledColour);
    }
    SetRoundRegion(5, 5);
}

void USGroupBox::DrawFrameLook(paint::Dc dc, int sw, int sh, double w, double h)
{
    // Width and Height are in twips whatever the scale mode; at 15 twips to a pixel, 3000 becomes
    // 200.
    const int outerWidth = plat::roundToInt32Saturated(Width() / static_cast<double>(TwipsPerPixel));
    const double outerHeight = Height() / static_cast<double>(TwipsPerPixel);
    // The body starts where the header ends: with a header of 21 in a box 100 high it is 79 high.
    // The subtraction is done in double and saturated, so an extreme header height cannot
    // overflow.
    modGradient::PaintGradient(dc, 0, m_HeaderHeight, outerWidth, plat::roundToInt32Saturated(outerHeight - m_HeaderHeight), static_cast<int32_t>(m_GradientColor1),
                               static_cast<int32_t>(m_GradientColor2), m_BodyVerticalGradient ? 1 : 0);
    modGradient::PaintGradient(dc, 0, 0, outerWidth, m_HeaderHeight, static_cast<int32_t>(m_GradientHeader1), static_cast<int32_t>(m_GradientHeader2),
                               m_HeaderVerticalGradient ? 1 : 0);
    // Adding 1 to INT32_MAX would be signed overflow, hence the test.
    if (m_HeaderHeight < INT32_MAX)
        DrawLine(0, m_HeaderHeight + 1, sw - 1, m_HeaderHeight + 1, m_BorderColor);
    // A double, so that doubling a huge distance cannot overflow before the saturating rounding.
    // With a distance of 8, a caption 50 wide and a box 200 wide, left gives 8 to 66 and right 134
    // to 192.
    const double d = m_CaptionDistance;
    switch (m_Alignment) {
    case 0:
        m_CaptionRect = {m_CaptionDistance, 5, plat::roundToInt32Saturated(w + 2 * d), plat::roundToInt32Saturated(h + 5)};
        break;
    case 1: {
        const int left = plat::roundToInt32Saturated(sw - w) / 2;
        m_CaptionRect = {left, 5, plat::roundToInt32Saturated(sw - left), plat::roundToInt32Saturated(h + 5)};
        break;
    }
    case 2:
        m_CaptionRect = {plat::roundToInt32Saturated(sw - w - 2 * d), 5, plat::roundToInt32Saturated(sw - d), plat::roundToInt32Saturated(h + 5)};
        break;
    default:
        break;
    }
    if (!m_Caption.isEmpty() && Font()) {
        paint::Box r = m_CaptionRect;
        paint::drawText(dc, m_Caption, r, CaptionFormat, *Font(), UserControl::Enabled() ? m_ForeColor : DisabledColour);
    }
    // The border follows the gradients, which would otherwise paint over it. Only the rounded one
    // greys out when disabled; the straight lines keep the border colour.
    if (m_RoundBorder) {
        DrawRoundOutline(sw, 0, sh, UserControl::Enabled() ? m_BorderColor : DisabledColour);
        // The round shape follows the size the box has now, not the one it had when shown.
        if (m_UserMode && m_shown)
            SetRoundRegion(5, 5);
    } else {
        DrawLine(0, 0, sw - 1, 0, m_BorderColor);
        DrawLine(0, 0, 0, sh - 1, m_BorderColor);
        DrawLine(0, sh - 1, sw, sh - 1, m_BorderColor);
        DrawLine(sw - 1, 0, sw - 1, sh, m_BorderColor);
    }
}

void USGroupBox::DrawLine(int X1, int Y1, int X2, int Y2, OleColor Color) { paint::line(hDC(), X1, Y1, X2, Y2, paint::rgb(Color)); }

void USGroupBox::DrawRoundOutline(int right, int top, int bottom, OleColor colour)
{
    const paint::Dc dc = hDC();
    const plat::HPEN pen = plat::CreatePen(plat::PS_SOLID, 1, paint::rgb(colour));
    const plat::HGDIOBJ oldPen = plat::SelectObject(dc, pen);
    // RoundRect fills its inside with the selected brush; the null brush leaves what is already
    // drawn there.
    const plat::HGDIOBJ oldBrush = plat::SelectObject(dc, plat::GetStockObject(plat::NULL_BRUSH));
    plat::RoundRect(dc, 0, top, right, bottom, 5, 5);
    // The old objects go back first, because GDI does not delete a pen that is still selected into
    // a device context.
    plat::SelectObject(dc, oldBrush);
    plat::SelectObject(dc, oldPen);
    plat::DeleteObject(pen);
}

void USGroupBox::SetRoundRegion(int ew, int eh)
{
    if (!hWnd())
        return;
    const int sw = static_cast<int>(ScaleWidth()), sh = static_cast<int>(ScaleHeight());
    // One pixel larger than the scale size, 201 by 101 for a box of 200 by 100, because GDI's
    // rounded regions stop short of their right and bottom edges.
    const plat::Region region = plat::Region::fromRoundRect({0, 0, sw + 1, sh + 1}, ew, eh);
    plat::SetWindowRgn(hWnd(), &region, true);
}

void USGroupBox::DrawPicture()
{
    const paint::Dc dc = hDC();
    // Covers the time before UserControl_Initialize and after UserControl_Terminate, when m_dib is
    // null, as well as an empty or fully transparent picture.
    if (!dc || !m_dib || !m_dib->Handle() || m_PictureOpacityLevel <= 0)
        return;
    m_dib->Render(dc, m_PictureLeft, m_PictureTop, 0, 0, 0, 0, 0, 0, m_PictureOpacityLevel, true, true);
}

} // namespace vellumark
