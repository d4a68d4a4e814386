/*
 * Holds the bar's panel records and properties and decides when the bar is drawn again. Panel data
 * enters through AddPanel or an indexed setter and lives in m_Panels, whose size m_PanelCount must
 * match; Refresh then turns the records into a picture and stores each panel's text rectangle for
 * the hit test and the editor. Callers count panels from 1, the vector from 0. A bound control's
 * window is moved onto the bar while its panel remembers the former parent, so a record must pass
 * through GiveBack before it is dropped.
 */
#include "vellumark/controls/statusbar/USStatusBar.h"

#include "platform/forms/ControlRegistry.h"
#include "platform/forms/Form.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/Units.h"
#include "platform/runtime/Numbers.h"
#include "platform/win/Window.h"

namespace vellumark {

using namespace plat::forms;

namespace {

// Runs during static initialisation, so the registry can create the bar by its class name before
// any code here is called.
const bool registeredUSStatusBar = ControlRegistry::global().add(QString::fromLatin1(USStatusBar::ClassName), [] { return std::make_unique<USStatusBar>(); });

constexpr int32_t BarHeight = 400; // twips
// OpenEditor gives the text box the same colour as a literal, so the two have to be changed
// together.
constexpr int32_t EditorColor = 0xFFD7B8;

// The results differ only in their low two bits: 0 for left, 1 for centre, 2 for right.
// PanelAlignment, PanelFromCursor and PaintPanels compare against the same numbers. An unknown
// alignment gives -1, which callers test for so that the panel keeps the format it had.
int32_t formatOf(int32_t align)
{
    switch (align) {
    case ToLeftJustify:
        return 0x40004;
    case OnCenter:
        return 0x40005;
    case ToRightJustify:
        return 0x40006;
    default:
        return -1;
    }
}

struct StatusBarThemePreset {
    OleColor gradient1, gradient2;
    int16_t gripper;
};
// Indexed by theme number, 0 to 6; ApplyTheme checks against the same 7. From entry 3 on both
// colours are equal, so the gradient comes out as a flat fill.
constexpr StatusBarThemePreset StatusBarPresets[7] = {
    {0xFFEFE3, 0xFFE3CE, 21}, {0xFFFFFF, 0xE0E0E0, 21}, {0xFFFFFF, 0xE5E5E5, 24}, {0x4BB062, 0x4BB062, 24},
    {0x5050C7, 0x5050C7, 24}, {0x119CF3, 0x119CF3, 24}, {0x000000, 0x000000, 24},
};

} // namespace

USStatusBar::USStatusBar() { (void)registeredUSStatusBar; }

USStatusBar::~USStatusBar() = default;

// Looked up by name at each call and tested for null by the callers.
TextBox* USStatusBar::txtEdit() const { return control<TextBox>(QStringLiteral("txtEdit")); }

// ---- Lifecycle ----

void USStatusBar::UserControl_Initialize()
{
    // ScaleWidth, ScaleHeight and the mouse positions are now pixels, while Width, Height and Move
    // stay in twips. Code that passes from one to the other must convert.
    setScaleMode(ScaleMode::Pixels);
    setAutoRedraw(true);
    ControlDefinition edit;
    edit.className = QStringLiteral("VB.TextBox");
    edit.name = QStringLiteral("txtEdit");
    edit.width = 1215;
    edit.height = 240;
    // A visible text box is what CloseEditor takes for an edit in progress, so it has to start
    // hidden. Its starting size matters little, because OpenEditor moves it over the panel before
    // showing it.
    edit.extender.WriteProperty(QStringLiteral("Visible"), false);
    edit.properties.WriteProperty(QStringLiteral("BorderStyle"), int16_t(0));
    edit.properties.WriteProperty(QStringLiteral("Text"), QString());
    ControlsAdd(edit);
    if (TextBox* box = txtEdit()) {
        box->KeyUp.connect([this](int16_t& KeyCode, int16_t) { txtEdit_KeyUp(KeyCode); });
        // Leaving the text box stores its text. The flag keeps out the focus loss that CloseEditor
        // itself can cause by hiding the box.
        box->LostFocus.connect([this] {
            if (!m_closingEditor && txtEdit() && txtEdit()->Visible())
                CloseEditor(true);
        });
    }
}

void USStatusBar::UserControl_InitProperties()
{
    Extender().setAlign(AlignMode::Bottom);
    m_ShowSeperators = true;
    m_ShowGripper = true;
    m_GradientColor1 = 0xFFFFFF;
    m_GradientColor2 = 0xE5E5E5;
    m_GripperPositionX = 24;
    m_GripperPositionY = 24;
    // Applies preset 2, whose colours and grip offset are the values just assigned, and redraws
    // the bar.
    setTheme(2);
}

void USStatusBar::UserControl_ReadProperties(const PropertyBag& PropBag)
{
    // MouseMove does nothing while this is false.
    m_RunMode = Ambient().UserMode;
    PropBag.ReadProperty(QStringLiteral("ShowGripper"), m_ShowGripper, true);
    PropBag.ReadProperty(QStringLiteral("ShowSeperators"), m_ShowSeperators, true);
    PropBag.ReadProperty(QStringLiteral("ShowLastSeperators"), m_ShowLastSeperators, false);
    // The theme is only stored, not applied: colours and grip offsets read below may have been
    // changed after the theme was chosen, and ApplyTheme would overwrite them with the preset.
    m_Theme = PropBag.readInteger(QStringLiteral("Theme"), 2);
    PropBag.ReadProperty(QStringLiteral("GradientColor1"), m_GradientColor1, OleColor(0xFFFFFF));
    PropBag.ReadProperty(QStringLiteral("GradientColor2"), m_GradientColor2, OleColor(0xE5E5E5));
    PropBag.ReadProperty(QStringLiteral("GripperPositionX"), m_GripperPositionX, int16_t(24));
    PropBag.ReadProperty(QStringLiteral("GripperPositionY"), m_GripperPositionY, int16_t(24));
    Refresh();
}

// Each default must equal the one in ReadProperties, since a value equal to its default can be
// left out of the bag and then comes back as the reader's default.
void USStatusBar::UserControl_WriteProperties(PropertyBag& PropBag) const
{
    PropBag.WriteProperty(QStringLiteral("ShowGripper"), m_ShowGripper, true);
    PropBag.WriteProperty(QStringLiteral("ShowSeperators"), m_ShowSeperators, true);
    PropBag.WriteProperty(QStringLiteral("ShowLastSeperators"), m_ShowLastSeperators, false);
    PropBag.WriteProperty(QStringLiteral("Theme"), m_Theme, int32_t(2));
    PropBag.WriteProperty(QStringLiteral("GradientColor1"), m_GradientColor1, OleColor(0xFFFFFF));
    PropBag.WriteProperty(QStringLiteral("GradientColor2"), m_GradientColor2, OleColor(0xE5E5E5));
    PropBag.WriteProperty(QStringLiteral("GripperPositionX"), m_GripperPositionX, int16_t(24));
    PropBag.WriteProperty(QStringLiteral("GripperPositionY"), m_GripperPositionY, int16_t(24));
}

void USStatusBar::UserControl_Resize()
{
    if (Height() != BarHeight) {
        // The nested resize this sets off does the rest.
        Extender().setHeight(BarHeight);
        // The container may not grant the height; the grip square and the picture are then left as
        // they are.
        if (Height() != BarHeight)
            return;
    }
    const int32_t sw = static_cast<int32_t>(ScaleWidth()), sh = static_cast<int32_t>(ScaleHeight());
    // The grip is the 15-pixel square in the bottom right corner: a client area of 300 x 26 gives
    // {285, 11, 300, 26}. The mouse handlers test against it, so it must follow each change of
    // size.
    m_GripRect = {sw - 15, sh - 15, sw, sh};
    Refresh();
}

void USStatusBar::UserControl_Show() { Refresh(); }

void USStatusBar::UserControl_Terminate()
{
    // Windows destroys child windows along with their parent, so adopted windows must go home
    // before the bar's own window goes.
    for (int32_t i = 0; i < m_PanelCount; ++i)
        GiveBack(m_Panels[static_cast<size_t>(i)]);
}

// ---- Panels ----

bool USStatusBar::AddPanel(const PanelOptions& o)
{
    StatusBarPanel p;
    p.Caption = o.sCaption;
    // With an unknown alignment the format stays 0, which PanelAlignment also reports as 0.
    if (const int32_t f = formatOf(o.uTextAlign); f >= 0)
        p.TextFormat = f;
    p.AutoSize = o.bAutoSize;
    p.Editable = o.bEditable;
    if (o.oIcon)
        p.Icon = o.oIcon;
    p.IconState = o.bIconState;
    p.UseMaskColor = o.bUseMaskColor;
    p.MaskColor = o.lMaskColor;
    p.ForeColor = o.lForeColor;
    // If this font is null too, PaintPanels falls back on the bar's font.
    p.Font = o.oFont ? o.oFont : Ambient().Font;
    p.Width = o.lWidth < 1 ? 40 : o.lWidth;
    m_Panels.push_back(std::move(p));
    m_PanelCount = static_cast<int32_t>(m_Panels.size());
    // Panels come one at a time: the bar draws once, in the next paint cycle.
    m_drawDue = true;
    // The paint message this leads to finds m_drawDue set in handleMessage, and the drawing
    // happens there.
    invalidate();
    return false;
}

void USStatusBar::Clear()
{
    // Must come before the panels go, while the editor's panel index still refers to something.
    CloseEditor(false);
    for (StatusBarPanel& p : m_Panels)
        GiveBack(p);
    // The records hold the only note of each control's former parent, hence the loop above first.
    m_Panels.clear();
    m_PanelCount = 0;
    m_EditIndex = 0;
    // A draw still due would cover the flat fill with the gradient at the next paint message.
    m_drawDue = false;
    if (const paint::Dc dc = hDC()) {
        paint::fillRect(dc, {0, 0, static_cast<int>(ScaleWidth()), static_cast<int>(ScaleHeight())}, EditorColor);
        // The base class version only shows the picture; the bar's own Refresh would draw the
        // gradient over the fill.
        UserControl::Refresh();
    }
}

// Strict lookup: null for any index outside 1 to m_PanelCount. The pointer goes stale when
// AddPanel or Clear changes the vector.
const StatusBarPanel* USStatusBar::panel(int32_t Index) const
{
    return Index >= 1 && Index <= m_PanelCount ? &m_Panels[static_cast<size_t>(Index - 1)] : nullptr;
}

// Forgiving lookup for the getters: with three panels, index 0 reads the first and index 9 the
// third. Only an empty bar gives null, and the getters then answer with zero, false or an empty
// value.
const StatusBarPanel* USStatusBar::readable(int32_t Index) const
{
    if (m_PanelCount == 0)
        return nullptr;
    return &m_Panels[static_cast<size_t>(std::clamp(Index, 1, m_PanelCount) - 1)];
}

// Runs store on an existing record or append on fresh options, never both. An index below 1 means
// the first panel, so on an empty bar it appends one. Storing changes only the record, and the
// picture follows at the next draw; an appended panel gets its draw through AddPanel.
void USStatusBar::writePanel(int32_t Index, const std::function<void(StatusBarPanel&)>& store, const std::function<void(PanelOptions&)>& append)
{
    if (Index < 1)
        Index = 1;
    if (Index <= m_PanelCount) {
        store(m_Panels[static_cast<size_t>(Index - 1)]);
        return;
    }
    // Past the last panel a write appends one, whatever the index.
    PanelOptions o;
    append(o);
    AddPanel(o);
}

int32_t USStatusBar::PanelAlignment(int32_t Index) const
{
    const StatusBarPanel* p = readable(Index);
    if (!p)
        return 0;
    switch (p->TextFormat) {
    case 0x40005:
        return 1;
    case 0x40006:
        return 2;
    default:
        return 0;
    }
}

void USStatusBar::setPanelAlignment(int32_t Index, int32_t value)
{
    writePanel(
        Index,
        [&](StatusBarPanel& p) {
            if (const int32_t f = formatOf(value); f >= 0)
                p.TextFormat = f;
        },
        [&](PanelOptions& o) { o.uTextAlign = value; });
}

bool USStatusBar::PanelAutoSize(int32_t Index) const { return readable(Index) && readable(Index)->AutoSize; }

void USStatusBar::setPanelAutoSize(int32_t Index, bool value)
{
    writePanel(Index, [&](StatusBarPanel& p) { p.AutoSize = value; }, [&](PanelOptions& o) { o.bAutoSize = value; });
}

bool USStatusBar::PanelEditable(int32_t Index) const { return readable(Index) && readable(Index)->Editable; }

void USStatusBar::setPanelEditable(int32_t Index, bool value)
{
    writePanel(Index, [&](StatusBarPanel& p) { p.Editable = value; }, [&](PanelOptions& o) { o.bEditable = value; });
}

OleColor USStatusBar::PanelForeColor(int32_t Index) const { return readable(Index) ? readable(Index)->ForeColor : 0; }

void USStatusBar::setPanelForeColor(int32_t Index, OleColor value)
{
    writePanel(Index, [&](StatusBarPanel& p) { p.ForeColor = value; }, [&](PanelOptions& o) { o.lForeColor = value; });
}

FontRef USStatusBar::PanelFont(int32_t Index) const { return readable(Index) ? readable(Index)->Font : FontRef(); }

// A null font makes an existing panel draw in the bar's font, while an appended panel receives the
// ambient font from AddPanel.
void USStatusBar::setPanelFont(int32_t Index, const FontRef& value)
{
    writePanel(Index, [&](StatusBarPanel& p) { p.Font = value; }, [&](PanelOptions& o) { o.oFont = value; });
}

PictureRef USStatusBar::PanelIcon(int32_t Index) const { return readable(Index) ? readable(Index)->Icon : PictureRef(); }

void USStatusBar::setPanelIcon(int32_t Index, const PictureRef& value)
{
    writePanel(Index, [&](StatusBarPanel& p) { p.Icon = value; }, [&](PanelOptions& o) { o.oIcon = value; });
}

QString USStatusBar::PanelCaption(int32_t Index) const { return readable(Index) ? readable(Index)->Caption : QString(); }

void USStatusBar::setPanelCaption(int32_t Index, const QString& value)
{
    writePanel(Index, [&](StatusBarPanel& p) { p.Caption = value; }, [&](PanelOptions& o) { o.sCaption = value; });
}

int32_t USStatusBar::PanelWidth(int32_t Index) const { return readable(Index) ? readable(Index)->Width : 0; }

void USStatusBar::setPanelWidth(int32_t Index, int32_t value)
{
    writePanel(Index, [&](StatusBarPanel& p) { p.Width = value; }, [&](PanelOptions& o) { o.lWidth = value; });
}

// ---- Bound controls ----

void USStatusBar::GiveBack(StatusBarPanel& P)
{
    // Makes a repeated call do nothing, so callers need not know whether the panel holds a
    // control.
    if (!P.Control)
        return;
    if (const uint64_t window = P.Control->hWnd())
        plat::SetParent(window, P.ControlParent);
    P.Control = nullptr;
    P.ControlParent = 0;
}

void USStatusBar::BoundControl(int32_t Index, Control* control, int32_t SizeMethod)
{
    if (m_PanelCount == 0)
        return;
    StatusBarPanel& P = m_Panels[static_cast<size_t>(std::clamp(Index, 1, m_PanelCount) - 1)];
    // Must run before the parent is read below. When the same control is bound to the same panel
    // again, it is first sent home, so GetParent finds its real parent and not the bar.
    GiveBack(P);
    if (control) {
        const uint64_t window = control->hWnd();
        P.ControlParent = window ? plat::GetParent(window) : 0;
        // A control already in another panel moves here: that panel lets
        // it go, and its home is where that panel found it, not the bar.
        for (StatusBarPanel& other : m_Panels)
            if (&other != &P && other.Control == control) {
                P.ControlParent = other.ControlParent;
                other.Control = nullptr;
                other.ControlParent = 0;
            }
        P.Control = control;
        if (window)
            plat::SetParent(window, hWnd());
    }
    P.SizeMethod = SizeMethod;
    // Drawing also places the control: PaintPanels works out the panel's rectangle and hands it to
    // PlaceBoundControl.
    Refresh();
}

void USStatusBar::PlaceBoundControl(const StatusBarPanel& P)
{
    // PaintPanels calls this only for a panel with a control, after storing its TextRect. The
    // rectangle is in pixels, Move takes twips.
    Control* c = P.Control;
    const int32_t tpx = TwipsPerPixel, tpy = TwipsPerPixel;
    const plat::RECT& r = P.TextRect;
    // The control keeps its own width and sits at the top of the text rectangle; other methods fit
    // it to the panel and centre it.
    if (P.SizeMethod == SizeNone) {
        c->Move(r.left * tpx, r.top * tpy, c->Width(), 16 * tpy);
        c->ZOrder(0);
        return;
    }
    const int32_t width = (r.right - r.left) * tpx;
    c->Move(r.left * tpx, c->Top(), width, 16 * tpy);
    const auto half = [](double twips) { return static_cast<int32_t>(plat::roundHalfEven(twips)) / 2; };
    // Halves are taken in whole twips: a bar of 400 and a control of 240 give 200 - 120, a top of
    // 80.
    c->setTop(half(Height()) - half(c->Height()));
    // Hides a control that did not take the width asked for, or that is at most 30 twips wide, as
    // in a panel squeezed against the grip.
    c->setVisible(!(c->Width() != width || c->Width() <= 30));
    c->ZOrder(0);
}

// ---- Bar properties ----

void USStatusBar::changed(const char* name)
{
    PropertyChanged(QString::fromLatin1(name));
    Refresh();
}

void USStatusBar::setGradientColor1(OleColor c)
{
    m_GradientColor1 = c;
    changed("GradientColor1");
}

void USStatusBar::setGradientColor2(OleColor c)
{
    m_GradientColor2 = c;
    changed("GradientColor2");
}

void USStatusBar::setShowGripper(bool on)
{
    m_ShowGripper = on;
    changed("ShowGripper");
}

// Reports the change without drawing, so the separators follow at the next draw.
void USStatusBar::setShowSeperators(bool on)
{
    m_ShowSeperators = on;
    PropertyChanged(QStringLiteral("ShowSeperators"));
}

void USStatusBar::setShowLastSeperators(bool on)
{
    m_ShowLastSeperators = on;
    PropertyChanged(QStringLiteral("ShowLastSeperators"));
}

void USStatusBar::setGripperPositionX(int16_t v)
{
    // Values outside 21 to 30 are pulled to the nearer end: 5 becomes 21 and 40 becomes 30.
    m_GripperPositionX = std::clamp<int16_t>(v, 21, 30);
    changed("GripperPositionX");
}

void USStatusBar::setGripperPositionY(int16_t v)
{
    m_GripperPositionY = std::clamp<int16_t>(v, 21, 30);
    changed("GripperPositionY");
}

// Replaces colours and grip offsets set earlier when the number has a preset, so custom values
// must be set after the theme.
void USStatusBar::setTheme(int32_t theme)
{
    m_Theme = theme;
    PropertyChanged(QStringLiteral("Theme"));
    ApplyTheme();
}

void USStatusBar::ApplyTheme()
{
    // Any other number leaves the current colours and offsets alone and just redraws. DarkColor
    // treats every theme except 0 alike.
    if (m_Theme >= 0 && m_Theme < 7) {
        const StatusBarThemePreset& t = StatusBarPresets[m_Theme];
        m_GradientColor1 = t.gradient1;
        m_GradientColor2 = t.gradient2;
        m_GripperPositionX = m_GripperPositionY = t.gripper;
    }
    Refresh();
}

} // namespace vellumark
