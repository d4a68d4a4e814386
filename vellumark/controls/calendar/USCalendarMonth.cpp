// The month view: heading, weekday captions, the 42 day cells, the week
// numbers, the today marks and the selection marker, all computed on dates.

#include <QLocale>

#include "platform/forms/Label.h"
#include "platform/forms/Shape.h"
#include "platform/runtime/Numbers.h"
#include "vellumark/controls/calendar/USCalendar.h"
#include "vellumark/foundation/Now.h"

namespace vellumark {

using namespace plat::forms;

namespace {

// 1 = Sunday .. 7 = Saturday.
int sundayBasedWeekday(const QDate& date)
{
    // Qt counts Monday 1 to Sunday 7, so the remainder turns Sunday into 0 and the result into 1;
    // Saturday gives 6 + 1 = 7.
    return date.dayOfWeek() % 7 + 1;
}

// The first letter of each word upper case, the others lower case.
QString properCase(const QString& text)
{
    QString out = text.toLower();
    bool start = true;
    for (QChar& c : out) {
        if (c.isLetter() && start)
            c = c.toUpper();
        start = c.isSpace();
    }
    return out;
}

// Day captions are never bold: a bold font is replaced by a plain copy, so
// the font object handed in (perhaps the form's own) keeps its look.
void plainFont(Label* cell)
{
    if (cell->Font() && cell->Font()->Bold()) {
        FontRef plain = cell->Font()->clone();
        plain->setBold(false);
        cell->setFont(plain);
    }
}

} // namespace

int USCalendar::WeekNumber(const QDate& date, int firstDay)
{
    if (!date.isValid())
        return 0;
    const int first = firstDay >= 1 && firstDay <= 7 ? firstDay : 1;
    // A week belongs to the year that holds its fourth day.
    const QDate weekStart = date.addDays(-((sundayBasedWeekday(date) - first + 7) % 7));
    // 31 December 2024 with Monday first: the week starts on 30 December and its fourth day is 2
    // January, so the year is 2025.
    const int year = weekStart.addDays(3).year();
    // 4 January lies in week 1 for every first day, because the fourth day of its week falls
    // between 1 and 7 January.
    const QDate jan4(year, 1, 4);
    const QDate week1Start = jan4.addDays(-((sundayBasedWeekday(jan4) - first + 7) % 7));
    // Both dates start a week, so their distance is a whole number of weeks and the division loses
    // nothing.
    return static_cast<int>(week1Start.daysTo(weekStart) / 7) + 1;
}

void USCalendar::DrawMonth()
{
    // Forget the old mark first: MarkSelectedDay would otherwise repaint that cell in the normal
    // foreground colour, even if it now holds a day of a neighbouring month.
    m_lMarkedIndex = -1;
    const QDate current = currentDay();
    const QDate today = Now().date();
    const QLocale locale;

    if (current.isValid() && lblHeader)
        lblHeader->setCaption(properCase(locale.monthName(current.month(), QLocale::LongFormat) + QLatin1Char(' ') +
                                         QString::number(current.year())));

    if (m_WeekStartsWith < 1 || m_WeekStartsWith > 7)
        m_WeekStartsWith = 1;
    const int start = m_WeekStartsWith;

    for (int i = 0; i < 7; ++i) {
        if (!lblColumn[i])
            continue;
        // With Monday first (start 2), column 0 gives 2 and column 6 gives 7 % 7 + 1 = 1, Sunday.
        const int weekday = (i + start - 1) % 7 + 1;          // 1 Sunday .. 7 Saturday
        const QString name = locale.dayName((weekday + 5) % 7 + 1, QLocale::ShortFormat); // Qt: 1 Monday .. 7 Sunday
        lblColumn[i]->setCaption(m_ShowShortDays ? name.left(1) : name);
    }

    QDate firstCell;
    if (current.isValid()) {
        const QDate monthStart(current.year(), current.month(), 1);
        // 1 March 2024 is a Friday (6); with Sunday first the lead is 12 % 7 = 5 and cell 0 holds
        // 25 February.
        int lead = (sundayBasedWeekday(monthStart) + 7 - start) % 7;
        // A month that begins on the first weekday gets a full row of earlier days. Cell 0 is thus
        // never in the current month, which lets m_lFirstDayIndex use 0 for "not found yet".
        if (lead == 0)
            lead = 7;
        firstCell = monthStart.addDays(-lead);
    }

    m_lFirstDayIndex = 0;
    for (int i = 0; i < 42 && firstCell.isValid(); ++i) {
        Label* cell = lblDays[i];
        if (!cell)
            continue;
        const QDate d = firstCell.addDays(i);
        cell->setCaption(QString::number(d.day()));
        plainFont(cell);
        if (d.month() != current.month() || d.year() != current.year()) {
            cell->setTag(QStringLiteral("-1"));
            // At most 7 days lead the month (cells 0 to 6), and the next month starts at cell 29
            // at the earliest (lead 1, 28 days), so the two ranges cannot mix.
            const bool shown = (i < 10 && m_ShowLastMonthDays) || (i > 28 && m_ShowNextMonthDays);
            if (shown)
                cell->setForeColor(m_LastNextMonthDayColor);
            cell->setVisible(shown);
        } else {
            if (m_lFirstDayIndex == 0)
                m_lFirstDayIndex = i;
            cell->setForeColor(m_ForegroundColor);
            cell->setTag(QStringLiteral("0"));
            // Compares the day number alone; in any other month the shape stays hidden through
            // thisMonth below.
            if (d.day() == today.day())
                centreOnCell(shpToday[1], i);
            cell->setVisible(true);
        }
    }

    if (m_ShowWeekNumbers && firstCell.isValid())
        for (int j = 0; j < 6; ++j)
            if (lblWeeks[j]) {
                lblWeeks[j]->setCaption(QString::number(WeekNumber(firstCell.addDays(7 * j), start)));
                lblWeeks[j]->setForeColor(WeekNumberColor());
            }

    const bool marks = TodayColor() != BackgroundColor() && m_ShowTodayLabel;
    const bool thisMonth = current.isValid() && today.year() == current.year() && today.month() == current.month();
    setShown(shpToday[0], marks);
    setShown(shpToday[1], marks && thisMonth);
    if (lblToday)
        lblToday->setLeft(marks ? 440 : 80);
    setShown(lblTodayShape, m_ShowTodayLabel);
    setShown(lblToday, m_ShowTodayLabel);
    if (lblToday)
        lblToday->setCaption(QStringLiteral("Hoje: ") + today.toString(QStringLiteral("dd/MM/yyyy")));

    // Comes last: it needs m_lFirstDayIndex, and its colour must win over the cell colours set
    // above.
    MarkSelectedDay(-1);
}

void USCalendar::centreOnCell(Shape* shape, int32_t cell)
{
    if (!shape || cell < 0 || cell >= 42 || !lblDays[cell])
        return;
    const Label* c = lblDays[cell];
    const float left = float(c->Left()) + float(c->Width()) / 2 - float(shape->Width()) / 2 + 7;
    const float top = float(c->Top()) + float(c->Height()) / 2 - float(shape->Height()) / 2 + 5;
    shape->Move(static_cast<int32_t>(plat::roundHalfEven(left)), static_cast<int32_t>(plat::roundHalfEven(top)), shape->Width(),
                shape->Height());
}

void USCalendar::MarkSelectedDay(int32_t Index)
{
    // The shape's visibility doubles as the on/off switch, so a hidden marker is neither moved nor
    // shown here.
    if (!shpSelected || !shpSelected->Visible())
        return;
    shpSelected->setVisible(false);
    if (m_lMarkedIndex >= 0 && m_lMarkedIndex < 42 && lblDays[m_lMarkedIndex])
        lblDays[m_lMarkedIndex]->setForeColor(m_ForegroundColor);
    const QDate current = currentDay();
    // -1 stands for the current date: 15 March 2024 with Sunday first is 5 + 15 - 1 = cell 19.
    m_lMarkedIndex = Index == -1 ? m_lFirstDayIndex + (current.isValid() ? current.day() : 1) - 1 : Index;
    if (m_lMarkedIndex < 0 || m_lMarkedIndex >= 42 || !lblDays[m_lMarkedIndex])
        return;
    centreOnCell(shpSelected, m_lMarkedIndex);
    lblDays[m_lMarkedIndex]->setForeColor(m_SelectedForeColor);
    shpSelected->setVisible(true);
}

void USCalendar::Refresh()
{
    UserControl::Refresh();
    DrawMonth();
    PaintHeaderGradient();
    DrawBorder();
}

} // namespace vellumark
