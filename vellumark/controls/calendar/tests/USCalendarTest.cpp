/*
 * Drives one calendar on a shown form through a headless display and checks its labels, sizes,
 * events and saved properties. The fixture fixes the clock at 15 March 2024 and the default locale
 * at Brazilian Portuguese before the form is loaded, so the names and the today date are known in
 * advance. Clicks go through the display as mouse input, and the handlers connected in SetUp write
 * each event into a shared text log that the tests clear before the presses they care about. Day
 * grids and week numbers are compared with what python3 and the date command compute, so both
 * programs must be on the path.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QTemporaryDir>

#include "platform/display/Display.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/forms/Form.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Label.h"
#include "platform/forms/LineControl.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Shape.h"
#include "platform/forms/StdFont.h"
#include "platform/runtime/DateSerial.h"
#include "platform/shell/ChildProcess.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Testing.h"
#include "vellumark/controls/button/USButton.h"
#include "vellumark/controls/calendar/USCalendar.h"
#include "vellumark/foundation/Now.h"
#include "testing/WindowLayerFixture.h"

using namespace vellumark;
using plat::forms::ControlDefinition;
using plat::forms::Label;
using plat::forms::PropertyBag;

namespace calendar_test {

double serial(int y, int m, int d)
{
    return plat::toDateSerial(QDate(y, m, d));
}

// The serial must convert to a date, as the result is dereferenced at once. The time of day is
// dropped.
QDate dayOf(double s)
{
    return plat::fromDateSerial(s)->date();
}

// Standard output of a program run to its end.
QByteArray run(const QString& program, const QStringList& arguments)
{
    plat::ChildProcessOptions o;
    o.program = program;
    o.arguments = arguments;
    auto result = plat::runChildProcess(o);
    // EXPECT rather than ASSERT, because a fatal assertion can only stand in a function that
    // returns void; the early return below does its work.
    EXPECT_TRUE(result.ok()) << program.toStdString();
    if (!result.ok())
        return {};
    // A non-zero exit fails the test and shows the program's error text, but the output is still
    // handed back to the caller.
    EXPECT_EQ(result.value().exitCode, 0) << result.value().standardError.toStdString();
    return result.value().standardOutput;
}

// Owns the form and the event log for one test. The clock and the default locale are process-wide,
// so SetUp changes them and TearDown puts them back; cal points into the form and is valid only
// while the form lives.
class Calendar : public testing_support::WindowLayerFixture {
public:
    void SetUp() override
    {
        WindowLayerFixture::SetUp();
        m_locale = QLocale();
        // Locale and clock must be set before the form is loaded, because the calendar reads both
        // while it draws its month.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        setNowForTests(QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
        form = load(PropertyBag());
        ASSERT_TRUE(form);
        cal = form->control<USCalendar>(QStringLiteral("Calendar1"));
        ASSERT_TRUE(cal);
        // These events share one signature, a date serial, so one loop can connect them all. The
        // two week events below carry an int and are connected by hand.
        const std::pair<plat::forms::Event<double>*, const char*> dated[] = {
            {&cal->DateClicked, "DateClicked"},       {&cal->DateDblClicked, "DateDblClicked"},
            {&cal->LastButtonClicked, "LastButtonClicked"}, {&cal->MonthChanged, "MonthChanged"},
            {&cal->MonthHeadingClicked, "MonthHeadingClicked"}, {&cal->MonthHeadingDblClicked, "MonthHeadingDblClicked"},
            {&cal->NextButtonClicked, "NextButtonClicked"}, {&cal->TodayClicked, "TodayClicked"}};
        // The name is copied by an init capture, since a structured binding cannot be captured
        // directly in C++17. An entry reads like "DateClicked 2024-03-08".
        for (const auto& [event, name] : dated)
            event->connect([this, name = name](double d) { log << QStringLiteral("%1 %2").arg(QLatin1String(name), dayOf(d).toString(Qt::ISODate)); });
        cal->WeekHeadingClicked.connect([this](int32_t w) { log << QStringLiteral("WeekHeadingClicked %1").arg(w); });
        cal->WeekNumberClicked.connect([this](int32_t w) { log << QStringLiteral("WeekNumberClicked %1").arg(w); });
    }
    void TearDown() override
    {
        // The form goes while the window layer still exists, and the pending messages are run
        // before the base class takes the layer down.
        form.reset();
        plat::DoEvents();
        WindowLayerFixture::TearDown();
        setNowForTests(std::nullopt);
        QLocale::setDefault(m_locale);
    }
    // A shown form holding one calendar restored from `bag` (an empty bag: a new one).
    std::unique_ptr<plat::forms::Form> load(const PropertyBag& bag)
    {
        plat::forms::FormDefinition d;
        d.name = QStringLiteral("FrmCalendar");
        d.properties.WriteProperty(QStringLiteral("Width"), int32_t(6000));
        d.properties.WriteProperty(QStringLiteral("Height"), int32_t(4000));
        // The 5000 x 4000 asked for here is deliberately not a size the calendar keeps; the size
        // test relies on it being overruled.
        ControlDefinition c = plat::forms::placedControl(QString::fromLatin1(USCalendar::ClassName), QStringLiteral("Calendar1"), 150, 150, 5000, 4000);
        c.properties = bag;
        d.controls.push_back(c);
        auto f = std::make_unique<plat::forms::Form>(d);
        if (!f->Load())
            return nullptr;
        f->Show();
        plat::DoEvents();
        return f;
    }
    template <typename T = Label>
    T* part(const char* name, int index = -1) const
    {
        // Looks only in the calendar under test, not in other forms a test loads. Members of a
        // control array such as lblDays need their index; single controls use the default -1.
        return cal->control<T>(QString::fromLatin1(name), index);
    }
    QStringList captions() const
    {
        QStringList out;
        for (int i = 0; i < 42; ++i)
            out << part("lblDays", i)->Caption();
        return out;
    }
    QStringList tags() const
    {
        QStringList out;
        for (int i = 0; i < 42; ++i)
            out << part("lblDays", i)->Tag();
        return out;
    }
    // Finds the selection by its text colour, so the selected colour must differ from that of the
    // other days. Returns -1 if no cell wears it; a second match means that an earlier mark was
    // not taken back.
    int markedCell() const
    {
        int marked = -1;
        for (int i = 0; i < 42; ++i)
            if (part("lblDays", i)->ForeColor() == cal->SelectedForeColor()) {
                EXPECT_EQ(marked, -1) << "two cells wear the selection";
                marked = i;
            }
        return marked;
    }
    void click(plat::forms::Control* c, plat::MouseButton button = plat::MouseButton::Left)
    {
        // Presses the middle of the control, in pixels of the window that contains it, so the
        // input takes the same path as a user's. The messages are run before returning, and a test
        // can check the result on the next line.
        const auto box = c->pixelBox();
        display->click(c->containerWindow(), {(box.left + box.right) / 2, (box.top + box.bottom) / 2}, button);
        plat::DoEvents();
    }

    std::unique_ptr<plat::forms::Form> form;
    USCalendar* cal = nullptr;
    QStringList log;
    QLocale m_locale;
};

} // namespace calendar_test

using calendar_test::Calendar;
using calendar_test::serial;

// Compares all 42 captions and tags with a grid that Python works out from the same rule. The
// cases include February 2026 with Sunday first: the month starts on a Sunday, so the lead is 0
// and becomes 7, and day 1 stands in cell 7.
TEST_F(Calendar, GridsMatchPythonsDatetime)
{
    struct Case {
        int year, month, start;
    } cases[] = {{2024, 3, 1}, {2024, 3, 2}, {2026, 2, 1}, {2025, 1, 1}, {2024, 2, 7}, {2023, 10, 4}};
    // Per case: the 42 cells as [day, tag].
    QStringList arguments{QStringLiteral("-c"), QStringLiteral(
        "import datetime as D, json, sys\n"
        "out = []\n"
        "for case in sys.argv[1:]:\n"
        "    y, m, s = map(int, case.split('-'))\n"
        "    F = D.date(y, m, 1); w = F.isoweekday() % 7 + 1; L = (w + 7 - s) % 7 or 7\n"
        "    cells = [F - D.timedelta(L) + D.timedelta(i) for i in range(42)]\n"
        "    out.append([[str(c.day), '0' if c.month == m else '-1'] for c in cells])\n"
        "print(json.dumps(out))")};
    // Each case travels as one argument such as "2024-3-1", which the script splits at the dashes
    // again.
    for (const Case& c : cases)
        arguments << QStringLiteral("%1-%2-%3").arg(c.year).arg(c.month).arg(c.start);
    const QJsonArray expected = QJsonDocument::fromJson(calendar_test::run(QStringLiteral("python3"), arguments)).array();
    // Fatal, because the loop indexes this array by case; a script that failed leaves it empty.
    ASSERT_EQ(expected.size(), int(std::size(cases)));
    for (size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(::testing::Message() << c.year << "-" << c.month << " start " << c.start);
        // The start day is set before the date, so the grid that is read below has been drawn with
        // both.
        cal->setWeekStartsWith(c.start);
        cal->setCurrentDate(serial(c.year, c.month, 1));
        QStringList wantCaptions, wantTags;
        for (const auto& cell : expected[int(k)].toArray()) {
            wantCaptions << cell.toArray()[0].toString();
            wantTags << cell.toArray()[1].toString();
        }
        EXPECT_EQ(captions(), wantCaptions);
        EXPECT_EQ(tags(), wantTags);
        // The date set above is the first of the month, so the marked cell must be the first one
        // tagged "0".
        EXPECT_EQ(markedCell(), tags().indexOf(QStringLiteral("0"))) << "day 1 selected";
    }
    cal->setWeekStartsWith(1);
    cal->setCurrentDate(serial(2024, 3, 20));
    EXPECT_EQ(part("lblHeader")->Caption(), QStringLiteral("Março 2024"));
    const QStringList sundayFirst{part("lblColumn", 0)->Caption(), part("lblColumn", 6)->Caption()};
    // Qt numbers Sunday 7 and Saturday 6, the first and the last column when the week starts on
    // Sunday.
    EXPECT_EQ(sundayFirst, (QStringList{QLocale().dayName(7, QLocale::ShortFormat), QLocale().dayName(6, QLocale::ShortFormat)}));
    cal->setShowShortDays(true);
    EXPECT_EQ(part("lblColumn", 1)->Caption(), QLocale().dayName(1, QLocale::ShortFormat).left(1));
}

// Collects the first day of every grid row with the label beside it, then lets two outside
// programs number the same days. The months lie mostly around a change of year, where a row can
// belong to week 52, 53 or 1.
TEST_F(Calendar, WeekNumbersFollowIsoForMondayAndTheFourDayRuleForSunday)
{
    cal->setShowWeekNumbers(true);
    const QDate months[] = {{2024, 3, 1}, {2020, 12, 1}, {2021, 1, 1}, {2025, 12, 1}, {2026, 1, 1}, {2027, 1, 1}};
    // The first day of each grid row, and the week labels shown, per start day.
    std::map<int, QStringList> rowStarts, shown;
    for (int start : {2, 1})
        for (const QDate& month : months) {
            cal->setWeekStartsWith(start);
            cal->setCurrentDate(plat::toDateSerial(month));
            // Works back from the first cell tagged "0" to the date of cell 0. March 2024 with
            // Monday first has it at index 4, which gives 26 February.
            const QDate first = month.addDays(-tags().indexOf(QStringLiteral("0")));
            for (int j = 0; j < 6; ++j) {
                rowStarts[start] << first.addDays(7 * j).toString(Qt::ISODate);
                shown[start] << part("lblWeeks", j)->Caption();
            }
        }
    QTemporaryDir dir;
    QFile dates(dir.filePath(QStringLiteral("dates")));
    ASSERT_TRUE(dates.open(QIODevice::WriteOnly));
    dates.write(rowStarts[2].join(QLatin1Char('\n')).toUtf8() + "\n");
    // Closing writes out the buffered lines; the date command opens the file by name and must find
    // them all there.
    dates.close();
    const QStringList iso = QString::fromUtf8(calendar_test::run(QStringLiteral("date"), {QStringLiteral("-f"), dates.fileName(), QStringLiteral("+%V")}))
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The command prints two digits, "09", while the label shows "9"; going through an int removes
    // the zero.
    QStringList isoNumbers;
    for (const QString& w : iso)
        isoNumbers << QString::number(w.toInt());
    // One output line per input date keeps both lists in the same order, so they can be compared
    // as a whole: six months of six rows.
    EXPECT_EQ(shown[2], isoNumbers);
    // Sunday weeks; week 1 is the first with at least four days in the new year.
    const QString sundayRule = QStringLiteral(
        "import datetime as D, sys\n"
        "for a in sys.argv[1:]:\n"
        "    d = D.date.fromisoformat(a); y = (d + D.timedelta(3)).year\n"
        "    j = D.date(y, 1, 1); w1 = j - D.timedelta(j.isoweekday() % 7)\n"
        "    w1 = w1 if (j - w1).days <= 3 else w1 + D.timedelta(7)\n"
        "    print((d - w1).days // 7 + 1)");
    // The script starts from 1 January, where the control starts from 4 January, so the two reach
    // week 1 by different ways. In 2021, 1 January is a Friday, 5 days after its Sunday; 5 is more
    // than 3, so week 1 starts on 3 January.
    const QStringList sunday = QString::fromUtf8(calendar_test::run(QStringLiteral("python3"), QStringList{QStringLiteral("-c"), sundayRule} + rowStarts[1]))
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(shown[1], sunday);
    cal->setWeekStartsWith(2);
    cal->setCurrentDate(serial(2024, 3, 1));
    // A fixed example that needs no outside program: the rows run from 26 February (week 9) to 1
    // April (week 14).
    EXPECT_EQ(part("lblDays", 0)->Caption(), QStringLiteral("26"));
    EXPECT_EQ(part("lblWeeks", 0)->Caption(), QStringLiteral("9"));
    EXPECT_EQ(part("lblWeeks", 5)->Caption(), QStringLiteral("14"));
}

// The day order of the locale never swaps a day and a month: the date a
// host reads back, the grid and every clicked cell are the same under both.
TEST_F(Calendar, DatesDoNotDependOnTheLocalesDayOrder)
{
    EXPECT_TRUE(USCalendar::IsDayFirstLocale());
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::Portuguese, QLocale::Brazil)}) {
        SCOPED_TRACE(locale.name().toStdString());
        QLocale::setDefault(locale);
        // Half past two in the afternoon on 3 April. Read with day and month swapped it would be 4
        // March, so a mistake in the order shows.
        cal->setCurrentDate(serial(2024, 4, 3) + 14.5 / 24);
        EXPECT_EQ(cal->CurrentDate(), serial(2024, 4, 3)) << "3 April without time";
        EXPECT_EQ(part("lblDays", 1)->Caption(), QStringLiteral("1"));
        // 1 April 2024 is a Monday and stands in cell 1 with Sunday first, so the 3rd is in cell 3
        // and cell 40 is 10 May.
        EXPECT_EQ(markedCell(), 3);
        click(part("lblDays", 40)); // caption 10, a day of May
        EXPECT_EQ(cal->CurrentDate(), serial(2024, 5, 10));
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The loop ends on the Brazilian locale, so the American one is set again for this check;
    // TearDown restores the default.
    EXPECT_FALSE(USCalendar::IsDayFirstLocale());
}

TEST_F(Calendar, MouseChangesDatesAndRaisesOneEventPerPress)
{
    cal->setCurrentDate(serial(2024, 3, 31));
    log.clear();
    click(part<USButton>("btnBack"));
    // February 2024 has no day 31, so the date stops at its last day, the 29th.
    EXPECT_EQ(cal->CurrentDate(), serial(2024, 2, 29));
    EXPECT_EQ(part("lblHeader")->Caption(), QStringLiteral("Fevereiro 2024"));
    click(part<USButton>("btnFwd"));
    // The events carry the date after the move. Going forward from 29 February gives 29 March, as
    // the 31 from before is not remembered.
    EXPECT_EQ(log, (QStringList{"LastButtonClicked 2024-02-29", "NextButtonClicked 2024-03-29"}));

    // A shown day of April (cell 38, caption 3).
    cal->setCurrentDate(serial(2024, 3, 15));
    log.clear();
    ASSERT_EQ(part("lblDays", 38)->Caption(), QStringLiteral("3"));
    click(part("lblDays", 38));
    EXPECT_EQ(cal->CurrentDate(), serial(2024, 4, 3));
    EXPECT_EQ(part("lblHeader")->Caption(), QStringLiteral("Abril 2024"));
    EXPECT_EQ(markedCell(), 3);
    // A press on a day of another month reports MonthChanged alone, with no DateClicked beside it.
    EXPECT_EQ(log, QStringList{"MonthChanged 2024-04-03"});

    // January 2025, cell 2: 31 December 2024.
    cal->setCurrentDate(serial(2025, 1, 10));
    log.clear();
    click(part("lblDays", 2));
    // The first cell of this grid is 29 December, so cell 2 crosses into the year before.
    EXPECT_EQ(log, QStringList{"MonthChanged 2024-12-31"});

    // Right presses move the date and raise nothing; the heading still reports.
    cal->setCurrentDate(serial(2024, 3, 15));
    cal->setShowSelected(false);
    log.clear();
    click(part("lblDays", 12), plat::MouseButton::Right);
    EXPECT_EQ(cal->CurrentDate(), serial(2024, 3, 8));
    // The marker was switched off above; pressing a day switches it on again.
    EXPECT_TRUE(cal->ShowSelected());
    EXPECT_EQ(markedCell(), 12);
    click(part("lblDays", 2), plat::MouseButton::Right);
    // The March grid starts on 25 February, so cell 2 is the 27th. Not even the change of month is
    // reported for a right press.
    EXPECT_EQ(cal->CurrentDate(), serial(2024, 2, 27));
    EXPECT_TRUE(log.isEmpty()) << log.join(QLatin1Char(',')).toStdString();

    // Weekday captions, week numbers and the today line.
    cal->setWeekStartsWith(2);
    cal->setShowWeekNumbers(true);
    cal->setCurrentDate(serial(2024, 3, 15));
    log.clear();
    click(part("lblColumn", 0));
    click(part("lblColumn", 6));
    click(part("lblWeeks", 5));
    cal->setCurrentDate(serial(2023, 7, 2));
    click(part("lblToday"));
    // Headings report the weekday with Sunday as 1, not the column: with Monday first, column 0
    // gives 2 and column 6 gives 1. Setting July 2023 from code adds no entry, and the today line
    // returns to the date of the fixed clock.
    EXPECT_EQ(log, (QStringList{"WeekHeadingClicked 2", "WeekHeadingClicked 1", "WeekNumberClicked 14", "TodayClicked 2024-03-15"}));
    EXPECT_EQ(part("lblHeader")->Caption(), QStringLiteral("Março 2024"));
    EXPECT_EQ(part("lblToday")->Caption(), QStringLiteral("Hoje: 15/03/2024"));
}

TEST_F(Calendar, NoDateAndStepsPastTheLastYearLeaveTheDateWhereItWas)
{
    cal->setCurrentDate(serial(2024, 3, 15));
    for (const double bad : {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), 1e300,
                             -1e300}) {
        // Values that are no date, or lie far outside the calendar's range, are ignored without an
        // error, and the earlier date stays.
        cal->setCurrentDate(bad);
        EXPECT_EQ(cal->CurrentDate(), serial(2024, 3, 15)) << bad;
    }
    EXPECT_EQ(part("lblHeader")->Caption(), QStringLiteral("Março 2024"));

    // December 9999: "next month" and a shown day of January 10000 go nowhere.
    cal->setCurrentDate(serial(9999, 12, 20));
    log.clear();
    click(part<USButton>("btnFwd"));
    EXPECT_EQ(cal->CurrentDate(), serial(9999, 12, 20));
    EXPECT_EQ(part("lblHeader")->Caption(), QStringLiteral("Dezembro 9999"));
    // December 9999 begins on a Wednesday, in cell 3, so cell 40 is 7 January 10000.
    click(part("lblDays", 40));
    EXPECT_EQ(cal->CurrentDate(), serial(9999, 12, 20));
    click(part<USButton>("btnBack"));
    EXPECT_EQ(cal->CurrentDate(), serial(9999, 11, 20));
    // The button still reports its press, with the unchanged date. Only the first entry is
    // compared, as the later presses add their own.
    EXPECT_EQ(log.first(), QStringLiteral("NextButtonClicked 9999-12-20"));
}

// Two quick presses on a month button are two clicks: two months on.
TEST_F(Calendar, TwoQuickPressesOnAMonthButtonMoveTwoMonths)
{
    cal->setCurrentDate(serial(2024, 3, 15));
    log.clear();
    click(part<USButton>("btnFwd"));
    click(part<USButton>("btnFwd"));
    EXPECT_EQ(cal->CurrentDate(), serial(2024, 5, 15));
    // The same pair of presses on a day cell makes a double click, as the next test shows; a
    // button must count both as clicks.
    EXPECT_EQ(log, (QStringList{"NextButtonClicked 2024-04-15", "NextButtonClicked 2024-05-15"}));
}

TEST_F(Calendar, DoubleClickOnADayGivesTheClickThenTheDoubleClick)
{
    cal->setCurrentDate(serial(2024, 3, 15));
    log.clear();
    click(part("lblDays", 12));
    // The first press stays in March and the grid does not shift, so the second lands on the same
    // cell. It raises the double click in place of another DateClicked.
    click(part("lblDays", 12));
    EXPECT_EQ(log, (QStringList{"DateClicked 2024-03-08", "DateDblClicked 2024-03-08"}));
}

// Checks the numbers of the resize pass in both layouts. No messages are run between a setter and
// the reads, so the setters themselves must bring the layout up to date.
TEST_F(Calendar, SizeIsFixedByWeekNumbersAndTheTodayLine)
{
    EXPECT_EQ(cal->Width(), 2880) << "the host gave 5000 x 4000";
    EXPECT_EQ(cal->Height(), 2320);
    cal->setShowWeekNumbers(true);
    EXPECT_EQ(cal->Width(), 3250);
    EXPECT_EQ(part<plat::forms::Frame>("fraDays")->Left(), 418);
    EXPECT_EQ(part<plat::forms::LineControl>("lineWeekNums")->X1(), 398);
    EXPECT_TRUE(part<plat::forms::LineControl>("lineWeekNums")->Visible());
    // Both follow from the width: 3250 - 640 = 2610 for the button and 3250 - 20 = 3230 for the
    // header panel.
    EXPECT_EQ(part<USButton>("btnFwd")->Left(), 2610);
    EXPECT_EQ(part<plat::forms::PictureBox>("picHeader")->Width(), 3230);
    cal->setShowWeekNumbers(false);
    cal->setShowTodayLabel(false);
    EXPECT_EQ(cal->Width(), 2880);
    EXPECT_EQ(cal->Height(), 2100);
    EXPECT_EQ(part<plat::forms::Frame>("fraDays")->Left(), 80);
    EXPECT_FALSE(part("lblWeeks", 0)->Visible());
    EXPECT_FALSE(part("lblToday")->Visible());
    // The ring on the grid goes with the today line, because DrawMonth shows its marks only while
    // that label is on.
    EXPECT_FALSE(part<plat::forms::Shape>("shpToday", 1)->Visible());
}

TEST_F(Calendar, ThemesSetTheHeaderAndTheShowLetsApplyThemAgain)
{
    EXPECT_EQ(cal->Theme(), 2);
    cal->setTheme(3);
    EXPECT_EQ(cal->HeaderForeColor(), 0xFFFFFFu);
    EXPECT_EQ(cal->GradientColor1(), 0x4BB062u);
    EXPECT_EQ(cal->BorderColor(), 0x4BB062u);
    // The theme is passed on to the month buttons, which keep a theme of their own.
    EXPECT_EQ(part<USButton>("btnBack")->Theme(), 3);
    cal->setTheme(9);
    EXPECT_EQ(cal->GradientColor2(), 0x4BB062u);
    EXPECT_EQ(part<USButton>("btnFwd")->Theme(), 9);
    cal->setTheme(2);
    cal->setGradientColor1(0x0000FF);
    cal->setShowShortDays(true);
    // The colour set by hand is gone: setShowShortDays applied theme 2 again. A host that wants
    // its own gradient must set it after such a call.
    EXPECT_EQ(cal->GradientColor1(), 0xFFFFFFu);

    // Numbers outside 1 to 7 become 1 in the property itself, so the host reads back the corrected
    // value.
    for (int w : {0, 9, -3}) {
        cal->setWeekStartsWith(w);
        EXPECT_EQ(cal->WeekStartsWith(), 1) << w;
    }
    // A bold font for the days: the cells are drawn plain, the host's font stays bold.
    auto bold = plat::forms::StdFont::create(QStringLiteral("Verdana"), 9);
    bold->setBold(true);
    cal->setFontDays(bold);
    // Redraws the cells from the new font before they are read.
    cal->Refresh();
    EXPECT_FALSE(cal->FontDays()->Bold());
    EXPECT_FALSE(part("lblDays", 20)->Font()->Bold());
    // The calendar works on a copy, so the object the host still holds is untouched; the copy
    // keeps the size of 9.
    EXPECT_TRUE(bold->Bold());
    EXPECT_EQ(cal->FontDays()->Size(), 9.0f);

    // Hiding the marker gives the marked day back its colour.
    cal->setShowSelected(false);
    EXPECT_EQ(markedCell(), -1);
    EXPECT_FALSE(part<plat::forms::Shape>("shpSelected")->Visible());
}

// Checks two things: that a new control and one restored without its keys save the same bag, and
// that changed values come through saving and loading.
TEST_F(Calendar, PropertiesSurviveSavingAndANewControlEqualsAnEmptyBag)
{
    // A new control (placed at run time: InitProperties) saves what a control
    // restored from a bag without any of its keys saves.
    auto* placed = dynamic_cast<USCalendar*>(form->ControlsAdd(QString::fromLatin1(USCalendar::ClassName), QStringLiteral("Calendar2")));
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->Width(), 2880);
    EXPECT_EQ(placed->Height(), 2320);
    PropertyBag fresh;
    placed->WriteProperties(fresh);
    PropertyBag emptyBag;
    // One foreign key makes the bag non-empty, so the calendar is restored from it rather than set
    // up as new.
    emptyBag.WriteProperty(QStringLiteral("Unknown"), int32_t(1)); // restored, every key missing
    {
        auto other = load(emptyBag);
        PropertyBag fromEmpty;
        other->control(QStringLiteral("Calendar1"))->WriteProperties(fromEmpty);
        // The key lists are compared first, as a key present on one side only would escape the
        // loop over the other.
        EXPECT_EQ(fromEmpty.keys(), fresh.keys());
        for (const QString& key : fresh.keys())
            EXPECT_EQ(fromEmpty.value(key), fresh.value(key)) << key.toStdString();
    }
    // Theme and BorderColor are left out for a new control, so reading a bag without them has to
    // give the same defaults.
    EXPECT_FALSE(fresh.contains(QStringLiteral("Theme")));
    EXPECT_FALSE(fresh.contains(QStringLiteral("BorderColor")));
    EXPECT_TRUE(fresh.contains(QStringLiteral("ShowWeekNumbers")));

    cal->setTheme(5);
    cal->setBackgroundColor(0xF0F0F0);
    cal->setDayColumnColor(0x101010);
    cal->setForegroundColor(0x202020);
    cal->setHeaderForeColor(0x303030);
    cal->setLastNextMonthDayColor(0x404040);
    cal->setLineColor(0x505050);
    cal->setSelectedBackColor(0x606060);
    cal->setSelectedForeColor(0x707070);
    cal->setTodayColor(0x808081);
    cal->setWeekNumberColor(0x909090);
    cal->setEnabled(false);
    auto font = plat::forms::StdFont::create(QStringLiteral("Tahoma"), 10);
    cal->setFontColumns(font);
    cal->setFontDays(font);
    cal->setFontHeader(font);
    cal->setFontToday(font);
    cal->setShowLastMonthButton(false);
    cal->setShowNextMonthButton(false);
    cal->setShowLastMonthDays(false);
    cal->setShowNextMonthDays(false);
    cal->setShowShortDays(true);
    cal->setShowTodayLabel(false);
    cal->setShowWeekNumbers(true);
    cal->setBorderStyle(0);
    // The border and gradient colours follow the Show setters, because those can apply the theme
    // again and replace them.
    cal->setBorderColor(0xA0A0A0);
    cal->setGradientColor1(0xB0B0B0);
    cal->setGradientColor2(0xC0C0C1);
    cal->setWeekStartsWith(4);
    cal->setShowSelected(false);
    PropertyBag bag;
    cal->WriteProperties(bag);
    auto copyForm = load(bag);
    auto* copy = copyForm->control<USCalendar>(QStringLiteral("Calendar1"));
    ASSERT_TRUE(copy);
    PropertyBag again;
    copy->WriteProperties(again);
    EXPECT_EQ(again.keys(), bag.keys());
    for (const QString& key : bag.keys()) {
        // Font entries are not compared by value; the font's name is checked through the property
        // below.
        if (!key.startsWith(QLatin1String("Font"))) {
            EXPECT_EQ(again.value(key), bag.value(key)) << key.toStdString();
        }
    }
    EXPECT_EQ(copy->FontDays()->Name(), font->Name());
    // The size comes from the restored flags: week numbers on gives 3250, the today line off gives
    // 2100.
    EXPECT_EQ(copy->Width(), 3250);
    EXPECT_EQ(copy->Height(), 2100);
    EXPECT_FALSE(copy->control(QStringLiteral("btnBack"))->Visible());
    EXPECT_FALSE(copy->control(QStringLiteral("shpSelected"))->Visible());
    EXPECT_TRUE(copy->control(QStringLiteral("lblWeeks"), 3)->Visible());
    EXPECT_EQ(copy->GradientColor1(), 0xB0B0B0u) << "loading does not apply the theme";
    EXPECT_FALSE(copy->Enabled());
}

// Checks that both themes can be drawn and saved, without comparing any pixels. Theme 3 is taken
// with week numbers, so the pictures cover the narrow and the wide layout.
TEST_F(Calendar, ScreenshotsInThemesTwoAndThree)
{
    cal->setCurrentDate(serial(2024, 3, 20));
    QTemporaryDir dir;
    for (int theme : {2, 3}) {
        cal->setTheme(theme);
        cal->setShowWeekNumbers(theme == 3);
        plat::DoEvents();
        const QString name = QStringLiteral("calendar-theme%1.png").arg(theme);
        const QString png = dir.filePath(name);
        ASSERT_TRUE(display->saveWindowPng(form->hWnd(), png));
        if (qEnvironmentVariableIsSet("VIDLARK_KEEP_SCREENSHOTS")) {
            const QString kept = qEnvironmentVariable("VIDLARK_KEEP_SCREENSHOTS") + QLatin1Char('/') + name;
            // QFile::copy does not overwrite, so a picture kept from an earlier run has to go
            // first.
            QFile::remove(kept);
            QFile::copy(png, kept);
        }
    }
}
