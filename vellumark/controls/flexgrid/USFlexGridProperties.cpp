// The grid's design-time properties: the setters of the settings the data
// half reads, and the new-grid defaults, saving and restoring of all 80
// keys. Several keys read back with another default than they are written
// with, so those values drift on a save and load; saved forms rely on it.

#include <cstdlib>

#include "platform/forms/PropertyBag.h"
#include "platform/runtime/Numbers.h"
#include "vellumark/controls/flexgrid/USFlexGridViewSettings.h"
#include "vellumark/controls/imagelists/IImageList.h"

namespace vellumark {

using plat::forms::OleColor;
using plat::forms::PropertyBag;

// ------------------------------------------------------------ setters

void USFlexGrid::layoutSettingChanged(const char* name, bool drawCaption)
{
    // Listeners hear of the change first. The header string is parsed before the metrics, because
    // the metrics depend on the columns it describes. The caption is drawn at once just for
    // Caption and CaptionHeight, whose setters pass true; other settings wait for the requested
    // redraw.
    PropertyChanged(QString::fromLatin1(name));
    // On a running form a changed setting leaves the columns alone; there the header string is
    // parsed at load, in UserControl_ReadProperties.
    if (!m_userMode)
        ParseHeaderFormatString();
    CalcLayoutMetrics();
    if (drawCaption)
        DrawCaption();
    RequestRedraw();
}

void USFlexGrid::setCaption(const QString& value)
{
    m_caption = value;
    layoutSettingChanged("Caption", true);
}

void USFlexGrid::setCaptionHeight(int32_t value)
{
    // The band is never lower than its text.
    const int32_t least = textHeight(m_font, QStringLiteral("ABCDWXYZ"));
    // With a measured text height of 13, a value of 5 becomes 13 and 30 stays 30. Zero and
    // negative values end at 13 too.
    m_captionHeight = value < least ? least : value;
    layoutSettingChanged("CaptionHeight", true);
}

void USFlexGrid::setCacheIncrement(int32_t value)
{
    // Zero is accepted and means no spare rows: addRow then grows its arrays by one record at a
    // time. A negative value falls back to 10, the same rule the load applies to a saved one.
    m_cacheIncrement = value < 0 ? 10 : value;
    PropertyChanged(QStringLiteral("CacheIncrement"));
}

void USFlexGrid::setSearchColumn(int32_t value)
{
    // Stored as given, with no check against the columns, so it can be set before they exist. Code
    // that uses it has to check the range itself.
    m_searchColumn = value;
    PropertyChanged(QStringLiteral("SearchColumn"));
}

void USFlexGrid::setAllowWordWrap(bool value)
{
    m_allowWordWrap = value;
    PropertyChanged(QStringLiteral("AllowWordWrap"));
    RequestRedraw();
}

void USFlexGrid::setDisplayEllipsis(bool value)
{
    m_displayEllipsis = value;
    PropertyChanged(QStringLiteral("DisplayEllipsis"));
    RequestRedraw();
}

void USFlexGrid::setMaxLineCount(int32_t value)
{
    m_maxLineCount = value;
    PropertyChanged(QStringLiteral("MaxLineCount"));
    RequestRedraw();
}

void USFlexGrid::setMinRowHeight(int32_t value)
{
    const int32_t least = textHeight(m_font, QStringLiteral("A"));
    m_minRowHeight = value < least ? least : value;
    // The default height is dropped before CalcLayoutMetrics runs, so that one derived from the
    // old minimum does not outlive the change. addRow copies the default into each new row, so a
    // stale value would spread from there.
    m_defaultRowHeight = 0;
    PropertyChanged(QStringLiteral("MinRowHeight"));
    CalcLayoutMetrics();
    RequestRedraw();
}

void USFlexGrid::setMinVerticalOffset(int32_t value)
{
    m_minVerticalOffset = value;
    // The same order as in setMinRowHeight: forget the default row height first, then work out the
    // metrics.
    m_defaultRowHeight = 0;
    PropertyChanged(QStringLiteral("MinVerticalOffset"));
    CalcLayoutMetrics();
    RequestRedraw();
}

void USFlexGrid::setGridBackColor(OleColor value)
{
    // This is the default look of cells in rows added from now on, see addRow. The setter itself
    // does not rewrite the format entries that existing cells point to.
    m_backColor = value;
    layoutSettingChanged("BackColor");
}

void USFlexGrid::setGridForeColor(OleColor value)
{
    // A text color changes no sizes, so a redraw is enough and the metrics stay as they are.
    m_foreColor = value;
    PropertyChanged(QStringLiteral("ForeColor"));
    RequestRedraw();
}

void USFlexGrid::setGridFont(const plat::forms::FontRef& font)
{
    m_font = font;
    PropertyChanged(QStringLiteral("Font"));
    // Text heights follow from the font, so the metrics must be renewed before the redraw. The
    // header font is a setting of its own and is not changed here.
    CalcLayoutMetrics();
    RequestRedraw();
}

void USFlexGrid::setFontHeader(const plat::forms::FontRef& font)
{
    m_fontHeader = font;
    layoutSettingChanged("FontHeader");
}

void USFlexGrid::setImageList(IImageList* list)
{
    // The list is not among the saved keys, so it has to be set again after a load. A null list is
    // allowed: the row image methods test for it. Rows whose image was set by key hold a position
    // in the list, so with another list they show whatever stands at that position.
    m_imageList = list;
    RequestRedraw();
}

void USFlexGrid::setBorderStyle(int16_t value)
{
    m_borderStyle = value;
    PropertyChanged(QStringLiteral("BorderStyle"));
    RequestRedraw();
}

// ------------------------------------------------------------ persistence

namespace {

// Used for a key that is missing from the bag. A new grid's 0xFBFBFB equals the default it is
// written with, so it is left out of the bag and comes back as 0xF9F9F9.
constexpr OleColor ReadBackColorEvenRows = 0xF9F9F9;
// Serves both selection colors. Left at their write defaults, 0xFFFFFF and 0xFCEDDD, the two come
// back as the same 0xFDF4E2.
constexpr OleColor ReadBackColorSelected = 0xFDF4E2;
constexpr OleColor ReadFocusRectColor = 0xE7A665;
// Serves the header text color and its counterpart ForeColorHeaderOver. Both are written against
// 0, so a 0 comes back as 0x917069.
constexpr OleColor ReadForeColorHeader = 0x917069;

} // namespace

// Sets up a grid that has no saved state; a saved one goes through UserControl_ReadProperties
// instead. Fields not assigned here keep the values they were constructed with. A default changed
// here should be compared with the one in the write method: where the two are equal, a new grid
// stores nothing for that key.
void USFlexGrid::UserControl_InitProperties()
{
    ViewSettings& v = *m_view;
    const plat::forms::AmbientProperties ambient = Ambient();
    // The fonts come first because the heights near the end of this method are measured with
    // m_font. The ambient font may be null, and the fallback makes sure there is one to measure
    // with.
    m_font = ambient.Font ? ambient.Font : plat::forms::StdFont::create(QStringLiteral("Tahoma"), 9);
    m_fontHeader = m_font;
    v.ArrowColor = 0x5F5F5F;
    // Saving and loading both use false as the default for this key, so the true of a new grid is
    // stored explicitly and survives the round trip.
    v.AllowColumnResizing = true;
    v.AutoToolTips = true;
    m_backColor = 0x80000005u;
    v.BackColorBackground = 0xFFFFFF;
    v.BackColorEdit = 0xD7FCFE;
    v.BackColorEvenRows = 0xFBFBFB;
    v.BackColorEvenRowsEnabled = true;
    v.BackColorSelected1 = 0xFFFFFF;
    v.BackColorSelected2 = 0xFCEDDD;
    v.BorderColor = 0xDBC9BA;
    m_borderStyle = 1;
    m_cacheIncrement = 10;
    v.CaptionAlignment = 5;
    // The two caption colors differ from their write defaults, 0xFFFFFF and 0xE5E5E5, so a new
    // grid stores both.
    v.CaptionGradientColor1 = 0xFDF7F2;
    v.CaptionGradientColor2 = 0xF9F3EF;
    m_centerRowImage = true;
    m_columnHeaderLines = 2;
    m_columnHeaderSmall = true;
    m_displayEllipsis = true;
    v.EditTrigger = 52;
    v.Enabled = true;
    v.FocusRectColor = 0xEAB47E;
    v.FocusRectMode = 1;
    v.FocusRowHighlightKeepTextForeColor = true;
    v.FocusRowHighlightStyle = 1;
    m_foreColor = 0;
    v.ForeColorEdit = 0x80;
    v.ForeColorSelected = 0x80;
    v.FreezeAtCol = -1;
    v.FocusRowHighlight = true;
    v.GridColor = 0xFBFBFB;
    v.GridLines = 1;
    v.GridLineWidth = 1;
    v.HeaderBorderColorDown = 0xE59D56;
    v.HeaderBorderColorOver = 0xEAB47E;
    v.HeaderGradientColor1 = 0xFFFFFF;
    v.HeaderGradientColorDown1 = 0xFBF0DD;
    v.HeaderGradientColorOver1 = 0xFFFFFF;
    v.HeaderGradientColor2 = 0xE5E5E5;
    v.HeaderGradientColorDown2 = 0xFCE0C4;
    v.HeaderGradientColorOver2 = 0xFCEDDD;
    v.AllowColumnHover = true;
    m_maxLineCount = 0;
    m_minVerticalOffset = 2;
    m_multiSelect = 0;
    m_progressBarBorderColor = 0xDBC9BA;
    m_progressBarColor1 = 0xFFFFFF;
    m_progressBarColor2 = 0xE5E5E5;
    v.ScrollBars = 2;
    v.ScrollTrack = true;
    m_searchColumn = 0;
    m_columnHeaders = true;
    m_redrawSetting = m_painting = false;
    // The band starts at two text lines, for example 26 for a text height of 13, while
    // setCaptionHeight lets it shrink to one.
    m_captionHeight = 2 * textHeight(m_font, QStringLiteral("ABCDWXYZ"));
    m_defaultRowHeight = m_minRowHeight = textHeight(m_font, QStringLiteral("A"));
    m_caption.clear();
    // The control's own surface takes BackColorBackground. m_backColor is the color of the cells,
    // which addRow puts into their look.
    setBackColor(v.BackColorBackground);
    // A grid added to a running form hears only this handler: it learns
    // here that it runs, or it would paint and scroll as in the designer.
    m_userMode = ambient.UserMode;
    if (m_userMode)
        loadHandPointer();
    // Depends on m_userMode, set just above: in the designer the call returns without attaching
    // anything.
    bindScrollBars();
    startSubclassing();
}

// Saves the settings under their keys. Each call names the default that the value is compared
// with, and the key must be spelled as in UserControl_ReadProperties, or the setting is lost on
// load.
void USFlexGrid::UserControl_WriteProperties(PropertyBag& bag) const
{
    const ViewSettings& v = *m_view;
    const plat::forms::FontRef ambientFont = Ambient().Font;
    const auto color = [&bag](const char* key, OleColor value, OleColor def) { bag.WriteProperty(QString::fromLatin1(key), value, def); };
    const auto flag = [&bag](const char* key, bool value, bool def) { bag.WriteProperty(QString::fromLatin1(key), value, def); };
    const auto whole = [&bag](const char* key, int32_t value, int32_t def) { bag.WriteProperty(QString::fromLatin1(key), value, def); };
    // Writes without a default, so the value is in the bag whatever it is. The load default of
    // such a key matters just for bags that lack it.
    const auto always = [&bag](const char* key, bool value) { bag.WriteProperty(QString::fromLatin1(key), value); };
    // Measuring text is not a const operation, while saving is; the cast serves the two
    // measurements below and nothing else.
    auto* self = const_cast<USFlexGrid*>(this);
    // Measured with an empty font reference instead of m_font. The load measures the same way, so
    // a height left out because it equals this default is restored to the same number while the
    // text measures the same.
    const int32_t captionMeasure = 2 * self->textHeight({}, QStringLiteral("ABCDWXYZ"));
    const int32_t rowMeasure = self->textHeight({}, QStringLiteral("A"));

    color("ArrowColor", v.ArrowColor, 0x5F5F5F);
    flag("AllowColumnResizing", v.AllowColumnResizing, false);
    flag("AllowDelete", v.AllowDelete, false);
    flag("AllowInsert", v.AllowInsert, false);
    flag("AllowRowResizing", v.AllowRowResizing, false);
    flag("AllowWordWrap", m_allowWordWrap, false);
    flag("AlphaBlendSelection", v.AlphaBlendSelection, false);
    flag("ApplySelectionToImages", v.ApplySelectionToImages, false);
    flag("AutoToolTips", v.AutoToolTips, true);
    color("BackColor", m_backColor, 0x80000005u);
    color("BackColorBackground", v.BackColorBackground, 0xFFFFFF);
    color("BackColorEdit", v.BackColorEdit, 0xD7FCFE);
    color("BackColorEvenRows", v.BackColorEvenRows, 0xFBFBFB);
    flag("BackColorEvenRowsEnabled", v.BackColorEvenRowsEnabled, true);
    color("BackColorSelected1", v.BackColorSelected1, 0xFFFFFF);
    color("BackColorSelected2", v.BackColorSelected2, 0xFCEDDD);
    color("BorderColor", v.BorderColor, 0xDBC9BA);
    whole("BorderStyle", m_borderStyle, 1);
    whole("CacheIncrement", m_cacheIncrement, 10);
    bag.WriteProperty(QStringLiteral("Caption"), m_caption, QString());
    whole("CaptionAlignment", v.CaptionAlignment, 5);
    color("CaptionGradientColor1", v.CaptionGradientColor1, 0xFFFFFF);
    color("CaptionGradientColor2", v.CaptionGradientColor2, 0xE5E5E5);
    // The height goes into the bag as a float, though the field is whole and is read back into an
    // int32_t.
    bag.WriteProperty(QStringLiteral("CaptionHeight"), static_cast<float>(m_captionHeight), static_cast<float>(captionMeasure));
    flag("CaptionWordWrap", v.CaptionWordWrap, false);
    flag("CenterRowImage", m_centerRowImage, true);
    // Several keys differ from the names of their fields, here Checkboxes for m_rowCheckBoxes,
    // further down Editable for AllowEdit and FullRowSelect for FocusRowHighlight. The key is what
    // saved forms contain, so renaming a field must leave it unchanged.
    flag("Checkboxes", m_rowCheckBoxes, false);
    flag("ColumnDrag", v.AllowColumnDrag, false);
    bag.WriteProperty(QStringLiteral("ColumnHeaderLines"), m_columnHeaderLines, int16_t(2));
    always("ColumnHeaderSmall", m_columnHeaderSmall);
    flag("ColumnSort", v.AllowColumnSort, false);
    flag("ColumnSwap", v.AllowColumnSwap, false);
    flag("DisplayEllipsis", m_displayEllipsis, true);
    flag("Editable", v.AllowEdit, false);
    whole("EditMove", v.EditMove, 0);
    whole("EditTrigger", v.EditTrigger, 52);
    flag("Enabled", v.Enabled, true);
    flag("Enabled", Enabled(), true);
    color("FocusRectColor", v.FocusRectColor, 0xEAB47E);
    whole("FocusRectMode", v.FocusRectMode, 1);
    whole("FocusRectStyle", v.FocusRectStyle, 0);
    always("FocusRowHighlightKeepTextForeColor", v.FocusRowHighlightKeepTextForeColor);
    whole("FocusRowHighlightStyle", v.FocusRowHighlightStyle, 1);
    // Both fonts are compared with the font of the surroundings. A grid that uses the form's font
    // stores none and takes on the form's font of the day when it is loaded.
    bag.WriteProperty(QStringLiteral("Font"), m_font, ambientFont);
    bag.WriteProperty(QStringLiteral("FontHeader"), m_fontHeader, ambientFont);
    color("ForeColor", m_foreColor, 0);
    color("ForeColorEdit", v.ForeColorEdit, 0x80);
    color("ForeColorHeader", v.ForeColorHeader, 0);
    color("ForeColorHeaderOver", v.ForeColorHeaderOver, 0);
    color("ForeColorSelected", v.ForeColorSelected, 0x80);
    bag.WriteProperty(QStringLiteral("FreezeAtCol"), v.FreezeAtCol, int16_t(-1));
    flag("FullRowSelect", v.FocusRowHighlight, true);
    color("GridColor", v.GridColor, 0xFBFBFB);
    whole("GridLines", v.GridLines, 1);
    whole("GridLineWidth", v.GridLineWidth, 1);
    bag.WriteProperty(QStringLiteral("HeaderFormatString"), m_headerFormatString, QString());
    color("HeaderBorderColorDown", v.HeaderBorderColorDown, 0xE59D56);
    color("HeaderBorderColorOver", v.HeaderBorderColorOver, 0xEAB47E);
    color("HeaderGradientColor1", v.HeaderGradientColor1, 0xFFFFFF);
    color("HeaderGradientColorDown1", v.HeaderGradientColorDown1, 0xFBF0DD);
    color("HeaderGradientColorOver1", v.HeaderGradientColorOver1, 0xFFFFFF);
    color("HeaderGradientColor2", v.HeaderGradientColor2, 0xE5E5E5);
    color("HeaderGradientColorDown2", v.HeaderGradientColorDown2, 0xFCE0C4);
    color("HeaderGradientColorOver2", v.HeaderGradientColorOver2, 0xFCEDDD);
    flag("HideSelection", v.FocusRectHide, false);
    flag("HotHeaderTracking", v.AllowColumnHover, true);
    whole("MaxLineCount", m_maxLineCount, 0);
    bag.WriteProperty(QStringLiteral("MinRowHeight"), static_cast<float>(m_minRowHeight), static_cast<float>(rowMeasure));
    whole("MinVerticalOffset", m_minVerticalOffset, 2);
    bag.WriteProperty(QStringLiteral("MultiSelect"), static_cast<int16_t>(m_multiSelect), int16_t(0));
    color("ProgressBarBorderColor", m_progressBarBorderColor, 0xDBC9BA);
    color("ProgressBarColor1", m_progressBarColor1, 0xFFFFFF);
    color("ProgressBarColor2", m_progressBarColor2, 0xE5E5E5);
    whole("ScrollBars", v.ScrollBars, 2);
    flag("ScrollTrack", v.ScrollTrack, true);
    whole("SearchColumn", m_searchColumn, 0);
    flag("ShowColumnHeaders", m_columnHeaders, true);
    always("ShowRowNumbers", v.ShowRowNumbers);
    always("ShowRowNumbersVary", v.ShowRowNumbersVary);
    bag.WriteProperty(QStringLiteral("Theme"), v.Theme, int16_t(2));
    always("TotalLineShow", m_totalLineShow);
}

// Restores a saved grid. The run mode is settled first, since the scroll bars depend on it. The
// settings follow, and at the end the empty grid is built from them, so a new key has to be read
// before the closing calls.
void USFlexGrid::UserControl_ReadProperties(const PropertyBag& bag)
{
    ViewSettings& v = *m_view;
    m_userMode = Ambient().UserMode;
    if (m_userMode)
        loadHandPointer();
    const int32_t captionMeasure = 2 * textHeight({}, QStringLiteral("ABCDWXYZ"));
    const int32_t rowMeasure = textHeight({}, QStringLiteral("A"));
    const auto color = [&bag](const char* key, OleColor& field, OleColor def) { bag.ReadProperty(QString::fromLatin1(key), field, def); };
    const auto flag = [&bag](const char* key, bool& field, bool def) { bag.ReadProperty(QString::fromLatin1(key), field, def); };
    const auto whole = [&bag](const char* key, int32_t& field, int32_t def) { bag.ReadProperty(QString::fromLatin1(key), field, def); };

    color("ArrowColor", v.ArrowColor, 0x5F5F5F);
    bag.ReadProperty(QStringLiteral("Theme"), v.Theme, int16_t(2));
    color("BorderColor", v.BorderColor, 0xDBC9BA);
    flag("ApplySelectionToImages", v.ApplySelectionToImages, false);
    color("BackColor", m_backColor, 0x80000005u);
    color("BackColorBackground", v.BackColorBackground, 0xFFFFFF);
    color("BackColorEdit", v.BackColorEdit, 0xD7FCFE);
    color("BackColorSelected1", v.BackColorSelected1, ReadBackColorSelected);
    color("BackColorSelected2", v.BackColorSelected2, ReadBackColorSelected);
    color("ForeColor", m_foreColor, 0);
    color("ForeColorEdit", v.ForeColorEdit, 0x80);
    color("ForeColorHeader", v.ForeColorHeader, ReadForeColorHeader);
    color("ForeColorHeaderOver", v.ForeColorHeaderOver, ReadForeColorHeader);
    color("ForeColorSelected", v.ForeColorSelected, 0x80);
    flag("ShowColumnHeaders", m_columnHeaders, true);
    flag("CenterRowImage", m_centerRowImage, true);
    whole("ScrollBars", v.ScrollBars, 2);
    whole("MinVerticalOffset", m_minVerticalOffset, 2);
    color("BackColorEvenRows", v.BackColorEvenRows, ReadBackColorEvenRows);
    flag("BackColorEvenRowsEnabled", v.BackColorEvenRowsEnabled, true);
    color("GridColor", v.GridColor, 0xFBFBFB);
    color("ProgressBarColor1", m_progressBarColor1, 0xFFFFFF);
    color("ProgressBarColor2", m_progressBarColor2, 0xE5E5E5);
    color("ProgressBarBorderColor", m_progressBarBorderColor, 0xDBC9BA);
    flag("AlphaBlendSelection", v.AlphaBlendSelection, false);
    bag.ReadProperty(QStringLiteral("BorderStyle"), m_borderStyle, int16_t(1));
    flag("DisplayEllipsis", m_displayEllipsis, true);
    color("FocusRectColor", v.FocusRectColor, ReadFocusRectColor);
    whole("FocusRectMode", v.FocusRectMode, 1);
    whole("FocusRectStyle", v.FocusRectStyle, 0);
    // The comma reads the key first and then tests the field it filled. A negative value is turned
    // positive, so -1 becomes 1. INT32_MIN has no positive counterpart and negating it would
    // overflow, so it is kept.
    if (whole("GridLines", v.GridLines, 1), v.GridLines < 0)
        v.GridLines = v.GridLines == INT32_MIN ? v.GridLines : -v.GridLines;
    whole("GridLineWidth", v.GridLineWidth, 1);
    flag("ColumnHeaderSmall", m_columnHeaderSmall, true);
    color("HeaderBorderColorDown", v.HeaderBorderColorDown, 0xE59D56);
    color("HeaderBorderColorOver", v.HeaderBorderColorOver, 0xEAB47E);
    color("HeaderGradientColor1", v.HeaderGradientColor1, 0xFFFFFF);
    color("HeaderGradientColorDown1", v.HeaderGradientColorDown1, 0xFBF0DD);
    color("HeaderGradientColorOver1", v.HeaderGradientColorOver1, 0xFFFFFF);
    color("HeaderGradientColor2", v.HeaderGradientColor2, 0xE5E5E5);
    color("HeaderGradientColorDown2", v.HeaderGradientColorDown2, 0xFCE0C4);
    color("HeaderGradientColorOver2", v.HeaderGradientColorOver2, 0xFCEDDD);
    color("CaptionGradientColor1", v.CaptionGradientColor1, 0xFFFFFF);
    color("CaptionGradientColor2", v.CaptionGradientColor2, 0xE5E5E5);
    bag.ReadProperty(QStringLiteral("ColumnHeaderLines"), m_columnHeaderLines, int16_t(2));
    bag.ReadProperty(QStringLiteral("Caption"), m_caption, QString());
    flag("CaptionWordWrap", v.CaptionWordWrap, false);
    whole("CaptionHeight", m_captionHeight, captionMeasure);
    whole("CaptionAlignment", v.CaptionAlignment, 5);
    flag("TotalLineShow", m_totalLineShow, false);
    // This key is written without a default, so true applies to a bag that does not contain it.
    flag("FocusRowHighlightKeepTextForeColor", v.FocusRowHighlightKeepTextForeColor, true);
    flag("ShowRowNumbers", v.ShowRowNumbers, false);
    flag("ShowRowNumbersVary", v.ShowRowNumbersVary, true);
    flag("AllowColumnResizing", v.AllowColumnResizing, false);
    flag("AllowRowResizing", v.AllowRowResizing, false);
    flag("AllowWordWrap", m_allowWordWrap, false);
    flag("Checkboxes", m_rowCheckBoxes, false);
    flag("ColumnDrag", v.AllowColumnDrag, false);
    flag("ColumnSwap", v.AllowColumnSwap, false);
    flag("ColumnSort", v.AllowColumnSort, false);
    flag("Editable", v.AllowEdit, false);
    flag("AllowDelete", v.AllowDelete, false);
    flag("AllowInsert", v.AllowInsert, false);
    whole("EditTrigger", v.EditTrigger, 52);
    whole("EditMove", v.EditMove, 0);
    flag("FullRowSelect", v.FocusRowHighlight, true);
    whole("FocusRowHighlightStyle", v.FocusRowHighlightStyle, 1);
    flag("HideSelection", v.FocusRectHide, false);
    flag("HotHeaderTracking", v.AllowColumnHover, true);
    // Read through a 16-bit local because the key is saved as int16_t. The sign is dropped, so a
    // saved -1 selects mode 1, and widening before abs leaves room for 32768.
    int16_t multi = 0;
    bag.ReadProperty(QStringLiteral("MultiSelect"), multi, int16_t(0));
    m_multiSelect = std::abs(static_cast<int32_t>(multi));
    flag("ScrollTrack", v.ScrollTrack, true);
    flag("AutoToolTips", v.AutoToolTips, true);
    // The enabled state belongs to the control, so it is read into a local and handed to
    // setEnabled. The view's copy is taken from Enabled() further down, after this call.
    bool enabled = true;
    bag.ReadProperty(QStringLiteral("Enabled"), enabled, true);
    setEnabled(enabled);
    bag.ReadProperty(QStringLiteral("FreezeAtCol"), v.FreezeAtCol, int16_t(-1));
    // The current string is its own default: a bag without the key leaves it as it was.
    bag.ReadProperty(QStringLiteral("HeaderFormatString"), m_headerFormatString, m_headerFormatString);
    whole("CacheIncrement", m_cacheIncrement, 10);
    // settleAfterRemoval adds this value to the last row without a clamp, so a negative one would
    // make it cut the spare rows after nearly every removal.
    if (m_cacheIncrement < 0)
        m_cacheIncrement = 10;
    v.Enabled = Enabled();
    whole("MaxLineCount", m_maxLineCount, 0);
    whole("SearchColumn", m_searchColumn, 0);
    whole("MinRowHeight", m_minRowHeight, rowMeasure);
    const plat::forms::FontRef ambientFont = Ambient().Font;
    bag.ReadProperty(QStringLiteral("Font"), m_font, ambientFont);
    // The same key also sets the font of the control's surface. With neither a saved nor an
    // ambient font the reference stays null and setFont is skipped.
    plat::forms::FontRef surfaceFont = m_font;
    bag.ReadProperty(QStringLiteral("Font"), surfaceFont, ambientFont);
    if (surfaceFont)
        setFont(surfaceFont);
    // Must follow the read of Font, whose result is the default here. If the header font equals
    // the form's font it was not stored, so a grid with a larger font of its own gets that larger
    // font in its header after a load.
    bag.ReadProperty(QStringLiteral("FontHeader"), m_fontHeader, m_font);

    setBackColor(v.BackColorBackground);
    // The bars are attached before Clear, which updates them. Clear also resets rows, formats and
    // totals, so it has to run before the header string is parsed into columns.
    bindScrollBars();
    Clear();
    CalcLayoutMetrics();
    ParseHeaderFormatString();
    // Comes last, so that the window's messages are taken over once the settings, the metrics and
    // the columns are in place.
    startSubclassing();
}

void USFlexGrid::bindScrollBars()
{
    // The designer shows the grid without live scroll bars.
    if (!m_userMode)
        return;
    AttachScrollBars(hWnd());
    // Bar 1 is the one that moves through the rows: RowColSet sets it to a display row. Its
    // minimum of 0 therefore stands for the first row.
    for (int32_t bar : {0, 1}) {
        SetScrollLargeChange(bar, 1);
        SetScrollMin(bar, 0);
    }
    UpdateScrollBars(true);
}

} // namespace vellumark
