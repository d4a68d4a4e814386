/*
 * Builds a month calendar out of labels, shapes, lines, frames and two buttons, and keeps their
 * colours, fonts and visibility in step with its properties. UserControl_Initialize takes today's
 * date, creates the constituents and connects the handlers; after that UserControl_InitProperties
 * fills in defaults or UserControl_ReadProperties loads stored values, and both finish by drawing.
 * A property setter typically stores its value, notifies, and then redraws through DrawMonth,
 * ApplyTheme, PaintHeaderGradient or DrawBorder. Several properties have no field of their own and
 * live in a constituent, so their getters read it back from there. Positions and sizes are in
 * twips, taken as 15 to a pixel.
 */
#include "vellumark/controls/calendar/USCalendar.h"

#include <QFile>
#include <QLocale>

#include "platform/forms/ControlRegistry.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Label.h"
#include "platform/forms/LineControl.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Shape.h"
#include "platform/runtime/DateSerial.h"
#include "platform/runtime/Numbers.h"
#include "vellumark/controls/button/USButton.h"
#include "vellumark/foundation/LibraryResources.h"
#include "vellumark/foundation/Now.h"
#include "vellumark/foundation/modGradient.h"

namespace vellumark {

using namespace plat::forms;

namespace {

// Runs during static initialisation, so a calendar can be created by class name before any code
// here is called. The bool exists only to give the call a place to happen.
const bool registeredUSCalendar = ControlRegistry::global().add(QString::fromLatin1(USCalendar::ClassName), [] { return std::make_unique<USCalendar>(); });

// An OleColor holds its bytes as blue, green, red from high to low: 0x5050C7 is red C7, green 50,
// blue 50. Swap the ends when copying a colour from an RGB source.
struct CalendarColours {
    OleColor header, gradient1, gradient2, border;
};
// The row number is the Theme value, which is stored with the form, so reordering rows would
// change the look of saved calendars. ApplyTheme tests for 0 to 6 with literal numbers; a new row
// needs that bound raised as well.
constexpr CalendarColours CalendarThemes[7] = {
    {0x000000, 0xFFEFE3, 0xFFE3CE, 0xE2A981}, // Office Blue
    {0x000000, 0xFFFFFF, 0xE0E0E0, 0x808080}, // Office Silver
    {0x000000, 0xFFFFFF, 0xE5E5E5, 0xDBC9BA}, // Windows 8
    {0xFFFFFF, 0x4BB062, 0x4BB062, 0x4BB062}, // Windows 8 Green
    {0xFFFFFF, 0x5050C7, 0x5050C7, 0x5050C7}, // Windows 8 Red
    {0xFFFFFF, 0x119CF3, 0x119CF3, 0x119CF3}, // Windows 8 Orange
    {0xFFFFFF, 0x000000, 0x000000, 0x000000}, // Windows 8 Black
};

// The high bit marks a system colour and the low byte its index, here 8 for window text, so the
// lines follow the desktop's colours instead of a fixed RGB value.
constexpr OleColor WindowText = 0x80000008u;
// Left edges inside fraDays. The steps are uneven (390, then 430, 455 and 360), so they cannot be
// worked out from the 400-twip pitch of the day cells below them.
constexpr int WeekdayCaptionLeft[7] = {0, 390, 780, 1170, 1600, 2055, 2415};
constexpr int DayRowTop[6] = {225, 450, 660, 885, 1110, 1320};
// These are relative to fraWeek, which starts 230 twips lower than fraDays (720 against 490). The
// first week label therefore lands at 720, beside the first day row at 490 + 225 = 715. Change
// these together with DayRowTop and the two frame positions.
constexpr int WeekLabelTop[6] = {0, 225, 435, 660, 885, 1100};

// Common base for the constituents. An index of -1 is passed for a control that stands alone, and
// 0 upwards for the members of a control array such as lblDays.
ControlDefinition element(const char* className, const char* name, int32_t index, const char* container, int32_t left, int32_t top,
                          int32_t width, int32_t height)
{
    ControlDefinition d = placedControl(QString::fromLatin1(className), QString::fromLatin1(name), left, top, width, height);
    d.index = index;
    d.container = QString::fromLatin1(container);
    // Keeps the Tab key from stopping at the separate parts of the calendar, the month buttons
    // included.
    d.extender.WriteProperty(QStringLiteral("TabStop"), false);
    return d;
}

// A transparent label in Verdana 8.25 (the design font).
ControlDefinition calendarLabel(const char* name, int32_t index, const char* container, int32_t left, int32_t top, int32_t width, int32_t height,
                        OleColor fore, int16_t alignment, bool autoSize)
{
    // BackStyle 0 leaves the background unpainted, so the selection oval lying under the day cells
    // shows through. Labels added with AutoSize are given a width of 0 and take their size from
    // their text.
    ControlDefinition d = element("VB.Label", name, index, container, left, top, width, height);
    d.properties.WriteProperty(QStringLiteral("Caption"), QString());
    d.properties.WriteProperty(QStringLiteral("BackStyle"), int16_t(0));
    d.properties.WriteProperty(QStringLiteral("ForeColor"), fore);
    d.properties.WriteProperty(QStringLiteral("Alignment"), alignment);
    d.properties.WriteProperty(QStringLiteral("AutoSize"), autoSize);
    d.properties.WriteProperty(QStringLiteral("Font"), StdFont::create(QStringLiteral("Verdana"), 8.25f));
    return d;
}

// Shape 2 is the oval. With filled false the FillStyle becomes 1, transparent, so a today ring can
// lie over text without hiding it, and the fill colour passed has no visible effect.
ControlDefinition oval(const char* name, int32_t index, const char* container, int32_t left, int32_t top, int32_t width, int32_t height,
                       OleColor border, int16_t borderWidth, bool filled, OleColor fill)
{
    ControlDefinition d = element("VB.Shape", name, index, container, left, top, width, height);
    d.properties.WriteProperty(QStringLiteral("Shape"), int16_t(2));
    d.properties.WriteProperty(QStringLiteral("BorderColor"), border);
    d.properties.WriteProperty(QStringLiteral("BorderWidth"), borderWidth);
    d.properties.WriteProperty(QStringLiteral("FillStyle"), int16_t(filled ? 0 : 1));
    d.properties.WriteProperty(QStringLiteral("FillColor"), fill);
    return d;
}

// The end points are coordinates within the container and place the line by themselves, which is
// why the ordinary position and size are passed as zeros.
ControlDefinition line(const char* name, const char* container, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    ControlDefinition d = element("VB.Line", name, -1, container, 0, 0, 0, 0);
    d.properties.WriteProperty(QStringLiteral("X1"), x1);
    d.properties.WriteProperty(QStringLiteral("Y1"), y1);
    d.properties.WriteProperty(QStringLiteral("X2"), x2);
    d.properties.WriteProperty(QStringLiteral("Y2"), y2);
    d.properties.WriteProperty(QStringLiteral("BorderColor"), WindowText);
    return d;
}

// A borderless, captionless frame that serves only to group labels. It paints its own background,
// so setBackgroundColor and UserControl_ReadProperties have to pass the calendar's colour on to
// it.
ControlDefinition calendarFrame(const char* name, int32_t left, int32_t top, int32_t width, int32_t height)
{
    ControlDefinition d = element("VB.Frame", name, -1, "", left, top, width, height);
    d.properties.WriteProperty(QStringLiteral("Caption"), QString());
    d.properties.WriteProperty(QStringLiteral("BorderStyle"), int16_t(0));
    d.properties.WriteProperty(QStringLiteral("BackColor"), OleColor(0xFFFFFF));
    return d;
}

// The name is appended directly to the folder, so it must begin with a slash. A file that cannot
// be opened gives an empty array instead of an error, and the button is then created with empty
// picture data.
QByteArray resourceBytes(const char* file)
{
    QFile f(ResourceFolder() + QLatin1String(file));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A 360 by 360 twip button, 24 pixels square, lying in picHeader. The header panel therefore has
// to be added before either button.
ControlDefinition monthButton(const char* name, int32_t left, int32_t top, const char* picture)
{
    ControlDefinition d = element(USButton::ClassName, name, -1, "picHeader", left, top, 360, 360);
    d.properties.WriteProperty(QStringLiteral("Caption"), QString());
    d.properties.WriteProperty(QStringLiteral("BorderColorDown"), OleColor(0xE59D56));
    d.properties.WriteProperty(QStringLiteral("BorderColorOver"), OleColor(0xEAB47E));
    d.properties.WriteProperty(QStringLiteral("DibPicture"), resourceBytes(picture));
    return d;
}

} // namespace

// Creates no constituents; that waits for UserControl_Initialize. Naming the registration constant
// merely marks it as used.
USCalendar::USCalendar()
{
    (void)registeredUSCalendar;
}

USCalendar::~USCalendar() = default;

// ------------------------------------------------------------ composition

void USCalendar::BuildConstituents()
{
    // Twips have to be in force because the coordinates below, and the sizes DrawBorder reads
    // back, are in that unit. AutoRedraw keeps what is drawn on the surface, so the border need
    // not be redrawn at each repaint.
    setScaleMode(ScaleMode::Twips);
    setAutoRedraw(true);
    // The results are cast to the expected type, and a failed cast leaves a null pointer. That is
    // why the other methods test a constituent before they use it.
    const auto add = [this](const ControlDefinition& d) { return ControlsAdd(d); };

    // On the control's own surface, bottom first.
    lblToday = dynamic_cast<Label*>(add(calendarLabel("lblToday", -1, "", 80, 2055, 0, 0, 0x000000, 0, true)));
    // Bolds a clone and sets it back on the label, so the font object the label was created with
    // is not altered in place.
    if (lblToday && lblToday->Font()) {
        FontRef bold = lblToday->Font()->clone();
        bold->setBold(true);
        lblToday->setFont(bold);
    }
    // The ring beside the today label, drawn on the control's own surface. Its partner shpToday[1]
    // belongs to the grid, and setTodayColor colours both.
    shpToday[0] = dynamic_cast<Shape*>(add(oval("shpToday", 0, "", 60, 2060, 320, 215, 0x0000FF, 2, false, 0)));
    lblTodayShape = dynamic_cast<Label*>(add(calendarLabel("lblTodayShape", -1, "", 0, 2040, 495, 255, 0, 0, false)));
    lblYear = dynamic_cast<Label*>(add(calendarLabel("lblYear", -1, "", 1320, 120, 1335, 255, 0, 0, false)));
    {
        // The x of 378 is the right edge of the week column: fraWeek starts at 20 and is 358 wide.
        // The line starts hidden, as week numbers are off by default.
        ControlDefinition d = line("lineWeekNums", "", 378, 720, 378, 2020);
        d.extender.WriteProperty(QStringLiteral("Visible"), false);
        lineWeekNums = dynamic_cast<LineControl*>(add(d));
    }

    // The header panel and what lies in it.
    {
        // Inset by 10 twips so that the border stays visible around it: 2860 is the default width
        // of 2880 less 10 on each side.
        ControlDefinition d = element("VB.PictureBox", "picHeader", -1, "", 10, 10, 2860, 420);
        d.properties.WriteProperty(QStringLiteral("BackColor"), OleColor(0xE0E0E0));
        d.properties.WriteProperty(QStringLiteral("AutoRedraw"), true);
        d.properties.WriteProperty(QStringLiteral("BorderStyle"), int16_t(0));
        d.properties.WriteProperty(QStringLiteral("ScaleMode"), int16_t(1));
        picHeader = dynamic_cast<PictureBox*>(add(d));
    }
    lblHeader = dynamic_cast<Label*>(add(calendarLabel("lblHeader", -1, "picHeader", 1000, 100, 0, 0, 0x000000, 2, true)));
    btnBack = dynamic_cast<USButton*>(add(monthButton("btnBack", 260, 15, "/USCALENDAR/back.png")));
    btnFwd = dynamic_cast<USButton*>(add(monthButton("btnFwd", 2240, 20, "/USCALENDAR/fwd.png")));

    // The week column, beneath the grid.
    fraWeek = dynamic_cast<Frame*>(add(calendarFrame("fraWeek", 20, 720, 358, 1280)));
    for (int j = 0; j < 6; ++j) {
        ControlDefinition d = calendarLabel("lblWeeks", j, "fraWeek", 0, WeekLabelTop[j], 300, 195, 0x808080, 2, false);
        d.extender.WriteProperty(QStringLiteral("Visible"), false);
        lblWeeks[j] = dynamic_cast<Label*>(add(d));
    }

    // The grid, bottom first: marker, cells, captions, rule, today ring.
    fraDays = dynamic_cast<Frame*>(add(calendarFrame("fraDays", 80, 490, 2785, 1530)));
    // Added before the day labels so that it lies beneath them. The order of adding is the
    // stacking order here, so moving this line would put the filled oval over the numbers.
    shpSelected = dynamic_cast<Shape*>(add(oval("shpSelected", -1, "fraDays", 0, 0, 330, 225, 0x000000, 1, true, 0xB75F31)));
    // Six weeks of seven days, numbered row by row: cell 16 is row 2, column 2, at left 800 and
    // top 660. Cell 0 has a slightly different place and width from the rest of its row.
    for (int i = 0; i < 42; ++i) {
        const int r = i / 7;
        const int c = i % 7;
        ControlDefinition d = i == 0 ? calendarLabel("lblDays", 0, "fraDays", 0, 240, 345, 195, 0x808080, 2, false)
                                     : calendarLabel("lblDays", i, "fraDays", c == 0 ? 20 : 400 * c, DayRowTop[r], 340, 195, 0x808080, 2, false);
        lblDays[i] = dynamic_cast<Label*>(add(d));
    }
    for (int i = 0; i < 7; ++i)
        lblColumn[i] = dynamic_cast<Label*>(add(calendarLabel("lblColumn", i, "fraDays", WeekdayCaptionLeft[i], 0, 0, 195, 0xB75F31, 0, true)));
    lineMain = dynamic_cast<LineControl*>(add(line("lineMain", "fraDays", 30, 195, 2720, 195)));
    {
        ControlDefinition d = oval("shpToday", 1, "fraDays", 0, 0, 330, 225, 0x0000FF, 2, false, 0);
        d.extender.WriteProperty(QStringLiteral("Visible"), false);
        shpToday[1] = dynamic_cast<Shape*>(add(d));
    }
}

// The date is a whole-day serial without a time. The constituents are built before the handlers
// are connected, so the member pointers are already set by then.
void USCalendar::UserControl_Initialize()
{
    m_dtCurrentDate = plat::toDateSerial(Now().date());
    BuildConstituents();
    ConnectHandlers();
}

// Accepts null, so callers can pass a constituent that was not created.
void USCalendar::setShown(Control* c, bool shown)
{
    if (c)
        c->setVisible(shown);
}

// ------------------------------------------------------------ properties

void USCalendar::setTheme(int32_t theme)
{
    m_Theme = theme;
    notify("Theme");
    ApplyTheme();
}

// The two frames paint their own background and would stay in the old colour if they were not set
// too. DrawBorder follows because it clears the surface and, for a style other than FixedSingle,
// draws in this colour.
void USCalendar::setBackgroundColor(OleColor c)
{
    UserControl::setBackColor(c);
    if (fraDays)
        fraDays->setBackColor(c);
    if (fraWeek)
        fraWeek->setBackColor(c);
    notify("BackgroundColor");
    DrawBorder();
}

// The seven captions are coloured together, so the first one speaks for all. Without it the result
// is 0, black.
OleColor USCalendar::DayColumnColor() const
{
    return lblColumn[0] ? lblColumn[0]->ForeColor() : 0;
}

void USCalendar::setDayColumnColor(OleColor c)
{
    for (Label* l : lblColumn)
        if (l)
            l->setForeColor(c);
    notify("DayColumnColor");
}

void USCalendar::setForegroundColor(OleColor c)
{
    m_ForegroundColor = c;
    if (lblToday)
        lblToday->setForeColor(c);
    notify("ForegroundColor");
    DrawMonth();
}

OleColor USCalendar::HeaderForeColor() const
{
    return lblHeader ? lblHeader->ForeColor() : 0;
}

void USCalendar::setHeaderForeColor(OleColor c)
{
    if (lblHeader)
        lblHeader->setForeColor(c);
    notify("HeaderForeColor");
}

void USCalendar::setLastNextMonthDayColor(OleColor c)
{
    m_LastNextMonthDayColor = c;
    notify("LastNextMonthDayColor");
}

OleColor USCalendar::LineColor() const
{
    return lineMain ? lineMain->BorderColor() : 0;
}

void USCalendar::setLineColor(OleColor c)
{
    for (LineControl* l : {lineMain, lineWeekNums})
        if (l)
            l->setBorderColor(c);
    notify("LineColor");
}

OleColor USCalendar::SelectedBackColor() const
{
    return shpSelected ? shpSelected->FillColor() : 0;
}

void USCalendar::setSelectedBackColor(OleColor c)
{
    if (shpSelected)
        shpSelected->setFillColor(c);
    notify("SelectedBackColor");
    MarkSelectedDay(-1);
}

void USCalendar::setSelectedForeColor(OleColor c)
{
    m_SelectedForeColor = c;
    notify("SelectedForeColor");
    MarkSelectedDay(-1);
}

OleColor USCalendar::TodayColor() const
{
    return shpToday[0] ? shpToday[0]->BorderColor() : 0;
}

void USCalendar::setTodayColor(OleColor c)
{
    for (Shape* s : shpToday)
        if (s)
            s->setBorderColor(c);
    notify("TodayColor");
}

OleColor USCalendar::WeekNumberColor() const
{
    return lblWeeks[0] ? lblWeeks[0]->ForeColor() : 0;
}

void USCalendar::setWeekNumberColor(OleColor c)
{
    for (Label* l : lblWeeks)
        if (l)
            l->setForeColor(c);
    notify("WeekNumberColor");
}

// Drops any time of day held in m_dtCurrentDate, and gives an invalid QDate if the serial cannot
// be converted.
QDate USCalendar::currentDay() const
{
    const std::optional<QDateTime> d = plat::fromDateSerial(m_dtCurrentDate);
    return d ? d->date() : QDate();
}

// Unlike setCurrentDate, this neither notifies nor redraws; a caller that wants the change to show
// must do both.
void USCalendar::setCurrentDay(const QDate& day)
{
    // Only a day a date serial can hold (years 100 to 9999): a step past
    // either end leaves the date where it was.
    if (day.isValid() && plat::fromDateSerial(plat::toDateSerial(day)))
        m_dtCurrentDate = plat::toDateSerial(day);
}

// Returns the whole day even if a time was stored: after setCurrentDate(45000.75) it gives 45000.
double USCalendar::CurrentDate() const
{
    const QDate day = currentDay();
    return day.isValid() ? plat::toDateSerial(day) : 0.0;
}

void USCalendar::setCurrentDate(double date)
{
    // NaN, an infinity or a number beyond the years 100 to 9999 is no date: refused.
    if (!plat::fromDateSerial(date))
        return;
    // Stored as passed, with any fraction for the time of day. A refused date returns before this
    // point, so it causes neither a notification nor a redraw.
    m_dtCurrentDate = date;
    notify("CurrentDate");
    DrawMonth();
}

void USCalendar::setEnabled(bool enabled)
{
    UserControl::setEnabled(enabled);
    notify("Enabled");
}

FontRef USCalendar::FontColumns() const
{
    return lblColumn[0] ? lblColumn[0]->Font() : nullptr;
}

void USCalendar::setFontColumns(const FontRef& font)
{
    for (Label* l : lblColumn)
        if (l)
            l->setFont(font);
    notify("FontColumns");
}

FontRef USCalendar::FontDays() const
{
    return lblDays[0] ? lblDays[0]->Font() : nullptr;
}

void USCalendar::setFontDays(const FontRef& font)
{
    for (Label* l : lblDays)
        if (l)
            l->setFont(font);
    notify("FontDays");
}

FontRef USCalendar::FontHeader() const
{
    return lblHeader ? lblHeader->Font() : nullptr;
}

void USCalendar::setFontHeader(const FontRef& font)
{
    if (lblHeader)
        lblHeader->setFont(font);
    notify("FontHeader");
}

FontRef USCalendar::FontToday() const
{
    return lblToday ? lblToday->Font() : nullptr;
}

void USCalendar::setFontToday(const FontRef& font)
{
    if (lblToday)
        lblToday->setFont(font);
    notify("FontToday");
}

void USCalendar::setShowLastMonthButton(bool on)
{
    m_ShowLastMonthButton = on;
    setShown(btnBack, on);
    notify("ShowLastMonthButton");
    ApplyTheme();
}

void USCalendar::setShowNextMonthButton(bool on)
{
    m_ShowNextMonthButton = on;
    setShown(btnFwd, on);
    notify("ShowNextMonthButton");
    ApplyTheme();
}

void USCalendar::setShowLastMonthDays(bool on)
{
    m_ShowLastMonthDays = on;
    notify("ShowLastMonthDays");
    DrawMonth();
    ApplyTheme();
}

void USCalendar::setShowNextMonthDays(bool on)
{
    m_ShowNextMonthDays = on;
    notify("ShowNextMonthDays");
    DrawMonth();
    ApplyTheme();
}

// The cell that was marked may still have the selected text colour, which would be hard to read
// without the oval behind it, so it gets the ordinary colour back. The index is checked because it
// may not point to one of the 42 cells.
void USCalendar::setShowSelected(bool on)
{
    m_ShowSelected = on;
    setShown(shpSelected, on);
    if (!on && m_lMarkedIndex >= 0 && m_lMarkedIndex < 42 && lblDays[m_lMarkedIndex])
        lblDays[m_lMarkedIndex]->setForeColor(m_ForegroundColor);
    notify("ShowSelected");
    MarkSelectedDay(-1);
}

void USCalendar::setShowShortDays(bool on)
{
    m_ShowShortDays = on;
    notify("ShowShortDays");
    DrawMonth();
    ApplyTheme();
}

// The control's size does not change here, so the layout is asked for directly. It runs before
// DrawMonth so that the month is drawn into the new arrangement.
void USCalendar::setShowTodayLabel(bool on)
{
    m_ShowTodayLabel = on;
    notify("ShowTodayLabel");
    UserControl_Resize();
    DrawMonth();
}

void USCalendar::setShowWeekNumbers(bool on)
{
    m_ShowWeekNumbers = on;
    setShown(lineWeekNums, on);
    for (Label* l : lblWeeks)
        setShown(l, on);
    notify("ShowWeekNumbers");
    UserControl_Resize();
    DrawMonth();
}

void USCalendar::setBorderStyle(int32_t style)
{
    m_BorderStyle = style;
    notify("BorderStyle");
    DrawBorder();
}

void USCalendar::setBorderColor(OleColor c)
{
    m_BorderColor = c;
    notify("BorderColor");
    DrawBorder();
}

void USCalendar::setGradientColor1(OleColor c)
{
    m_GradientColor1 = c;
    notify("GradientColor1");
    PaintHeaderGradient();
}

void USCalendar::setGradientColor2(OleColor c)
{
    m_GradientColor2 = c;
    notify("GradientColor2");
    PaintHeaderGradient();
}

void USCalendar::setWeekStartsWith(int32_t weekday)
{
    m_WeekStartsWith = weekday;
    notify("WeekStartsWith");
    DrawMonth();
}

// Compares where the first d and the first capital M stand in the locale's short date format.
// "dd/MM/yyyy" gives 0 and 3, so true; "M/d/yy" gives 2 and 0, so false; "yyyy-MM-dd" is false
// too. A format lacking either letter counts as not day first.
bool USCalendar::IsDayFirstLocale()
{
    const QString format = QLocale().dateFormat(QLocale::ShortFormat);
    const qsizetype day = format.indexOf(QLatin1Char('d'));
    const qsizetype month = format.indexOf(QLatin1Char('M'));
    return day >= 0 && month >= 0 && day < month;
}

// ------------------------------------------------------------ theme, header, border

void USCalendar::ApplyTheme()
{
    if (m_Theme >= 0 && m_Theme <= 6) {
        const CalendarColours& t = CalendarThemes[m_Theme];
        if (lblHeader)
            lblHeader->setForeColor(t.header);
        m_GradientColor1 = t.gradient1;
        m_GradientColor2 = t.gradient2;
        m_BorderColor = t.border;
    }
    for (USButton* b : {btnBack, btnFwd})
        if (b)
            b->setTheme(m_Theme);
    PaintHeaderGradient();
    DrawBorder();
}

void USCalendar::PaintHeaderGradient()
{
    if (!picHeader)
        return;
    // The gradient is painted in pixels while the panel is measured in twips. The design size of
    // 2860 by 420 becomes 190.67 by 28, rounded to 191 by 28.
    const int w = static_cast<int>(plat::roundHalfEven(picHeader->Width() / 15.0));
    const int h = static_cast<int>(plat::roundHalfEven(picHeader->Height() / 15.0));
    // The panel keeps its drawing through AutoRedraw, so the Refresh after this call is what
    // brings the new gradient to the screen.
    modGradient::PaintGradient(picHeader->hDC(), 0, 0, w, h, static_cast<int32_t>(m_GradientColor1), static_cast<int32_t>(m_GradientColor2), 1);
    picHeader->Refresh();
}

void USCalendar::DrawBorder()
{
    Cls();
    // Pulls the far edges in by less than a pixel so that they fall on the last visible one: at a
    // width of 2880, or 192 pixels, 2870 / 15 is 191.3, which lies in pixel 191.
    const float right = ScaleWidth() - 10;
    const float bottom = ScaleHeight() - 10;
    // The final true asks for a box instead of a diagonal. A style other than FixedSingle still
    // draws it, but in the background colour, so it cannot be seen.
    surface().Line(0, 0, right, bottom, m_BorderStyle == FixedSingle ? m_BorderColor : BackgroundColor(), true);
    for (USButton* b : {btnFwd, btnBack})
        if (b)
            b->Refresh();
}

// ------------------------------------------------------------ persistence

void USCalendar::UserControl_InitProperties()
{
    Move(Left(), Top(), 2880, 2320);
    const FontRef ambient = Ambient().Font;
    for (Label* l : lblDays)
        if (l)
            l->setFont(ambient);
    for (Label* l : lblColumn)
        if (l)
            l->setFont(ambient);
    for (Label* l : {lblToday, lblHeader})
        if (l)
            l->setFont(ambient);
    UserControl::setBackColor(0xFFFFFF);
    m_BorderColor = 0xDBC9BA;
    m_BorderStyle = FixedSingle;
    m_ForegroundColor = 0;
    m_GradientColor1 = 0xFFFFFF;
    m_GradientColor2 = 0xE5E5E5;
    m_LastNextMonthDayColor = 0xC0C0C0;
    if (lineMain)
        lineMain->setBorderColor(WindowText);
    if (shpSelected)
        shpSelected->setFillColor(0xB99D7F);
    m_SelectedForeColor = 0xFFFFFF;
    m_ShowLastMonthButton = m_ShowLastMonthDays = m_ShowNextMonthButton = m_ShowNextMonthDays = true;
    m_ShowSelected = m_ShowTodayLabel = true;
    m_ShowShortDays = m_ShowWeekNumbers = false;
    if (lblWeeks[0])
        lblWeeks[0]->setForeColor(0x808080);
    m_WeekStartsWith = 1;
    // Comes after the fields because ApplyTheme writes some of them again. Row 2 of CalendarThemes
    // holds the same border and gradient colours as set above, so the two must be changed
    // together. This call also themes the buttons and paints the header.
    setTheme(2);
    DrawMonth();
    DrawBorder();
}

// Writes fields and constituents directly instead of calling the property setters, which would
// notify and redraw for each value. Drawing happens once at the end. The current date is not among
// the stored values, so a loaded calendar keeps the day taken in UserControl_Initialize.
void USCalendar::UserControl_ReadProperties(const PropertyBag& PropBag)
{
    const FontRef ambient = Ambient().Font;
    UserControl::setEnabled(PropBag.readBoolean(QStringLiteral("Enabled"), true));
    UserControl::setBackColor(PropBag.readColor(QStringLiteral("BackgroundColor"), 0xFFFFFF));
    PropBag.ReadProperty(QStringLiteral("BorderColor"), m_BorderColor, OleColor(0xDBC9BA));
    PropBag.ReadProperty(QStringLiteral("BorderStyle"), m_BorderStyle, int32_t(FixedSingle));
    PropBag.ReadProperty(QStringLiteral("ForegroundColor"), m_ForegroundColor, OleColor(0));
    PropBag.ReadProperty(QStringLiteral("GradientColor1"), m_GradientColor1, OleColor(0xFFFFFF));
    PropBag.ReadProperty(QStringLiteral("GradientColor2"), m_GradientColor2, OleColor(0xE5E5E5));
    PropBag.ReadProperty(QStringLiteral("LastNextMonthDayColor"), m_LastNextMonthDayColor, OleColor(0xC0C0C0));
    PropBag.ReadProperty(QStringLiteral("SelectedForeColor"), m_SelectedForeColor, OleColor(0xFFFFFF));
    PropBag.ReadProperty(QStringLiteral("ShowLastMonthButton"), m_ShowLastMonthButton, true);
    PropBag.ReadProperty(QStringLiteral("ShowLastMonthDays"), m_ShowLastMonthDays, true);
    PropBag.ReadProperty(QStringLiteral("ShowNextMonthButton"), m_ShowNextMonthButton, true);
    PropBag.ReadProperty(QStringLiteral("ShowNextMonthDays"), m_ShowNextMonthDays, true);
    PropBag.ReadProperty(QStringLiteral("ShowSelected"), m_ShowSelected, true);
    PropBag.ReadProperty(QStringLiteral("ShowShortDays"), m_ShowShortDays, false);
    PropBag.ReadProperty(QStringLiteral("ShowTodayLabel"), m_ShowTodayLabel, true);
    PropBag.ReadProperty(QStringLiteral("ShowWeekNumbers"), m_ShowWeekNumbers, false);
    PropBag.ReadProperty(QStringLiteral("Theme"), m_Theme, int32_t(2));
    PropBag.ReadProperty(QStringLiteral("WeekStartsWith"), m_WeekStartsWith, int32_t(1));

    const FontRef header = PropBag.readFont(QStringLiteral("FontHeader"), ambient);
    const FontRef today = PropBag.readFont(QStringLiteral("FontToday"), ambient);
    const FontRef days = PropBag.readFont(QStringLiteral("FontDays"), ambient);
    const FontRef columns = PropBag.readFont(QStringLiteral("FontColumns"), ambient);
    if (lblHeader) {
        lblHeader->setFont(header);
        lblHeader->setForeColor(PropBag.readColor(QStringLiteral("HeaderForeColor"), 0));
    }
    if (lblToday) {
        lblToday->setFont(today);
        // Uses the colour read above, so ForegroundColor has to be loaded before this point.
        lblToday->setForeColor(m_ForegroundColor);
    }
    const OleColor dayColumn = PropBag.readColor(QStringLiteral("DayColumnColor"), 0xB75F31);
    for (Label* l : lblColumn)
        if (l) {
            l->setFont(columns);
            l->setForeColor(dayColumn);
        }
    for (Label* l : lblDays)
        if (l)
            l->setFont(days);
    const OleColor weekNumber = PropBag.readColor(QStringLiteral("WeekNumberColor"), 0x808080);
    for (Label* l : lblWeeks)
        if (l) {
            l->setForeColor(weekNumber);
            l->setVisible(m_ShowWeekNumbers);
        }
    const OleColor lineColour = PropBag.readColor(QStringLiteral("LineColor"), WindowText);
    for (LineControl* l : {lineMain, lineWeekNums})
        if (l)
            l->setBorderColor(lineColour);
    setShown(lineWeekNums, m_ShowWeekNumbers);
    if (shpSelected) {
        shpSelected->setFillColor(PropBag.readColor(QStringLiteral("SelectedBackColor"), 0xB99D7F));
        shpSelected->setVisible(m_ShowSelected);
    }
    const OleColor todayColour = PropBag.readColor(QStringLiteral("TodayColor"), 0x0000FF);
    for (Shape* s : shpToday)
        if (s)
            s->setBorderColor(todayColour);
    // Relies on the background colour having been loaded at the top; the frames do not pick it up
    // by themselves.
    for (Frame* f : {fraDays, fraWeek})
        if (f)
            f->setBackColor(BackgroundColor());
    setShown(btnBack, m_ShowLastMonthButton);
    setShown(btnFwd, m_ShowNextMonthButton);
    // Themes the buttons directly instead of through ApplyTheme, which would replace the header,
    // gradient and border colours just loaded with those of the theme.
    for (USButton* b : {btnBack, btnFwd})
        if (b)
            b->setTheme(m_Theme);
    DrawMonth();
    PaintHeaderGradient();
    DrawBorder();
}

// The defaults given here equal those used by UserControl_ReadProperties for the same names, and
// the two lists must change together. For the fonts that default is the container's current font.
// Colours that live in a constituent are fetched through their getters, so a missing constituent
// is stored as 0.
void USCalendar::UserControl_WriteProperties(PropertyBag& PropBag) const
{
    const FontRef ambient = Ambient().Font;
    PropBag.WriteProperty(QStringLiteral("BackgroundColor"), BackgroundColor());
    PropBag.WriteProperty(QStringLiteral("BorderColor"), m_BorderColor, OleColor(0xDBC9BA));
    PropBag.WriteProperty(QStringLiteral("BorderStyle"), m_BorderStyle, int32_t(FixedSingle));
    PropBag.WriteProperty(QStringLiteral("DayColumnColor"), DayColumnColor());
    PropBag.WriteProperty(QStringLiteral("Enabled"), Enabled(), true);
    PropBag.WriteProperty(QStringLiteral("FontColumns"), FontColumns(), ambient);
    PropBag.WriteProperty(QStringLiteral("FontDays"), FontDays(), ambient);
    PropBag.WriteProperty(QStringLiteral("FontHeader"), FontHeader(), ambient);
    PropBag.WriteProperty(QStringLiteral("FontToday"), FontToday(), ambient);
    PropBag.WriteProperty(QStringLiteral("ForegroundColor"), m_ForegroundColor);
    PropBag.WriteProperty(QStringLiteral("GradientColor1"), m_GradientColor1, OleColor(0xFFFFFF));
    PropBag.WriteProperty(QStringLiteral("GradientColor2"), m_GradientColor2, OleColor(0xE5E5E5));
    PropBag.WriteProperty(QStringLiteral("HeaderForeColor"), HeaderForeColor());
    PropBag.WriteProperty(QStringLiteral("LastNextMonthDayColor"), m_LastNextMonthDayColor);
    PropBag.WriteProperty(QStringLiteral("LineColor"), LineColor());
    PropBag.WriteProperty(QStringLiteral("SelectedBackColor"), SelectedBackColor());
    PropBag.WriteProperty(QStringLiteral("SelectedForeColor"), m_SelectedForeColor);
    PropBag.WriteProperty(QStringLiteral("ShowLastMonthButton"), m_ShowLastMonthButton);
    PropBag.WriteProperty(QStringLiteral("ShowLastMonthDays"), m_ShowLastMonthDays);
    PropBag.WriteProperty(QStringLiteral("ShowNextMonthButton"), m_ShowNextMonthButton);
    PropBag.WriteProperty(QStringLiteral("ShowNextMonthDays"), m_ShowNextMonthDays);
    PropBag.WriteProperty(QStringLiteral("ShowSelected"), m_ShowSelected);
    PropBag.WriteProperty(QStringLiteral("ShowShortDays"), m_ShowShortDays);
    PropBag.WriteProperty(QStringLiteral("ShowTodayLabel"), m_ShowTodayLabel);
    PropBag.WriteProperty(QStringLiteral("ShowWeekNumbers"), m_ShowWeekNumbers);
    PropBag.WriteProperty(QStringLiteral("Theme"), m_Theme, int32_t(2));
    PropBag.WriteProperty(QStringLiteral("TodayColor"), TodayColor());
    PropBag.WriteProperty(QStringLiteral("WeekNumberColor"), WeekNumberColor());
    PropBag.WriteProperty(QStringLiteral("WeekStartsWith"), m_WeekStartsWith);
}

} // namespace vellumark
