// The view's appearance and behaviour properties and the seven colour sets
// a theme applies.

#include "vellumark/controls/flexgrid/USFlexGridViewSettings.h"

namespace vellumark {

using plat::forms::OleColor;

namespace {

// One theme's colours, in the order of the fields below.
struct GridThemeColours {
    // The rows of the table below fill these fields by position, and all fifteen have the same
    // type, so the compiler cannot catch two swapped values. A field added, removed or moved here
    // needs the same change in each row. A row that is one value short still compiles, and its
    // last field becomes 0, which is black.
    OleColor BackColorSelected1, BackColorSelected2, BorderColor, CaptionGradientColor1, CaptionGradientColor2, FocusRectColor, ForeColorHeader,
        HeaderBorderColorDown, HeaderBorderColorOver, HeaderGradientColor1, HeaderGradientColor2, HeaderGradientColorDown1,
        HeaderGradientColorDown2, HeaderGradientColorOver1, HeaderGradientColorOver2;
};

// The row index is the Theme value, so 0 picks Office Blue and 6 picks Windows 8 Black; reordering
// rows changes what an already chosen number means. Colours are in OLE order, 0xBBGGRR, with red
// in the lowest byte: 0x4343E0 in the Windows 8 Red row is red E0, green 43, blue 43. A web-style
// RRGGBB value must have its first and last bytes exchanged before it goes in here.
constexpr GridThemeColours GridThemes[7] = {
    // Office Blue
    {0xDBFDFF, 0xBBF2FF, 0xE2A981, 0xFFEFE3, 0xFFE3CE, 0x78A8C1, 0x000000, 0x78A8C1, 0x78A8C1, 0xFFEFE3, 0xFFE3CE, 0xA4D6FF, 0x79C0FF,
     0xDBFDFF, 0xBBF2FF},
    // Office Silver
    {0xDBFDFF, 0xBBF2FF, 0x808080, 0xFFFFFF, 0xE0E0E0, 0x78A8C1, 0x000000, 0x78A8C1, 0x78A8C1, 0xFFFFFF, 0xE0E0E0, 0xA4D6FF, 0x79C0FF,
     0xDBFDFF, 0xBBF2FF},
    // Windows 8
    {0xFFFFFF, 0xFCEDDD, 0xDBC9BA, 0xFFFFFF, 0xE5E5E5, 0xEAB47E, 0x000000, 0xE59D56, 0xEAB47E, 0xFFFFFF, 0xE5E5E5, 0xFBF0DD, 0xFCE0C4,
     0xFFFFFF, 0xFCEDDD},
    // Windows 8 Green
    {0x00C000, 0x00C000, 0x4BB062, 0x4BB062, 0x4BB062, 0x00C000, 0xFFFFFF, 0x404040, 0x00C000, 0x4BB062, 0x4BB062, 0x008000, 0x008000,
     0x00C000, 0x00C000},
    // Windows 8 Red
    {0x4343E0, 0x4343E0, 0x5050C7, 0x5050C7, 0x5050C7, 0x4343E0, 0xFFFFFF, 0x3D3D99, 0x4343E0, 0x5050C7, 0x5050C7, 0x3D3D99, 0x3D3D99,
     0x4343E0, 0x4343E0},
    // Windows 8 Orange
    {0x80C0FF, 0x80C0FF, 0x119CF3, 0x119CF3, 0x119CF3, 0x80C0FF, 0xFFFFFF, 0x0040C0, 0x80C0FF, 0x119CF3, 0x119CF3, 0x0040C0, 0x0040C0,
     0x80C0FF, 0x80C0FF},
    // Windows 8 Black
    {0x808080, 0x808080, 0x000000, 0x000000, 0x000000, 0x808080, 0xFFFFFF, 0x404040, 0x808080, 0x000000, 0x000000, 0x404040, 0x404040,
     0x808080, 0x808080},
};

} // namespace

// Shared tail of the setters that announce a change and then ask for a repaint. The caller stores
// the new value first, so whoever reacts to the announcement already reads it. The name is a
// parameter because some properties are announced under a different key from their method name, as
// setFocusRectHide and setFocusRowHighlight do.
void USFlexGrid::viewSettingRedraw(const char* name)
{
    // The name arrives as a run-time pointer, so it is converted here; QStringLiteral, used by the
    // other setters, accepts only a literal. Keys must stay within Latin-1.
    PropertyChanged(QString::fromLatin1(name));
    RequestRedraw();
}

int16_t USFlexGrid::Theme() const
{
    return m_view->Theme;
}

// The number is stored without a range check and without comparing it to the old one. Setting the
// same theme again therefore copies its colours again and overwrites colours set one by one since
// then. To combine a theme with custom colours, set the theme first.
void USFlexGrid::setTheme(int16_t value)
{
    m_view->Theme = value;
    PropertyChanged(QStringLiteral("Theme"));
    ApplyTheme();
}

// Copies one table row into the view settings by writing the fields directly instead of calling
// their setters. That avoids an announcement and a redraw for each colour: layout and painting
// follow once, at the end, when the whole set is in place. Settings that are not assigned here,
// such as ArrowColor or ForeColorSelected, keep their values.
void USFlexGrid::ApplyTheme()
{
    ViewSettings& v = *m_view;
    // Taken before the first setter call, because the grid may be gone when such a call returns.
    // Once the pointer has expired, neither the members nor the reference v may be touched, so the
    // function has to leave at once. A further call added here that can end the grid's life needs
    // the same test after it.
    const std::weak_ptr<bool> alive = m_alive;
    // Runs before the range test, so the first progress bar colour becomes white for an unknown
    // theme number too.
    setProgressBarColor1(0xFFFFFF);
    if (alive.expired())
        return;
    // A number outside the table, such as -1 or 7, skips the copy and leaves the current colours
    // standing. The border, layout and repaint steps below still run. The upper limit must grow
    // with the table when a row is added.
    if (v.Theme >= 0 && v.Theme <= 6) {
        const GridThemeColours& t = GridThemes[v.Theme];
        // The even-row stripe is the same near-white in all seven themes, so it has no field in
        // the table. GridColor below gets the same value.
        v.BackColorEvenRows = 0xFBFBFB;
        v.BackColorEvenRowsEnabled = true;
        v.BackColorSelected1 = t.BackColorSelected1;
        v.BackColorSelected2 = t.BackColorSelected2;
        v.BorderColor = t.BorderColor;
        v.CaptionGradientColor1 = t.CaptionGradientColor1;
        v.CaptionGradientColor2 = t.CaptionGradientColor2;
        v.FocusRectColor = t.FocusRectColor;
        v.ForeColorHeader = t.ForeColorHeader;
        // The table has no separate text colour for a hovered header, so the normal one serves for
        // both. A custom ForeColorHeaderOver is replaced whenever a theme from the table is
        // applied.
        v.ForeColorHeaderOver = t.ForeColorHeader;
        v.GridColor = 0xFBFBFB;
        v.HeaderBorderColorDown = t.HeaderBorderColorDown;
        v.HeaderBorderColorOver = t.HeaderBorderColorOver;
        v.HeaderGradientColor1 = t.HeaderGradientColor1;
        v.HeaderGradientColor2 = t.HeaderGradientColor2;
        v.HeaderGradientColorDown1 = t.HeaderGradientColorDown1;
        v.HeaderGradientColorDown2 = t.HeaderGradientColorDown2;
        v.HeaderGradientColorOver1 = t.HeaderGradientColorOver1;
        v.HeaderGradientColorOver2 = t.HeaderGradientColorOver2;
        // The second progress bar colour follows the lower header gradient entry of the theme. It
        // is assigned directly to the member, so unlike the first colour it needs no check of the
        // grid's lifetime afterwards.
        m_progressBarColor2 = t.HeaderGradientColor2;
    }
    // Reads the border colour from the settings and not from the table row, so it also works when
    // no row was chosen: the progress bar then takes the border colour already in force.
    setProgressBarBorderColor(v.BorderColor);
    if (alive.expired())
        return;
    // Outside user mode the columns are built again from the header format string. In user mode
    // this is skipped, so applying a theme leaves the running grid's columns as they are.
    if (!m_userMode)
        ParseHeaderFormatString();
    // The metrics are computed after the columns may have been rebuilt and before the cells are
    // drawn, so the drawing works with current measurements.
    CalcLayoutMetrics();
    // Passes true regardless of m_painting, whereas the single-property setters below pass
    // m_painting itself.
    DrawGrid(true);
}

// Generates a getter and a setter around the settings field of the same name. Name is used as the
// field, the method name and, turned into text, the announced key, so renaming the field also
// changes what listeners receive. Values are stored unchecked, and setting an equal value still
// announces and redraws.
#define VIEW_PROPERTY(Type, Name)                                                                                                     \
    Type USFlexGrid::Name() const { return m_view->Name; }                                                                                    \
    void USFlexGrid::set##Name(Type value)                                                                                                   \
    {                                                                                                                                         \
        m_view->Name = value;                                                                                                                 \
        viewSettingRedraw(#Name);                                                                                                             \
    }

// This line expands to GridLines() and setGridLines(int32_t), which stores the number, announces
// "GridLines" and requests a redraw.
VIEW_PROPERTY(int32_t, GridLines)
VIEW_PROPERTY(int32_t, FocusRectMode)
VIEW_PROPERTY(int32_t, FocusRectStyle)
VIEW_PROPERTY(int32_t, FocusRowHighlightStyle)
VIEW_PROPERTY(OleColor, ForeColorSelected)

// The setters whose change shows at the next repaint, or not at all.
#define VIEW_PROPERTY_KEY_STORED(Type, Name, Key)                                                                                     \
    Type USFlexGrid::Name() const { return m_view->Name; }                                                                                    \
    void USFlexGrid::set##Name(Type value)                                                                                                   \
    {                                                                                                                                         \
        m_view->Name = value;                                                                                                                 \
        PropertyChanged(QStringLiteral(Key));                                                                                                 \
    }
#define VIEW_PROPERTY_STORED(Type, Name) VIEW_PROPERTY_KEY_STORED(Type, Name, #Name)

VIEW_PROPERTY_STORED(bool, AllowColumnResizing)
VIEW_PROPERTY_STORED(bool, AllowDelete)
VIEW_PROPERTY_STORED(bool, AllowInsert)
VIEW_PROPERTY_STORED(bool, AllowRowResizing)
VIEW_PROPERTY_STORED(OleColor, BackColorEdit)
VIEW_PROPERTY_STORED(OleColor, BackColorEvenRows)
VIEW_PROPERTY_STORED(bool, BackColorEvenRowsEnabled)
VIEW_PROPERTY_STORED(OleColor, FocusRectColor)
VIEW_PROPERTY_STORED(OleColor, ForeColorEdit)
#undef VIEW_PROPERTY_STORED
#undef VIEW_PROPERTY_KEY_STORED

VIEW_PROPERTY(bool, AlphaBlendSelection)
VIEW_PROPERTY(bool, FocusRowHighlightKeepTextForeColor)
#undef VIEW_PROPERTY

// The setters that repaint the cells (D).
#define VIEW_PROPERTY_PAINTED(Type, Name)                                                                                             \
    Type USFlexGrid::Name() const { return m_view->Name; }                                                                                    \
    void USFlexGrid::set##Name(Type value)                                                                                                   \
    {                                                                                                                                         \
        m_view->Name = value;                                                                                                                 \
        PropertyChanged(QStringLiteral(#Name));                                                                                               \
        DrawGrid(m_painting);                                                                                                                 \
    }
VIEW_PROPERTY_PAINTED(OleColor, ArrowColor)
VIEW_PROPERTY_PAINTED(bool, ApplySelectionToImages)
#undef VIEW_PROPERTY_PAINTED

// The looks the layout and the headers are drawn with (L): the column set
// rebuilt in the designer, the metrics, a repaint.
#define VIEW_PROPERTY_LAYOUT(Type, Name)                                                                                              \
    Type USFlexGrid::Name() const { return m_view->Name; }                                                                                    \
    void USFlexGrid::set##Name(Type value)                                                                                                   \
    {                                                                                                                                         \
        m_view->Name = value;                                                                                                                 \
        layoutSettingChanged(#Name);                                                                                                          \
    }
VIEW_PROPERTY_LAYOUT(OleColor, BackColorSelected1)
VIEW_PROPERTY_LAYOUT(OleColor, BackColorSelected2)
VIEW_PROPERTY_LAYOUT(OleColor, HeaderGradientColor1)
VIEW_PROPERTY_LAYOUT(OleColor, HeaderGradientColor2)
VIEW_PROPERTY_LAYOUT(OleColor, HeaderGradientColorDown1)
VIEW_PROPERTY_LAYOUT(OleColor, HeaderGradientColorDown2)
VIEW_PROPERTY_LAYOUT(OleColor, HeaderGradientColorOver1)
VIEW_PROPERTY_LAYOUT(OleColor, HeaderGradientColorOver2)
VIEW_PROPERTY_LAYOUT(OleColor, HeaderBorderColorDown)
VIEW_PROPERTY_LAYOUT(OleColor, HeaderBorderColorOver)
#undef VIEW_PROPERTY_LAYOUT

// The caption's looks (C): as a layout change, with the caption drawn before the repaint.
#define VIEW_PROPERTY_CAPTION(Type, Name, stored)                                                                                     \
    Type USFlexGrid::Name() const { return m_view->Name; }                                                                                    \
    void USFlexGrid::set##Name(Type value)                                                                                                   \
    {                                                                                                                                         \
        m_view->Name = stored;                                                                                                                \
        layoutSettingChanged(#Name, true);                                                                                                         \
    }
VIEW_PROPERTY_CAPTION(int32_t, CaptionAlignment, value)
VIEW_PROPERTY_CAPTION(bool, CaptionWordWrap, value)
// Kept as RGB: a system colour is resolved when set.
VIEW_PROPERTY_CAPTION(OleColor, CaptionGradientColor1, static_cast<OleColor>(TranslateColor(value)))
VIEW_PROPERTY_CAPTION(OleColor, CaptionGradientColor2, static_cast<OleColor>(TranslateColor(value)))
#undef VIEW_PROPERTY_CAPTION

// The header texts' colours (H): caption and headers drawn again.
#define VIEW_PROPERTY_HEADER_TEXT(Name)                                                                                               \
    OleColor USFlexGrid::Name() const { return m_view->Name; }                                                                                \
    void USFlexGrid::set##Name(OleColor value)                                                                                               \
    {                                                                                                                                         \
        m_view->Name = value;                                                                                                                 \
        PropertyChanged(QStringLiteral(#Name));                                                                                               \
        DrawCaption();                                                                                                                        \
        DrawHeaders(false);                                                                                                                   \
    }
VIEW_PROPERTY_HEADER_TEXT(ForeColorHeader)
VIEW_PROPERTY_HEADER_TEXT(ForeColorHeaderOver)
#undef VIEW_PROPERTY_HEADER_TEXT

OleColor USFlexGrid::BorderColor() const
{
    return m_view->BorderColor;
}

// Redraws the border alone, since the colour does not affect cells or layout. Applying a theme
// from the table replaces this value.
void USFlexGrid::setBorderColor(OleColor value)
{
    m_view->BorderColor = value;
    PropertyChanged(QStringLiteral("BorderColor"));
    DrawGridBorder(true);
}

bool USFlexGrid::AllowColumnHover() const
{
    return m_view->AllowColumnHover;
}

// Announced as "HotHeaderTracking", so a listener has to compare against that key and not the
// method name. Switching hovering off redraws the headers, so that a hover look still on screen
// disappears; switching it on draws nothing here.
void USFlexGrid::setAllowColumnHover(bool value)
{
    m_view->AllowColumnHover = value;
    PropertyChanged(QStringLiteral("HotHeaderTracking"));
    if (!value)
        DrawHeaders(false);
}

bool USFlexGrid::FocusRectHide() const
{
    return m_view->FocusRectHide;
}

// The key announced is "HideSelection", which is why this setter is written out instead of using
// VIEW_PROPERTY.
void USFlexGrid::setFocusRectHide(bool value)
{
    m_view->FocusRectHide = value;
    viewSettingRedraw("HideSelection");
}

bool USFlexGrid::AllowColumnSort() const
{
    return m_view->AllowColumnSort;
}

void USFlexGrid::setAllowColumnSort(bool value)
{
    m_view->AllowColumnSort = value;
    PropertyChanged(QStringLiteral("ColumnSort"));
}

bool USFlexGrid::FocusRowHighlight() const
{
    return m_view->FocusRowHighlight;
}

// Announced as "FullRowSelect", again a key that differs from the method name.
void USFlexGrid::setFocusRowHighlight(bool value)
{
    m_view->FocusRowHighlight = value;
    viewSettingRedraw("FullRowSelect");
}

int32_t USFlexGrid::GridLineWidth() const
{
    return m_view->GridLineWidth;
}

void USFlexGrid::setGridLineWidth(int32_t value)
{
    m_view->GridLineWidth = value;
    PropertyChanged(QStringLiteral("GridLineWidth"));
    DrawGrid(m_painting);
}

OleColor USFlexGrid::GridColor() const
{
    return m_view->GridColor;
}

void USFlexGrid::setGridColor(OleColor value)
{
    m_view->GridColor = value;
    PropertyChanged(QStringLiteral("GridColor"));
    DrawGrid(m_painting);
}

int16_t USFlexGrid::FreezeAtCol() const
{
    return m_view->FreezeAtCol;
}

// The column index is stored first, then the scroll position is moved if it would start inside the
// frozen columns.
void USFlexGrid::setFreezeAtCol(int16_t value)
{
    m_view->FreezeAtCol = value;
    PropertyChanged(QStringLiteral("FreezeAtCol"));
    // The first scrolled column must come after the last frozen one, so the position may not be
    // below value + 1. Freezing at 2 with the position at 0 moves it to 3, while a position of 5
    // stays. With -1 the limit is 0, so no column is held back. Lowering the freeze later does not
    // scroll back. The sum is computed as int, so the largest int16_t value does not overflow.
    if (GetScrollValue(0) < value + 1)
        SetScrollValue(0, value + 1);
}

OleColor USFlexGrid::BackColorBackground() const
{
    return m_view->BackColorBackground;
}

void USFlexGrid::setBackColorBackground(OleColor value)
{
    m_view->BackColorBackground = value;
    // Hands the same colour to the control's own background before the layout step, so both
    // settings agree when the grid is drawn.
    setBackColor(value);
    layoutSettingChanged("BackColorBackground");
}

bool USFlexGrid::ShowRowNumbers() const
{
    return m_view->ShowRowNumbers;
}

void USFlexGrid::setShowRowNumbers(bool value)
{
    // While an edit is pending the call is dropped without any sign: nothing is stored, announced
    // or drawn, and the getter keeps returning the old value. A caller that needs the change has
    // to set it again once the edit is over.
    if (m_editPending)
        return;
    m_view->ShowRowNumbers = value;
    PropertyChanged(QStringLiteral("ShowRowNumbers"));
    DrawGrid(m_painting);
}

bool USFlexGrid::ShowRowNumbersVary() const
{
    return m_view->ShowRowNumbersVary;
}

void USFlexGrid::setShowRowNumbersVary(bool value)
{
    // The same rule as for ShowRowNumbers: a pending edit makes the call do nothing.
    if (m_editPending)
        return;
    m_view->ShowRowNumbersVary = value;
    PropertyChanged(QStringLiteral("ShowRowNumbersVary"));
    DrawGrid(m_painting);
}

bool USFlexGrid::AllowColumnSwap() const
{
    return m_view->AllowColumnSwap;
}

// Swapping and dragging columns exclude each other, so switching one on clears the other; both may
// be off. With dragging on, setting this to true leaves only swapping, and setting it back to
// false leaves both off, because dragging is not restored. The other flag is cleared before the
// announcement, so a listener does not see both on.
void USFlexGrid::setAllowColumnSwap(bool value)
{
    m_view->AllowColumnSwap = value;
    if (value)
        m_view->AllowColumnDrag = false;
    PropertyChanged(QStringLiteral("ColumnSwap"));
}

bool USFlexGrid::AllowColumnDrag() const
{
    return m_view->AllowColumnDrag;
}

void USFlexGrid::setAllowColumnDrag(bool value)
{
    m_view->AllowColumnDrag = value;
    if (value)
        m_view->AllowColumnSwap = false;
    PropertyChanged(QStringLiteral("ColumnDrag"));
}

bool USFlexGrid::AllowEdit() const
{
    return m_view->AllowEdit;
}

// Switching editing on requires a focus rectangle mode other than 0, so 0 is raised to 2 while a
// mode such as 1 is kept. Switching editing off does not bring the 0 back. The adjustment happens
// only here: a later setFocusRectMode(0) is stored as given, so the order of the two calls
// matters. The change is announced as "Editable".
void USFlexGrid::setAllowEdit(bool value)
{
    m_view->AllowEdit = value;
    if (value && m_view->FocusRectMode == 0)
        m_view->FocusRectMode = 2;
    PropertyChanged(QStringLiteral("Editable"));
}

} // namespace vellumark
