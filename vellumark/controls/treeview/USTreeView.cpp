/*
 * Holds the control's properties, their saving and loading, and its refresh cycle. A setter stores
 * its value, announces it with PropertyChanged and ends in RefreshData, which rebuilds the row
 * list, paints, updates the scroll bars and draws the border. A theme is a set of four colours
 * copied over the separate colour properties, so a colour set afterwards lasts until a theme is
 * applied again. Scroll bars are created while properties are read, in run mode only, and
 * Terminate takes their painter off the window before releasing them.
 */
#include "vellumark/controls/treeview/USTreeView.h"

#include "platform/forms/ControlRegistry.h"
#include "platform/forms/PropertyBag.h"
#include "platform/forms/StdFont.h"
#include "platform/win/ScrollBars.h"
#include "vellumark/controls/scrollbar/cScrollbarDraw.h"
#include "vellumark/controls/treeview/IAPP_BitMapTiler.h"
#include "vellumark/controls/treeview/IAPP_ScrollBars.h"

namespace vellumark {

using plat::forms::PropertyBag;

namespace {

// Initialised for its side effect: it gives the registry a factory for this control under
// ClassName.
const bool registeredUSTreeView =
    plat::forms::ControlRegistry::global().add(QString::fromLatin1(USTreeView::ClassName), [] { return std::make_unique<USTreeView>(); });

// The colours a theme replaces. The disabled border and the text colours are not among them.
struct TreeTheme {
    uint32_t BorderColor, FocusRectColor, BackColorSelected1, BackColorSelected2;
};

// The position in the table is the theme number, so rows must keep their order. Colours are
// 0x00BBGGRR: 0x00E2A981 has blue E2, green A9 and red 81.
constexpr TreeTheme TreeThemes[] = {
    {0x00E2A981, 0x00E2A981, 0x00FFEFE3, 0x00FFE3CE}, // 0 Office Blue
    {0x00808080, 0x00808080, 0x00FFFFFF, 0x00E0E0E0}, // 1 Office Silver
    {0x00DBC9BA, 0x00EAB47E, 0x00FFFFFF, 0x00E5E5E5}, // 2 Windows 8
    {0x004BB062, 0x0000C000, 0x004BB062, 0x004BB062}, // 3 Windows 8 Green
    {0x005050C7, 0x004343E0, 0x005050C7, 0x005050C7}, // 4 Windows 8 Red
    {0x00119CF3, 0x0080C0FF, 0x00119CF3, 0x00119CF3}, // 5 Windows 8 Orange
    {0x00000000, 0x00808080, 0x00000000, 0x00000000}, // 6 Windows 8 Black
};

} // namespace

USTreeView::USTreeView() = default;

USTreeView::~USTreeView() = default;

void USTreeView::UserControl_Initialize()
{
    setScaleMode(plat::forms::ScaleMode::Pixels);
    setAutoRedraw(true);
    setKeyPreview(true);
    // The high bit marks a system colour; index 5 is the window background, which follows the
    // user's settings.
    UserControl::setBackColor(0x80000005u);
    // The base setter is named because this class's own setForeColor would also announce a change
    // and refresh.
    UserControl::setForeColor(0x00000000u);
    m_cTiler = std::make_unique<IAPP_BitMapTiler>();
}

void USTreeView::UserControl_Terminate()
{
    // The painter captured this control, so it must be off the window before the control goes.
    // m_cScrollBar is set only where the painter was installed.
    if (m_cScrollBar)
        plat::SetScrollBarPainter(hWnd(), {});
    m_cTiler.reset();
    m_cScrollBar.reset();
}

// Common end of the property setters. The new value must be stored before the call, since the
// refresh paints with it.
void USTreeView::changed(const char* name)
{
    PropertyChanged(QString::fromLatin1(name));
    RefreshData();
}

// ---- Properties ----

void USTreeView::setTheme(int32_t theme)
{
    m_eTheme = theme;
    PropertyChanged(QStringLiteral("Theme"));
    ApplyTheme();
}

void USTreeView::ApplyTheme()
{
    // The bounds match the seven rows of TreeThemes. For any other number the current colours
    // stay, and the refresh still runs.
    if (m_eTheme >= 0 && m_eTheme <= 6) {
        const TreeTheme& t = TreeThemes[m_eTheme];
        m_lBorderColor = t.BorderColor;
        m_lFocusRectColor = t.FocusRectColor;
        m_lBackColorSelected1 = t.BackColorSelected1;
        m_lBackColorSelected2 = t.BackColorSelected2;
    }
    RefreshData();
}

void USTreeView::setIncrementalScrollBarHeight(int16_t value)
{
    m_iIncrementalScrollBarHeight = value;
    changed("IncrementalScrollBarHeight");
}

void USTreeView::setFocusRectColor(OleColor value)
{
    m_lFocusRectColor = value;
    changed("FocusRectColor");
}

void USTreeView::setBackColorSelected1(OleColor value)
{
    m_lBackColorSelected1 = value;
    changed("BackColorSelected1");
}

void USTreeView::setBackColorSelected2(OleColor value)
{
    m_lBackColorSelected2 = value;
    changed("BackColorSelected2");
}

void USTreeView::setBorderColor(OleColor value)
{
    m_lBorderColor = value;
    changed("BorderColor");
}

void USTreeView::setBorderColorDisabled(OleColor value)
{
    m_lBorderColorDisabled = value;
    changed("BorderColorDisabled");
}

void USTreeView::setBackGroundPicture(const plat::forms::PictureRef& picture)
{
    m_picBackGround = picture;
    changed("BackGroundPicture");
}

void USTreeView::setEnabledProperty(bool value)
{
    setEnabled(value);
    changed("Enabled");
}

void USTreeView::setFont(const plat::forms::FontRef& font)
{
    // Without the qualifier this method would call itself without end.
    UserControl::setFont(font);
    changed("Font");
}

void USTreeView::setForeColor(OleColor value)
{
    UserControl::setForeColor(value);
    changed("ForeColor");
}

void USTreeView::setForeColorSelected(OleColor value)
{
    m_lForeColorSelected = value;
    changed("ForeColorSelected");
}

void USTreeView::setShowHorizontalScrollbar(bool value)
{
    m_bShowHorizontalScrollbar = value;
    changed("ShowHorizontalScrollbar");
}

const std::shared_ptr<Nodes>& USTreeView::Nodes()
{
    // Inside the class, Nodes names this method, so the type needs its namespace.
    if (!m_cNodes)
        m_cNodes = std::make_shared<vellumark::Nodes>();
    return m_cNodes;
}

USTreeView::NodeRef USTreeView::rowNode(int32_t row) const
{
    // Rows count from 1 and element 0 is a placeholder: with a size of 4, rows 1 to 3 are valid. A
    // row whose node has been released since the list was built also gives null, through lock().
    if (row < 1 || row >= static_cast<int32_t>(m_aRows.size()))
        return nullptr;
    return m_aRows[static_cast<size_t>(row)].lock();
}

void USTreeView::RefreshData()
{
    // A call that arrives during a pass only leaves a note for the outer loop, so passes never
    // nest.
    if (m_refreshing) {
        m_refreshAgain = true;
        return;
    }
    m_refreshing = true;
    // A bar shown or hidden resizes the control from inside; that resize
    // asks for one more pass, with the new size.
    for (int pass = 0; pass < 3; ++pass) {
        // Cleared before the work, so that only a request made during this pass leads to another.
        // The limit of three ends the loop even if a bar keeps switching on and off.
        m_refreshAgain = false;
        // The order matters: painting goes through the listed rows and measures them, so the bars
        // are updated after it.
        BuildRowList();
        Redraw();
        UpdateScrollBars();
        DrawBorder();
        if (!m_refreshAgain)
            break;
    }
    m_refreshing = false;
}

// ---- Lifecycle ----

void USTreeView::UserControl_InitProperties()
{
    UserControl::setFont(Ambient().Font);
    m_iIncrementalScrollBarHeight = 8;
    m_lFocusRectColor = 0x00EAB47E;
    m_lBackColorSelected1 = 0x00FFFFFF;
    m_lBackColorSelected2 = 0x00E5E5E5;
    m_lForeColorSelected = 0x80000008;
    m_picBackGround = plat::forms::StdPicture::empty();
    m_bDisplayHorizontalScrollbar = false;
    m_bShowHorizontalScrollbar = false;
    m_lBorderColor = 0x00DBC9BA;
    // This differs from the default of 0x00C0C0C0 used for saving, so a new control's value is
    // written out and survives a reload.
    m_lBorderColorDisabled = 0x00D9D9D9;
    // Comes last because it refreshes, and so paints with the values set above. Theme 2 has the
    // same four colours as those just assigned.
    setTheme(2);
}

void USTreeView::UserControl_ReadProperties(const PropertyBag& b)
{
    // The defaults must equal those in UserControl_WriteProperties: a value equal to its default
    // is not stored, so a default changed on one side alone would alter reloaded controls.
    b.ReadProperty(QStringLiteral("IncrementalScrollBarHeight"), m_iIncrementalScrollBarHeight, int16_t(8));
    b.ReadProperty(QStringLiteral("FocusRectColor"), m_lFocusRectColor, OleColor(0x00EAB47E));
    b.ReadProperty(QStringLiteral("BackColorSelected1"), m_lBackColorSelected1, OleColor(0x00FFFFFF));
    b.ReadProperty(QStringLiteral("BackColorSelected2"), m_lBackColorSelected2, OleColor(0x00E5E5E5));
    // Read straight into the field: applying the theme here would replace the separately saved
    // colours.
    b.ReadProperty(QStringLiteral("Theme"), m_eTheme, int32_t(2));
    b.ReadProperty(QStringLiteral("BorderColor"), m_lBorderColor, OleColor(0x00DBC9BA));
    b.ReadProperty(QStringLiteral("BorderColorDisabled"), m_lBorderColorDisabled, OleColor(0x00C0C0C0));
    // Read into a local, so that a null font leaves the control's present one in place.
    plat::forms::FontRef font;
    b.ReadProperty(QStringLiteral("Font"), font, Ambient().Font);
    if (font)
        UserControl::setFont(font);
    // At design time m_cScrollBar stays null, and code that uses it has to allow for that.
    if (Ambient().UserMode) {
        m_cScrollBar = std::make_shared<IAPP_ScrollBars>();
        // Scrolling leaves the tree unchanged, so these handlers repaint from the existing row
        // list instead of running RefreshData.
        m_cScrollBar->Change.connect([this](int32_t&) { Redraw(); });
        m_cScrollBar->Scroll.connect([this](int32_t&) { Redraw(); });
        m_cScrollBar->ScrollClick.connect([this](int32_t&, int32_t&) { Redraw(); });
        m_cScrollBar->MouseWheel.connect([this](int32_t&, int32_t&) { Redraw(); });
        m_cScrollBar->Create(hWnd());
        m_cScrollBar->setOrientation(1);
        m_cScrollBar->setVisible(1, false);
        m_cScrollBar->setVisible(0, false);
        plat::SetScrollBarPainter(hWnd(), [this](const plat::PaintTarget& target, const plat::ScrollBarLook& look) { paintScrollBar(target, look); });
    }
    // The base class keeps this value, so it passes through a local. setEnabled is used rather
    // than setEnabledProperty, as loading is not a change to announce.
    bool enabled = true;
    b.ReadProperty(QStringLiteral("Enabled"), enabled, true);
    setEnabled(enabled);
    b.ReadProperty(QStringLiteral("ForeColorSelected"), m_lForeColorSelected, OleColor(0x80000008));
    OleColor fore = 0;
    b.ReadProperty(QStringLiteral("ForeColor"), fore, OleColor(0));
    UserControl::setForeColor(fore);
    // A missing entry gives a null picture, not the empty one that UserControl_InitProperties
    // assigns; saving keeps the two apart.
    b.ReadProperty(QStringLiteral("BackGroundPicture"), m_picBackGround, plat::forms::PictureRef());
    b.ReadProperty(QStringLiteral("DisplayHorizontalScrollbar"), m_bDisplayHorizontalScrollbar, false);
    b.ReadProperty(QStringLiteral("ShowHorizontalScrollbar"), m_bShowHorizontalScrollbar, false);
}

void USTreeView::UserControl_WriteProperties(PropertyBag& b) const
{
    b.WriteProperty(QStringLiteral("IncrementalScrollBarHeight"), m_iIncrementalScrollBarHeight, int16_t(8));
    b.WriteProperty(QStringLiteral("FocusRectColor"), m_lFocusRectColor, OleColor(0x00EAB47E));
    b.WriteProperty(QStringLiteral("BackColorSelected1"), m_lBackColorSelected1, OleColor(0x00FFFFFF));
    b.WriteProperty(QStringLiteral("BackColorSelected2"), m_lBackColorSelected2, OleColor(0x00E5E5E5));
    b.WriteProperty(QStringLiteral("Theme"), m_eTheme, int32_t(2));
    b.WriteProperty(QStringLiteral("BorderColor"), m_lBorderColor, OleColor(0x00DBC9BA));
    b.WriteProperty(QStringLiteral("BorderColorDisabled"), m_lBorderColorDisabled, OleColor(0x00C0C0C0));
    b.WriteProperty(QStringLiteral("Font"), Font(), Ambient().Font);
    b.WriteProperty(QStringLiteral("Enabled"), Enabled(), true);
    b.WriteProperty(QStringLiteral("ForeColorSelected"), m_lForeColorSelected, OleColor(0x80000008));
    b.WriteProperty(QStringLiteral("ForeColor"), ForeColor(), OleColor(0));
    // An empty picture is not Nothing: a new control saves the one it has.
    if (m_picBackGround)
        b.WriteProperty(QStringLiteral("BackGroundPicture"), m_picBackGround);
    else
        b.WriteProperty(QStringLiteral("BackGroundPicture"), m_picBackGround, plat::forms::PictureRef());
    b.WriteProperty(QStringLiteral("DisplayHorizontalScrollbar"), m_bDisplayHorizontalScrollbar, false);
    b.WriteProperty(QStringLiteral("ShowHorizontalScrollbar"), m_bShowHorizontalScrollbar, false);
}

void USTreeView::UserControl_Resize()
{
    // When a bar's appearance causes the resize during a refresh, the surface is wiped at once
    // while RefreshData only notes the request; the extra pass then paints it again.
    Cls();
    RefreshData();
}

} // namespace vellumark
