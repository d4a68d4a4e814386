/*
 * Paints a caption with inline markup and can size the control to it. Setters that affect the look
 * store their value and go through changed(), which announces the property, redraws and raises
 * Change. Refresh measures first, then parses the caption into m_Runs again, prints run by run and
 * rebuilds the plain text in m_NoHTMLCaption. Measuring and drawing switch the styles of the
 * label's one font object, so each pass saves the style before and restores it after. Mouse entry
 * is noticed in mouse moves, leaving through a subclassed WM_MOUSELEAVE.
 */
#include "vellumark/controls/label/USLabel.h"

#include <cmath>

#include "platform/forms/ControlRegistry.h"
#include "platform/forms/StdFont.h"
#include "platform/forms/StdPicture.h"
#include "platform/gdi/SystemColors.h"
#include "platform/shell/DesktopOpen.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "vellumark/controls/label/CaptionMarkup.h"
#include "vellumark/controls/label/CaptionWrap.h"
#include "vellumark/controls/label/pages/ppgLabel.h"
#include "vellumark/foundation/USSubClass.h"
#include "vellumark/foundation/modMainGraphics.h"

namespace vellumark {

using namespace plat::forms;

namespace {

// Registered during static initialisation, so that the control can be created by its class name;
// the variable exists only to run the call.
const bool registeredUSLabel = ControlRegistry::global().add(QString::fromLatin1(USLabel::ClassName), [] { return std::make_unique<USLabel>(); });

// The top bit marks a system colour. Reading and writing the properties must use the same
// defaults, or a colour left out on saving would come back as another one.
constexpr OleColor DefaultForeColor = 0x80000008u; // window text
constexpr OleColor DefaultBackColor = 0x8000000Fu; // button face

// Only spaces count as blank: an empty text is blank, one with a tab or a line break is not.
bool isBlank_USLabel(const QString& text)
{
    for (QChar c : text)
        if (c != QLatin1Char(' '))
            return false;
    return true;
}

// Widths on the label's surface, its font's bold and italic set per text.
class SurfaceMeasure final : public CaptionMeasure {
public:
    SurfaceMeasure(UserControl& label, StdFont& font) : m_label(label), m_font(font) {}
    // Leaves the font in the style of the last text measured; whoever starts the wrap has to
    // restore it.
    double TextWidth(QStringView text, bool bold, bool italic) override
    {
        m_font.setBold(bold);
        m_font.setItalic(italic);
        return m_label.TextWidth(text.toString());
    }

private:
    UserControl& m_label;
    StdFont& m_font;
};

} // namespace

// The adapter only stores the reference and the two callbacks here; nothing is called on the label
// before it is built.
USLabel::USLabel()
    : m_asLabel(*this, [this] { return Caption(); }, [this](const QString& caption) { setCaption(caption); })
{
    // Twips let the measured text sizes go to Move without conversion. AutoRedraw keeps the
    // drawing in an image, which Refresh needs as the mask.
    setScaleMode(ScaleMode::Twips);
    setAutoRedraw(true);
    setCanGetFocus(false);
}

USLabel::~USLabel() = default;

void USLabel::UserControl_Initialize()
{
    // Without this child the label still draws, but nothing here would clear m_MouseInside, and
    // MouseEnter would come only once.
    m_USSubClass1 = dynamic_cast<USSubClass*>(ControlsAdd(QString::fromLatin1(USSubClass::ClassName), QStringLiteral("USSubClass1")));
    if (m_USSubClass1)
        m_USSubClass1->WndProc.connect(
            [this](bool, bool&, plat::LRESULT&, plat::HWND, plat::UINT message, plat::WPARAM, plat::LPARAM, std::int32_t&) {
                if (!m_UserMode || message != plat::WM_MOUSELEAVE)
                    return;
                m_MouseInside = false;
                MouseExit.raise();
            });
}

// Creates a font when there is none, so the styling code needs no null check. Use the reference
// for one pass only, since setFont puts another object in its place.
StdFont& USLabel::ownFont()
{
    // The ambient font is the form's object: styles change per run on a copy.
    if (!Font())
        UserControl::setFont(StdFont::create());
    return *Font();
}

// A new label starts with its own name as the caption. The base class setters are used so that one
// Refresh at the end does, instead of a redraw and a Change for each property.
void USLabel::UserControl_InitProperties()
{
    const AmbientProperties ambient = Ambient();
    UserControl::setFont(ambient.Font ? ambient.Font->clone() : StdFont::create());
    m_Caption = ambient.DisplayName;
    UserControl::setBackStyle(Transparent);
    m_AutoSize = true;
    m_WordWrap = true;
    Refresh();
}

void USLabel::UserControl_ReadProperties(const PropertyBag& PropBag)
{
    const AmbientProperties ambient = Ambient();
    m_UserMode = ambient.UserMode;
    int16_t pointer = UserControl::MousePointer();
    PropBag.ReadProperty(QStringLiteral("MousePointer"), pointer, int16_t(0));
    PictureRef icon = UserControl::MouseIcon();
    PropBag.ReadProperty(QStringLiteral("MouseIcon"), icon, PictureRef());
    // The base setters again: this class's setMouseIcon would set the pointer to 99 or 0 and
    // announce changes during loading.
    UserControl::setMouseIcon(icon);
    UserControl::setMousePointer(pointer);
    OleColor fore = ForeColor(), back = BackColor();
    PropBag.ReadProperty(QStringLiteral("ForeColor"), fore, DefaultForeColor);
    PropBag.ReadProperty(QStringLiteral("BackColor"), back, DefaultBackColor);
    UserControl::setForeColor(fore);
    UserControl::setBackColor(back);
    int16_t backStyle = BackStyle();
    PropBag.ReadProperty(QStringLiteral("BackStyle"), backStyle, int16_t(Transparent));
    UserControl::setBackStyle(backStyle);
    FontRef font = Font();
    PropBag.ReadProperty(QStringLiteral("Font"), font, ambient.Font);
    // Cloned because run styles are written into the font; the ambient font is shared with the
    // form and would change along with them.
    UserControl::setFont(font ? font->clone() : StdFont::create());
    PropBag.ReadProperty(QStringLiteral("Caption"), m_Caption, ambient.DisplayName);
    PropBag.ReadProperty(QStringLiteral("NoHTMLCaption"), m_NoHTMLCaption, ambient.DisplayName);
    PropBag.ReadProperty(QStringLiteral("Autosize"), m_AutoSize, true);
    PropBag.ReadProperty(QStringLiteral("WordWrap"), m_WordWrap, true);
    Refresh();
    if (m_USSubClass1)
        m_USSubClass1->StartSubclass(hWnd(), eMsgWhen::MSG_AFTER, {static_cast<std::int32_t>(plat::WM_MOUSELEAVE)});
}

// Names and defaults have to mirror UserControl_ReadProperties, otherwise a label changes when it
// is saved and loaded again.
void USLabel::UserControl_WriteProperties(PropertyBag& PropBag) const
{
    const AmbientProperties ambient = Ambient();
    PropBag.WriteProperty(QStringLiteral("MousePointer"), UserControl::MousePointer(), int16_t(0));
    PropBag.WriteProperty(QStringLiteral("MouseIcon"), UserControl::MouseIcon(), PictureRef());
    PropBag.WriteProperty(QStringLiteral("ForeColor"), ForeColor(), DefaultForeColor);
    PropBag.WriteProperty(QStringLiteral("BackColor"), BackColor(), DefaultBackColor);
    PropBag.WriteProperty(QStringLiteral("BackStyle"), BackStyle(), int16_t(Transparent));
    PropBag.WriteProperty(QStringLiteral("Font"), Font(), ambient.Font);
    PropBag.WriteProperty(QStringLiteral("Caption"), m_Caption, ambient.DisplayName);
    PropBag.WriteProperty(QStringLiteral("NoHTMLCaption"), m_NoHTMLCaption, ambient.DisplayName);
    PropBag.WriteProperty(QStringLiteral("Autosize"), m_AutoSize, true);
    PropBag.WriteProperty(QStringLiteral("WordWrap"), m_WordWrap, true);
}

// The width decides the line breaks only with word wrap. When the label's own Move leads here,
// m_Sizing makes Refresh return at once, yet Change is still raised.
void USLabel::UserControl_Resize()
{
    if (!m_WordWrap)
        return;
    Refresh();
    Change.raise();
}

void USLabel::UserControl_MouseMove(int16_t& Button, int16_t& Shift, float& X, float& Y)
{
    if (!m_UserMode)
        return;
    plat::POINT cursor{};
    plat::GetCursorPos(&cursor);
    if (plat::WindowFromPoint(cursor) != hWnd()) {
        // Kept as the label always did: the inside state stays, so the
        // mouse-leave that follows raises MouseExit once more.
        MouseExit.raise();
    } else if (!m_MouseInside) {
        // Leave tracking ends with the one WM_MOUSELEAVE it delivers, so it is requested again at
        // each entry. The move that enters raises MouseEnter in place of MouseMove.
        m_MouseInside = true;
        modMain::TrackMouseLeave(hWnd());
        MouseEnter.raise();
    } else {
        MouseMove.raise(Button, Shift, X, Y);
    }
}

bool USLabel::ShowPropertyPage()
{
    // The page is built on first use and kept for later calls.
    if (!m_page)
        m_page = std::make_unique<ppgLabel>();
    return m_page->open({this});
}

void USLabel::OpenUrl(int64_t lHwnd, const QString& Url)
{
    (void)lHwnd;
    (void)plat::openUrlWithDesktop(Url);
}

// Change comes last, so its handlers already see the new size and plain text.
void USLabel::changed(const char* name)
{
    PropertyChanged(QString::fromLatin1(name));
    Refresh();
    Change.raise();
}

void USLabel::setMouseIcon(const PictureRef& icon)
{
    UserControl::setMouseIcon(icon);
    PropertyChanged(QStringLiteral("MouseIcon"));
    // A null or empty icon goes back to pointer 0. No redraw is needed, as the caption does not
    // depend on the pointer.
    setMousePointer(icon && icon->Type() != PictureType::None ? 99 : 0);
}

void USLabel::setMousePointer(int32_t pointer)
{
    // A value outside 16 bits, such as 40000, leaves the pointer as it was.
    if (pointer >= INT16_MIN && pointer <= INT16_MAX)
        UserControl::setMousePointer(static_cast<int16_t>(pointer));
    PropertyChanged(QStringLiteral("MousePointer"));
}

void USLabel::setBackStyle(int32_t style)
{
    if (style >= INT16_MIN && style <= INT16_MAX)
        UserControl::setBackStyle(static_cast<int16_t>(style));
    changed("BackStyle");
}

void USLabel::setBackColor(OleColor color)
{
    UserControl::setBackColor(color);
    changed("BackColor");
}

void USLabel::setForeColor(OleColor color)
{
    UserControl::setForeColor(color);
    changed("ForeColor");
}

void USLabel::setCaption(const QString& caption)
{
    m_Caption = caption;
    changed("Caption");
}

void USLabel::setAutoSize(bool on)
{
    m_AutoSize = on;
    changed("Autosize");
}

void USLabel::setWordWrap(bool on)
{
    m_WordWrap = on;
    changed("WordWrap");
}

// The clone keeps run styles out of the caller's font. A null font keeps the current one.
void USLabel::setFont(const FontRef& font)
{
    if (font)
        UserControl::setFont(font->clone());
    changed("Font");
}

bool USLabel::FontBold() const { return Font() && Font()->Bold(); }
bool USLabel::FontItalic() const { return Font() && Font()->Italic(); }
float USLabel::FontSize() const { return Font() ? Font()->Size() : 0; }
bool USLabel::FontStrikeThru() const { return Font() && Font()->Strikethrough(); }
bool USLabel::FontUnderline() const { return Font() && Font()->Underline(); }

// The font's own flags are the style the caption starts in; a "</b>" in the caption still turns
// bold off from there on.
void USLabel::setFontBold(bool on)
{
    ownFont().setBold(on);
    changed("FontBold");
}

void USLabel::setFontItalic(bool on)
{
    ownFont().setItalic(on);
    changed("FontItalic");
}

void USLabel::setFontSize(float points)
{
    ownFont().setSize(points);
    changed("FontSize");
}

void USLabel::setFontStrikeThru(bool on)
{
    ownFont().setStrikethrough(on);
    changed("FontStrikethru");
}

void USLabel::setFontUnderline(bool on)
{
    ownFont().setUnderline(on);
    changed("FontUnderline");
}

// Holds just what runs can change. The colour is kept unresolved, so a system colour remains one
// after restoring.
USLabel::SavedStyle USLabel::saveStyle() const
{
    const StdFont* f = Font().get();
    return {f && f->Bold(), f && f->Italic(), f && f->Underline(), f && f->Strikethrough(), ForeColor()};
}

void USLabel::restoreStyle(const SavedStyle& saved)
{
    StdFont& f = ownFont();
    f.setBold(saved.bold);
    f.setItalic(saved.italic);
    f.setUnderline(saved.underline);
    f.setStrikethrough(saved.strikethrough);
    // Set on the surface directly: setForeColor would call changed() and so Refresh, which ends up
    // here again without end.
    surface().setForeColor(saved.foreColor);
}

void USLabel::setRunStyle(const CaptionRun& run)
{
    StdFont& f = ownFont();
    f.setBold(run.Bold);
    f.setItalic(run.Italic);
    f.setUnderline(run.Underline);
    f.setStrikethrough(run.Strikethrough);
}

// The font must be in the label's own style on entry, because the first run copies it. Wrapping
// leaves it in another style, so callers save before and restore after.
void USLabel::MeasureMarkupCaption()
{
    StdFont& font = ownFont();
    CaptionMarkup::CaptionStyle style;
    style.Bold = font.Bold();
    style.Italic = font.Italic();
    style.Underline = font.Underline();
    style.Strikethrough = font.Strikethrough();
    style.ForeColor = ForeColor();
    style.DefaultColor = ForeColor();
    // The two colours differ only for a system colour. With 0x80000008 and black window text,
    // DefaultColor becomes 0, while "</c>" goes back to the system colour itself, as -2147483640.
    if (style.ForeColor & 0x80000000u) {
        plat::COLORREF resolved = 0;
        if (plat::OleTranslateColor(style.ForeColor, 0, &resolved))
            style.DefaultColor = resolved;
    }
    m_Runs = CaptionMarkup::BuildRuns(m_Caption, style);
    if (m_WordWrap) {
        SurfaceMeasure measure(*this, font);
        CaptionWrap::WrapRuns(m_Runs, ScaleWidth(), measure);
    }
}

void USLabel::UpdateCaptionSize()
{
    // One letter gives the smallest caption width, so a caption with little or no text still has a
    // measurable size.
    m_CaptionWidth = TextWidth(QStringLiteral("Q"));
    m_CaptionHeight = TextHeight(QStringLiteral("Q"));
    // A blank caption never reaches Move: the control keeps its size even with AutoSize on.
    if (isBlank_USLabel(m_Caption))
        return;
    const SavedStyle saved = saveStyle();
    MeasureMarkupCaption();
    float lineWidth = 0;
    QString plain;
    for (size_t i = 0; i < m_Runs.size(); ++i) {
        const CaptionRun& run = m_Runs[i];
        setRunStyle(run);
        plain += run.Text;
        if (i + 1 < m_Runs.size() && m_Runs[i + 1].NewLine)
            plain += QStringLiteral("\r\n");
        if (run.NewLine)
            lineWidth = 0;
        // Runs on one line add up and the widest line wins: widths 300 and 200 followed by a new
        // line of 400 give 500.
        lineWidth += TextWidth(run.Text);
        if (m_CaptionWidth < lineWidth)
            m_CaptionWidth = lineWidth;
    }
    // The line breaks put into the plain text make this the height of all lines together.
    m_CaptionHeight = TextHeight(plain);
    if (m_AutoSize) {
        // Move can raise Resize, which calls Refresh and would measure and move again; the flag
        // breaks that circle.
        m_Sizing = true;
        const int32_t width = static_cast<int32_t>(std::lround(m_CaptionWidth));
        const int32_t height = static_cast<int32_t>(std::lround(m_CaptionHeight));
        // With word wrap the lines were broken to the present width, so only the height may
        // follow; without it only the width does.
        if (m_WordWrap)
            Move(Left(), Top(), Width(), height);
        else
            Move(Left(), Top(), width, Height());
        m_Sizing = false;
    }
    restoreStyle(saved);
}

void USLabel::Refresh()
{
    if (m_Sizing)
        return;
    // Sizing goes first, since the drawing has to land on a surface of the final size.
    UpdateCaptionSize();
    DrawingSurface& s = surface();
    s.Cls();
    if (isBlank_USLabel(m_Caption)) {
        m_NoHTMLCaption.clear();
    } else {
        const SavedStyle saved = saveStyle();
        // UpdateCaptionSize has restored the style by now, so this parse starts from the same
        // style as the measuring did.
        MeasureMarkupCaption();
        m_NoHTMLCaption.clear();
        for (size_t i = 0; i < m_Runs.size(); ++i) {
            const CaptionRun& run = m_Runs[i];
            setRunStyle(run);
            s.setForeColor(static_cast<OleColor>(run.Color));
            const bool endsLine = i + 1 < m_Runs.size() && m_Runs[i + 1].NewLine;
            // Without a line end the next run continues behind this one. For "a<br>b" the first
            // run ends its line and the plain text becomes "a", CR LF, "b".
            s.Print(run.Text, endsLine);
            m_NoHTMLCaption += run.Text;
            if (endsLine)
                m_NoHTMLCaption += QStringLiteral("\r\n");
        }
        restoreStyle(saved);
    }
    // The drawn image is the mask: on a transparent label only what differs
    // from BackColor (the text) shows.
    setMaskColor(BackColor());
    // Must follow the last Print, or the mask would lack text. A run in the colour of BackColor
    // does not show on a transparent label.
    setMaskPicture(StdPicture::fromSurface(s.Image()));
    UserControl::Refresh();
}

} // namespace vellumark
