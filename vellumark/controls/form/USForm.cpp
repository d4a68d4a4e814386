// USForm: properties, defaults and persistence; initialisation, host
// checks, show, resize and end.

#include "vellumark/controls/form/USForm.h"

#include <algorithm>

#include "platform/forms/ControlRegistry.h"
#include "platform/forms/Form.h"
#include "platform/forms/Image.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Timer.h"
#include "platform/forms/Units.h"
#include "platform/runtime/Numbers.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"
#include "vellumark/foundation/ITaskBarList3.h"
#include "vellumark/foundation/LibraryResources.h"
#include "vellumark/foundation/USSubClass.h"
#include "vellumark/imaging/c32bppDIB.h"

namespace vellumark {

using namespace plat::forms;

namespace {

// A caption icon's side in pixels: none below 0, and no more than the
// largest icons pictures hold (the bar grows 12 pixels past it).
int32_t boundedIconSide(int32_t pixels) { return std::clamp(pixels, 0, USForm::MaxIconSide); }

// Runs during static initialisation and enters a factory under the class name, so that a form
// definition can create the control by that name alone.
const bool registeredUSForm =
    ControlRegistry::global().add(QString::fromLatin1(USForm::ClassName), [] { return std::make_unique<USForm>(); });

// The Part's caption heights, in pixels.
constexpr int FlatHeight = 31;

} // namespace

USForm::USForm()
{
    (void)registeredUSForm;
}

// Tells a pump() still waiting further up the stack that the object is gone. The flag outlives the
// object because pump() holds its own share of it.
USForm::~USForm()
{
    *m_alive = false;
}

// Handles waiting messages and returns false if one of them destroyed this control. After false a
// caller must return without touching any member.
bool USForm::pump() const
{
    // The copy has to be taken before DoEvents: once the control is destroyed, m_alive itself may
    // no longer be read.
    const std::shared_ptr<bool> alive = m_alive;
    plat::DoEvents();
    return *alive;
}

// ---- Lifecycle ----

void USForm::UserControl_Initialize()
{
    // Made before the design is loaded and kept until UserControl_Terminate. The picture methods
    // test it, so they also cope with calls outside that span.
    m_iconDib = std::make_unique<c32bppDIB>();
    m_hostActive = true;
    // The design surface: the subclasser, the gradient picture with its
    // timer and the button sprites of the flat themes.
    LoadDesign(DesignFile(QStringLiteral("USForm")));
    // Lookups by the names used in the design. The subclasser and the timer are tested before
    // their events are connected, so a design lacking one leaves that feature unconnected.
    m_subclass = control<USSubClass>(QStringLiteral("USSubClass1"));
    m_picGrad = control<PictureBox>(QStringLiteral("USPicGrad"));
    m_timerUnload = control<Timer>(QStringLiteral("TimerUnload"));
    if (m_subclass)
        m_subclass->WndProc.connect([this](bool before, bool& handled, plat::LRESULT& result, plat::HWND hwnd, plat::UINT msg,
                                           plat::WPARAM w, plat::LPARAM l, std::int32_t&) {
            // Hands every message the subclasser reports to FrameWindowProc. handled and result go
            // by reference, which lets that method answer a message itself.
            FrameWindowProc(before, handled, result, hwnd, msg, w, l);
        });
    if (m_timerUnload)
        m_timerUnload->Timer_.connect([this] { TimerUnload_Timer(); });
    CreateCaptionPicture();
}

// Sets up a newly placed control: the host loses its own border, and the bar moves to its top edge
// and takes over its icon, caption and the ambient font. Without a host nothing is changed.
void USForm::UserControl_InitProperties()
{
    Form* h = host();
    if (!h)
        return;
    // No MDI forms exist: every host is a plain form.
    h->setBorderStyle(0);
    h->setShowInTaskbar(true);
    h->setBackColor(0xFFFFFF);
    // The control finds itself among the host's controls by its display name, since stacking order
    // and alignment are set on that entry.
    if (Control* self = h->collection().findDisplayName(Ambient().DisplayName)) {
        self->ZOrder();
        self->setAlign(AlignMode::Top);
    }
    if (h->Icon())
        m_icon = h->Icon();
    if (m_picT)
        m_picT->surface().setFont(Ambient().Font);
    m_caption = h->Caption();
    Extender().setHeight(pixelsToTwips(FlatHeight));
}

// Loads the stored settings and, at run time, attaches to the host window. Each default here must
// equal the one in UserControl_WriteProperties: a property bag leaves out values equal to the
// default, so a differing pair would change a setting on the next load.
void USForm::UserControl_ReadProperties(const PropertyBag& b)
{
    m_inRunMode = Ambient().UserMode;
    m_frameBuilt = false;
    FontRef font;
    if (b.ReadProperty(QStringLiteral("Font"), font, Ambient().Font) && m_picT)
        m_picT->surface().setFont(font);
    b.ReadProperty(QStringLiteral("Icon"), m_icon, PictureRef());
    QByteArray dib;
    if (b.ReadProperty(QStringLiteral("DibPicture"), dib, QByteArray()))
        setPicture32Dib(dib);
    // With no stored caption the bar shows the host's own.
    b.ReadProperty(QStringLiteral("Caption"), m_caption, host() ? host()->Caption() : QString());
    b.ReadProperty(QStringLiteral("AllowMove"), m_allowMove, true);
    b.ReadProperty(QStringLiteral("AllowResize"), m_allowResize, false);
    b.ReadProperty(QStringLiteral("AutoRedraw"), m_autoRedraw, true);
    b.ReadProperty(QStringLiteral("BackColor"), m_backColor, OleColor(16166251));
    b.ReadProperty(QStringLiteral("BackColorDisabled"), m_backColorDisabled, OleColor(15461355));
    b.ReadProperty(QStringLiteral("BorderColor"), m_borderColor, OleColor(12354642));
    b.ReadProperty(QStringLiteral("BorderColorDisabled"), m_borderColorDisabled, OleColor(13882323));
    b.ReadProperty(QStringLiteral("BorderWidth"), m_borderWidth, 8);
    b.ReadProperty(QStringLiteral("CaptionDelimiter"), m_captionDelimiter, QStringLiteral("-"));
    b.ReadProperty(QStringLiteral("CaptionTop"), m_captionTop, 7);
    b.ReadProperty(QStringLiteral("CaptionOnCenter"), m_captionOnCenter, false);
    // Kept as a number, 0 for off; setChangeThemeControls writes -1 for on.
    b.ReadProperty(QStringLiteral("ChangeThemeControls"), m_changeThemeControls, 0);
    b.ReadProperty(QStringLiteral("EnableCloseButton"), m_enableClose, true);
    b.ReadProperty(QStringLiteral("EnableMaximizeButton"), m_enableMaximize, true);
    b.ReadProperty(QStringLiteral("EnableMinimizeButton"), m_enableMinimize, true);
    b.ReadProperty(QStringLiteral("FadeIn"), m_fadeIn, false);
    b.ReadProperty(QStringLiteral("FadeOut"), m_fadeOut, false);
    b.ReadProperty(QStringLiteral("ForeColor"), m_foreColor, OleColor(0));
    b.ReadProperty(QStringLiteral("ForeColorDelimiter"), m_foreColorDelimiter, OleColor(14737632));
    b.ReadProperty(QStringLiteral("IconSize"), m_iconSize, 0);
    b.ReadProperty(QStringLiteral("IconSizeX"), m_iconSizeX, 16);
    b.ReadProperty(QStringLiteral("IconSizeY"), m_iconSizeY, 16);
    // Stored sides get the same bounds as those set in code: -5 becomes 0, and anything above
    // MaxIconSide becomes MaxIconSide.
    m_iconSizeX = boundedIconSide(m_iconSizeX);
    m_iconSizeY = boundedIconSide(m_iconSizeY);
    b.ReadProperty(QStringLiteral("GradientColor1"), m_gradientColor1, OleColor(16382457));
    b.ReadProperty(QStringLiteral("GradientColor2"), m_gradientColor2, OleColor(16382457));
    b.ReadProperty(QStringLiteral("ShowClose"), m_showClose, true);
    b.ReadProperty(QStringLiteral("ShowControlBox"), m_showControlBox, true);
    b.ReadProperty(QStringLiteral("ShowMaximize"), m_showMaximize, true);
    b.ReadProperty(QStringLiteral("ShowMinimize"), m_showMinimize, true);
    b.ReadProperty(QStringLiteral("Theme"), m_theme, 2);
    b.ReadProperty(QStringLiteral("ToolTipClose"), m_toolTipClose, QStringLiteral("Fechar"));
    b.ReadProperty(QStringLiteral("ToolTipMaximize"), m_toolTipMaximize, QStringLiteral("Maximizar"));
    b.ReadProperty(QStringLiteral("ToolTipMinimize"), m_toolTipMinimize, QStringLiteral("Minimizar"));
    b.ReadProperty(QStringLiteral("UseGradient"), m_useGradient, false);
    m_hostActive = true;
    // In design mode the work ends here, so the window handle, the styles and the message hooks
    // belong to run time only.
    if (!m_inRunMode || !host())
        return;
    m_hWnd = host()->hWnd();
    if (host()->ShowInTaskbar()) {
        // WS_EX_APPWINDOW makes Windows give a visible top-level window a task-bar button. The bit
        // is added to the styles read just before, so the others stay.
        const plat::LONG_PTR ex = plat::GetWindowLongPtr(m_hWnd, plat::GWL_EXSTYLE);
        plat::SetWindowLongPtr(m_hWnd, plat::GWL_EXSTYLE, ex | plat::WS_EX_APPWINDOW);
    }
    styleHostSizing();
    SubscribeHostMessages();
}

// Brings the host's sizing border in line with m_allowResize. It runs once the handle is known and
// again from setAllowResize; in design mode, or without a live window, it does nothing.
void USForm::styleHostSizing()
{
    if (!m_inRunMode || !plat::IsWindow(m_hWnd))
        return;
    const plat::LONG_PTR style = plat::GetWindowLongPtr(m_hWnd, plat::GWL_STYLE);
    // The constant is widened before it is inverted. Inverted as an unsigned 32-bit value it would
    // clear the upper half of a 64-bit style.
    const plat::LONG_PTR wanted = m_allowResize ? style | plat::WS_THICKFRAME : style & ~plat::LONG_PTR(plat::WS_THICKFRAME);
    // Written only on a real change, which spares the window needless style messages.
    if (wanted != style)
        plat::SetWindowLongPtr(m_hWnd, plat::GWL_STYLE, wanted);
}

// Stores the settings under the names UserControl_ReadProperties looks up. A new property needs a
// line in both methods, with the same name and default.
void USForm::UserControl_WriteProperties(PropertyBag& b) const
{
    // The read of Picture32Dib loads the kept bytes again (at the current icon size).
    b.WriteProperty(QStringLiteral("DibPicture"), const_cast<USForm*>(this)->Picture32Dib(), QByteArray());
    b.WriteProperty(QStringLiteral("AllowMove"), m_allowMove, true);
    b.WriteProperty(QStringLiteral("AllowResize"), m_allowResize, false);
    b.WriteProperty(QStringLiteral("AutoRedraw"), m_autoRedraw, true);
    b.WriteProperty(QStringLiteral("BackColor"), m_backColor, OleColor(16166251));
    b.WriteProperty(QStringLiteral("BackColorDisabled"), m_backColorDisabled, OleColor(15461355));
    b.WriteProperty(QStringLiteral("BorderColor"), m_borderColor, OleColor(12354642));
    b.WriteProperty(QStringLiteral("BorderColorDisabled"), m_borderColorDisabled, OleColor(13882323));
    b.WriteProperty(QStringLiteral("BorderWidth"), m_borderWidth, 8);
    b.WriteProperty(QStringLiteral("Caption"), m_caption, host() ? host()->Caption() : QString());
    b.WriteProperty(QStringLiteral("CaptionDelimiter"), m_captionDelimiter, QStringLiteral("-"));
    b.WriteProperty(QStringLiteral("CaptionTop"), m_captionTop, 7);
    b.WriteProperty(QStringLiteral("CaptionOnCenter"), m_captionOnCenter, false);
    b.WriteProperty(QStringLiteral("ChangeThemeControls"), m_changeThemeControls, 0);
    b.WriteProperty(QStringLiteral("EnableCloseButton"), m_enableClose, true);
    b.WriteProperty(QStringLiteral("EnableMaximizeButton"), m_enableMaximize, true);
    b.WriteProperty(QStringLiteral("EnableMinimizeButton"), m_enableMinimize, true);
    b.WriteProperty(QStringLiteral("FadeIn"), m_fadeIn, false);
    b.WriteProperty(QStringLiteral("FadeOut"), m_fadeOut, false);
    // The font has no member of its own; Font() takes it from the caption picture.
    b.WriteProperty(QStringLiteral("Font"), Font(), Ambient().Font);
    b.WriteProperty(QStringLiteral("ForeColor"), m_foreColor, OleColor(0));
    b.WriteProperty(QStringLiteral("ForeColorDelimiter"), m_foreColorDelimiter, OleColor(14737632));
    b.WriteProperty(QStringLiteral("IconSize"), m_iconSize, 0);
    b.WriteProperty(QStringLiteral("IconSizeX"), m_iconSizeX, 16);
    b.WriteProperty(QStringLiteral("IconSizeY"), m_iconSizeY, 16);
    b.WriteProperty(QStringLiteral("GradientColor1"), m_gradientColor1, OleColor(16382457));
    b.WriteProperty(QStringLiteral("GradientColor2"), m_gradientColor2, OleColor(16382457));
    b.WriteProperty(QStringLiteral("Icon"), m_icon, PictureRef());
    b.WriteProperty(QStringLiteral("ShowClose"), m_showClose, true);
    b.WriteProperty(QStringLiteral("ShowControlBox"), m_showControlBox, true);
    b.WriteProperty(QStringLiteral("ShowMaximize"), m_showMaximize, true);
    b.WriteProperty(QStringLiteral("ShowMinimize"), m_showMinimize, true);
    b.WriteProperty(QStringLiteral("Theme"), m_theme, 2);
    b.WriteProperty(QStringLiteral("ToolTipClose"), m_toolTipClose, QStringLiteral("Fechar"));
    b.WriteProperty(QStringLiteral("ToolTipMaximize"), m_toolTipMaximize, QStringLiteral("Maximizar"));
    b.WriteProperty(QStringLiteral("ToolTipMinimize"), m_toolTipMinimize, QStringLiteral("Minimizar"));
    b.WriteProperty(QStringLiteral("UseGradient"), m_useGradient, false);
}

// Fits the caption picture to the control and repaints. Themes 0 and 1 hold the bar at 28 pixels
// whatever height was asked for; the other themes accept the given height.
void USForm::UserControl_Resize()
{
    if (m_theme == 0 || m_theme == 1) {
        const int32_t wanted = pixelsToTwips(28);
        // Setting the height can raise another resize. The test ends that chain, as the second
        // pass finds the height already right.
        if (Extender().Height() != wanted)
            Extender().setHeight(wanted);
        // The bar fills the control (a new picture box has no height of its own).
        if (m_picT)
            m_picT->setHeight(pixelsToTwips(static_cast<int32_t>(ScaleHeight())));
    } else if (m_picT) {
        // In the flat themes the picture is one pixel taller than the control, so its last pixel
        // row falls outside the visible bar.
        m_picT->setHeight(pixelsToTwips(static_cast<int32_t>(ScaleHeight()) + 1));
    }
    if (m_inRunMode) {
        RedrawFrame();
    } else {
        int16_t state = 0;
        PaintCaptionBar(state);
    }
}

void USForm::UserControl_Show()
{
    int16_t state = 0;
    PaintCaptionBar(state);
}

// Takes the control apart. The run-mode flag goes first, so that from then on styleHostSizing
// leaves the host alone and redrawAfterChange no longer draws the frame.
void USForm::UserControl_Terminate()
{
    m_inRunMode = false;
    // The message hook is ended before the icon and the pictures are let go, so that no message
    // handler meets them half gone.
    UnloadSubClass();
    m_iconDib.reset();
    releaseTaskbar();
    m_picL = m_picR = m_picB = nullptr;
}

// Draws the whole frame and connects its messages. UserControl_ReadProperties calls only
// SubscribeHostMessages; the frame's own messages are connected here, after RedrawFrame.
void USForm::DrawForm()
{
    m_hostActive = true;
    RedrawFrame();
    SubscribeHostMessages();
    SubscribeFrameMessages();
}

int32_t USForm::Height() const
{
    return Control::Height();
}

int32_t USForm::Width() const
{
    return Control::Width();
}

// ---- Property lets ----

void USForm::redrawAfterChange()
{
    if (m_inRunMode) {
        RedrawFrame();
    } else {
        int16_t state = 0;
        PaintCaptionBar(state);
    }
}

// For settings that show in the bar alone; it works the same in both modes and leaves the border
// as it is.
void USForm::captionRepaint()
{
    int16_t state = 0;
    PaintCaptionBar(state);
}

// Decodes the bytes at the current icon sides and keeps the outcome in m_iconDibLoaded. Without a
// picture object, as after UserControl_Terminate, the flag keeps its old value.
void USForm::loadIconDib(const QByteArray& bytes)
{
    if (m_iconDib)
        m_iconDibLoaded = m_iconDib->LoadPicture_Stream(bytes, m_iconSizeX, m_iconSizeY, 0, 0, true, 32);
}

// Reading has a side effect: the original bytes are fetched and then decoded again, so the icon
// takes on sides changed since the last load. The checkerboard type counts as no picture.
QByteArray USForm::Picture32Dib(int32_t index)
{
    if (index != 0 || !m_iconDib || m_iconDib->ImageType() == ENUM_IMAGE_FORMAT::ImageCheckerBoard)
        return {};
    QByteArray bytes;
    if (!m_iconDib->GetOrginalFormat(bytes))
        return {};
    loadIconDib(bytes);
    return bytes;
}

// The change is recorded and the bar repainted whether or not the bytes could be decoded;
// m_iconDibLoaded tells which it was.
void USForm::setPicture32Dib(const QByteArray& bytes, int32_t index)
{
    if (index != 0)
        return;
    loadIconDib(bytes);
    markChanged("DibPicture");
    captionRepaint();
}

void USForm::ClearPicture32Dib(int32_t index)
{
    if (index != 0)
        return;
    // Loading empty bytes first lets m_iconDibLoaded follow the outcome, which DestroyDIB alone
    // would not do. This path records the change twice.
    setPicture32Dib(QByteArray());
    if (m_iconDib)
        m_iconDib->DestroyDIB();
    markChanged("DibPicture");
    Refresh();
}

void USForm::setFadeIn(bool on)
{
    m_fadeIn = on;
    markChanged("FadeIn");
}

void USForm::setFadeOut(bool on)
{
    m_fadeOut = on;
    markChanged("FadeOut");
}

void USForm::setBackColor(OleColor color)
{
    m_backColor = color;
    markChanged("BackColor");
    redrawAfterChange();
}

void USForm::setBackColorDisabled(OleColor color)
{
    m_backColorDisabled = color;
    markChanged("BackColorDisabled");
}

void USForm::setBorderColor(OleColor color)
{
    m_borderColor = color;
    markChanged("BorderColor");
    redrawAfterChange();
}

void USForm::setBorderColorDisabled(OleColor color)
{
    m_borderColorDisabled = color;
    markChanged("BorderColorDisabled");
    redrawAfterChange();
}

void USForm::setBorderWidth(int32_t width)
{
    // A border is at least 4 wide: 2, 0 or a negative width becomes 4, while 8 stays 8.
    m_borderWidth = width < 4 ? 4 : width;
    markChanged("BorderWidth");
    redrawAfterChange();
}

// The gradient setters store and record but do not repaint, so a caller who wants the colours seen
// at once has to cause a redraw.
void USForm::setGradientColor1(OleColor color)
{
    m_gradientColor1 = color;
    markChanged("GradientColor1");
}

void USForm::setGradientColor2(OleColor color)
{
    m_gradientColor2 = color;
    markChanged("GradientColor2");
}

void USForm::applyHeightForIcon()
{
    // The bar grows with a tall icon: 12 pixels more than the icon, at least 31.
    const int32_t h = std::max(m_iconSizeY + 12, FlatHeight);
    Extender().setHeight(pixelsToTwips(h));
}

// Picks a square icon from the table: 2 means 32 by 32. A value outside 0 to 3 is still stored but
// leaves both sides as they were.
void USForm::setIconsize(int32_t size)
{
    m_iconSize = size;
    markChanged("IconSize");
    static const int32_t sizes[] = {16, 24, 32, 48};
    if (size >= 0 && size <= 3)
        m_iconSizeX = m_iconSizeY = sizes[size];
    applyHeightForIcon();
    captionRepaint();
}

void USForm::setIconSizeX(int32_t width)
{
    // 4 lies just past the table in setIconsize and stands for sides chosen one by one. The bar's
    // height depends on the other side only, so it is not touched here.
    m_iconSize = 4;
    m_iconSizeX = boundedIconSide(width);
    markChanged("IconSize");
    markChanged("IconSizeX");
    captionRepaint();
}

void USForm::setIconSizeY(int32_t height)
{
    m_iconSize = 4;
    m_iconSizeY = boundedIconSide(height);
    markChanged("IconSize");
    markChanged("IconSizeY");
    // Must follow the new side, since the bar's height is worked out from m_iconSizeY.
    applyHeightForIcon();
    captionRepaint();
}

void USForm::setCaption(const QString& caption)
{
    m_caption = caption;
    // The host's caption changes too, so the window's own title matches the bar.
    if (host())
        host()->setCaption(caption);
    markChanged("Caption");
    captionRepaint();
}

void USForm::setCaptionDelimiter(const QString& delimiter)
{
    m_captionDelimiter = delimiter;
    markChanged("CaptionDelimiter");
    captionRepaint();
}

void USForm::setCaptionOnCenter(bool on)
{
    m_captionOnCenter = on;
    markChanged("CaptionOnCenter");
    captionRepaint();
}

void USForm::setCaptionTop(int32_t top)
{
    // The title stays inside the caption picture.
    if (m_picT) {
        // The text height comes in the surface's own units and is turned into pixels to compare it
        // with the picture's height.
        const float th = m_picT->surface().ScaleY(m_picT->surface().TextHeight(m_caption), ScaleMode::User, ScaleMode::Pixels);
        const float sh = static_cast<float>(m_picT->surface().heightPixels());
        // A title 15 high in a picture of 31 may start at 16 at most: 20 would end at 35, so 16 is
        // kept, while 7 stays. If the rounded value does not fit an int32, top is used unchanged.
        m_captionTop = th + static_cast<float>(top) > sh ? plat::roundToInt32(sh - th).value_or(top) : top;
    } else {
        m_captionTop = top;
    }
    markChanged("CaptionTop");
    captionRepaint();
}

void USForm::setEnableCloseButton(bool on)
{
    m_enableClose = on;
    markChanged("EnableCloseButton");
    captionRepaint();
}

void USForm::setEnableMaximizeButton(bool on)
{
    m_enableMaximize = on;
    markChanged("EnableMaximizeButton");
    captionRepaint();
}

void USForm::setEnableMinimizeButton(bool on)
{
    m_enableMinimize = on;
    markChanged("EnableMinimizeButton");
    captionRepaint();
}

// Null as long as there is no caption picture, because the picture's surface is where the font is
// kept.
FontRef USForm::Font() const
{
    return m_picT ? m_picT->surface().Font() : FontRef();
}

void USForm::setFont(const FontRef& font)
{
    // A null font is ignored altogether: nothing is recorded and the old font stays, in the bar
    // and in the host.
    if (!font)
        return;
    if (m_picT)
        m_picT->surface().setFont(font);
    if (host())
        host()->setFont(font);
    markChanged("Font");
    captionRepaint();
}

void USForm::setForeColor(OleColor color)
{
    m_foreColor = color;
    markChanged("ForeColor");
    captionRepaint();
}

void USForm::setForeColorDelimiter(OleColor color)
{
    m_foreColorDelimiter = color;
    markChanged("ForeColorDelimiter");
    captionRepaint();
}

void USForm::setIcon(const PictureRef& icon)
{
    m_icon = icon;
    // A null icon clears the bar's icon only; the host keeps the one it has.
    if (icon && host())
        host()->setIcon(icon);
    markChanged("Icon");
    captionRepaint();
}

void USForm::setAllowMove(bool on)
{
    m_allowMove = on;
    markChanged("AllowMove");
}

void USForm::setAllowResize(bool on)
{
    m_allowResize = on;
    markChanged("AllowResize");
    // At run time the host's border changes at once. In design mode the value is just stored, and
    // UserControl_ReadProperties applies it when the form runs.
    styleHostSizing();
}

void USForm::setShowControlBox(bool on)
{
    m_showControlBox = on;
    markChanged("ShowControlBox");
    captionRepaint();
}

void USForm::setShowClose(bool on)
{
    m_showClose = on;
    markChanged("ShowClose");
    captionRepaint();
}

void USForm::setShowMaximize(bool on)
{
    m_showMaximize = on;
    markChanged("ShowMaximize");
    captionRepaint();
}

void USForm::setShowMinimize(bool on)
{
    m_showMinimize = on;
    markChanged("ShowMinimize");
    captionRepaint();
}

// The three tool-tip setters only store and record their text; the bar's drawing is not renewed
// for them.
void USForm::setToolTipClose(const QString& text)
{
    m_toolTipClose = text;
    markChanged("ToolTipClose");
}

void USForm::setToolTipMaximize(const QString& text)
{
    m_toolTipMaximize = text;
    markChanged("ToolTipMaximize");
}

void USForm::setToolTipMinimize(const QString& text)
{
    m_toolTipMinimize = text;
    markChanged("ToolTipMinimize");
}

void USForm::setAutoRedraw(bool on)
{
    m_autoRedraw = on;
    markChanged("AutoRedraw");
}

void USForm::setChangeThemeControls(bool on)
{
    // -1 is the Visual Basic form of True, and the number is saved as it stands, so any test of
    // the member should be against 0, not 1.
    m_changeThemeControls = on ? -1 : 0;
    markChanged("ChangeThemeControls");
}

void USForm::setUseGradient(bool on)
{
    m_useGradient = on;
    markChanged("UseGradient");
}

} // namespace vellumark
