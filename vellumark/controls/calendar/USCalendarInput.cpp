// Mouse input: the month buttons, the day cells, the heading, the weekday
// captions, the today line and the week numbers, each with its event.
// Events that carry a date are raised after the state change and redraw.

#include "platform/forms/Label.h"
#include "platform/forms/Shape.h"
#include "vellumark/controls/button/USButton.h"
#include "vellumark/controls/calendar/USCalendar.h"
#include "vellumark/foundation/Now.h"

namespace vellumark {

using namespace plat::forms;

// Null checks let a constituent that was not created go without handlers. The lambdas capture the
// loop index by value, because the loop variable is gone by the time an event fires. MouseDown is
// used where the handler must know which button was pressed, since Click and DblClick pass none.
void USCalendar::ConnectHandlers()
{
    if (btnBack)
        btnBack->Click.connect([this] { MonthButton(-1); });
    if (btnFwd)
        btnFwd->Click.connect([this] { MonthButton(1); });
    for (int32_t i = 0; i < 42; ++i)
        if (lblDays[i]) {
            lblDays[i]->MouseDown.connect([this, i](int16_t button, int16_t, float, float) { DayPress(i, button); });
            lblDays[i]->DblClick.connect([this, i] { DayDblClick(i); });
        }
    for (Label* heading : {lblHeader, lblYear})
        if (heading)
            heading->MouseDown.connect([this](int16_t button, int16_t, float, float) { HeadingPress(button); });
    if (lblHeader)
        lblHeader->DblClick.connect([this] { MonthHeadingDblClicked.raise(CurrentDate()); });
    for (int32_t i = 0; i < 7; ++i)
        if (lblColumn[i]) {
            lblColumn[i]->Click.connect([this, i] { WeekHeadingClicked.raise(ColumnWeekday(i)); });
            lblColumn[i]->DblClick.connect([this, i] { WeekHeadingDblClicked.raise(ColumnWeekday(i)); });
        }
    for (Label* todayArea : {lblToday, lblTodayShape})
        if (todayArea)
            todayArea->MouseDown.connect([this](int16_t button, int16_t, float, float) { TodayPress(button); });
    for (int32_t j = 0; j < 6; ++j)
        if (lblWeeks[j]) {
            lblWeeks[j]->MouseDown.connect([this, j](int16_t button, int16_t, float, float) {
                if (button == vbLeftButton)
                    WeekPress(j, false);
            });
            lblWeeks[j]->DblClick.connect([this, j] { WeekPress(j, true); });
        }
}

void USCalendar::MonthButton(int months)
{
    // From 31 January one step forward gives the last day of February, and a step back then gives
    // 28 or 29 January, not the 31st.
    setCurrentDay(currentDay().addMonths(months)); // keeps the day, clamped to a shorter month
    DrawMonth();
    (months < 0 ? LastButtonClicked : NextButtonClicked).raise(CurrentDate());
}

// Pressing a day or the heading turns ShowSelected back on, even if the host had set it to false.
void USCalendar::showMarker()
{
    m_ShowSelected = true;
    setShown(shpSelected, true);
}

// Step 2 of a press on a day cell: true for a day of another month (the
// grid moves there), false for a day of the displayed month.
bool USCalendar::PressDay(int32_t Index)
{
    const Label* cell = lblDays[Index];
    const bool otherMonth = cell->Tag() == QLatin1String("-1");
    bool isNumber = false;
    const int day = cell->Caption().toInt(&isNumber);
    QDate month = currentDay();
    // Only the year and month of the shifted date are used, so clamping its day does no harm. With
    // March shown, a tagged cell 36 captioned 6 gives 6 April, while a tagged cell 2 captioned 27
    // gives 27 February.
    if (otherMonth)
        month = month.addMonths(Index > 7 ? 1 : -1);
    if (isNumber && month.isValid())
        setCurrentDay(QDate(month.year(), month.month(), day)); // an impossible day leaves the date
    if (otherMonth)
        DrawMonth();
    return otherMonth;
}

void USCalendar::DayPress(int32_t Index, int16_t Button)
{
    if (Index < 0 || Index >= 42 || !lblDays[Index])
        return;
    showMarker();
    const bool monthChange = PressDay(Index);
    // DayDblClick compares against this day, so it must be stored after PressDay has moved the
    // date.
    m_lSelectedDay = currentDay().day();
    MarkSelectedDay(-1);
    if (Button == vbLeftButton)
        (monthChange ? MonthChanged : DateClicked).raise(CurrentDate());
}

void USCalendar::DayDblClick(int32_t Index)
{
    if (Index < 0 || Index >= 42 || !lblDays[Index])
        return;
    showMarker();
    const bool monthChange = PressDay(Index);
    MarkSelectedDay(-1);
    // The first press may have moved the grid, leaving another day under the same cell.
    // DateDblClicked is therefore raised only if the day now current has the number stored in
    // m_lSelectedDay.
    if (monthChange)
        MonthChanged.raise(CurrentDate());
    else if (currentDay().day() == m_lSelectedDay)
        DateDblClicked.raise(CurrentDate());
}

void USCalendar::HeadingPress(int16_t Button)
{
    if (Button == vbLeftButton) {
        showMarker();
        MarkSelectedDay(-1);
    }
    MonthHeadingClicked.raise(CurrentDate());
}

int32_t USCalendar::ColumnWeekday(int32_t Index) const
{
    // With weeks starting on Monday (2), column 0 gives 2, column 5 gives 7 % 7 = 0 and so 7 for
    // Saturday, and column 6 gives 8 % 7 = 1 for Sunday.
    const int32_t weekday = (Index + m_WeekStartsWith) % 7;
    return weekday == 0 ? 7 : weekday;
}

void USCalendar::TodayPress(int16_t Button)
{
    if (Button != vbLeftButton)
        return;
    setCurrentDay(Now().date());
    setShowSelected(true);
    // Today may lie outside the displayed month, so the whole grid is redrawn before the event.
    DrawMonth();
    TodayClicked.raise(CurrentDate());
}

void USCalendar::WeekPress(int32_t Index, bool doubleClick)
{
    bool isNumber = false;
    const int32_t week = lblWeeks[Index]->Caption().toInt(&isNumber);
    // A caption that is not a number, such as an empty one, raises no event.
    if (!isNumber)
        return;
    (doubleClick ? WeekNumberDblClicked : WeekNumberClicked).raise(week);
}

} // namespace vellumark
