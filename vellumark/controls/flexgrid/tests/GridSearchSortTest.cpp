// Search, filter and sort: the match modes as a table, narrowing filters,
// the sort keys of each data type, second-key runs, the three-click cycle,
// the current row kept, and the host-compared sort.

#include <pthread.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <numeric>

#include <QFile>

#include "platform/runtime/FastPaths.h"
#include "platform/runtime/Sanitizers.h"
#include "vellumark/controls/flexgrid/tests/GridFixture.h"

using namespace vellumark;
using gridtest::GridTest;

TEST_F(GridTest, FindItemModesAsATable)
{
    EXPECT_EQ(grid->FindItem(QStringLiteral("a")), -1); // no rows
    build({0, 0}, {"a", "n", "z", "lz", "mb", "na", "abc", "xabc", "ABC", QString::fromUtf8("Ação\tÄ")});
    struct Case {
        QString text;
        int32_t mode;
        bool matchCase;
        int32_t start;
        int32_t want;
    };
    const Case cases[] = {
        {"m", GRID_SEARCH_MODE::SearchGreaterEqual, false, 0, 1},
        {"ma", GRID_SEARCH_MODE::SearchNavigate, false, 0, 4},
        {"ma", GRID_SEARCH_MODE::SearchNavigate, false, 5, -1}, // from "na": n != m
        {"b", GRID_SEARCH_MODE::SearchLike, false, 0, 4},       // "MB"
        {"ab", GRID_SEARCH_MODE::SearchBeginsWith, false, 0, 6},
        {"bc", GRID_SEARCH_MODE::SearchEndsWith, false, 0, 6},
        {"ab", GRID_SEARCH_MODE::SearchBeginsWith, false, 7, 8}, // "xabc" does not begin so
        {"abc", GRID_SEARCH_MODE::SearchEqual, false, 0, 6},
        {"abc", GRID_SEARCH_MODE::SearchEqual, true, 7, -1},
        {"ABC", GRID_SEARCH_MODE::SearchEqual, true, 0, 8},
        {"abc", GRID_SEARCH_MODE::SearchEqual, false, -5, 6},
        {"abc", GRID_SEARCH_MODE::SearchEqual, false, 99, 6},
        {"a", 3, false, 0, -1},
        {"", GRID_SEARCH_MODE::SearchEqual, false, 0, -1},
        {QString::fromUtf8("AÇÃO"), GRID_SEARCH_MODE::SearchEqual, false, 0, 9},
        // Whole code units only: U+0100 and U+0001 hold the bytes 00 01 00 00.
        {QString(QChar(0x0001)), GRID_SEARCH_MODE::SearchLike, true, 0, -1},
    };
    grid->setCellText(3, 0, QString(QChar(0x0100)) + QChar(0x0000));
    for (const Case& c : cases)
        EXPECT_EQ(grid->FindItem(c.text, 0, c.mode, c.matchCase, c.start), c.want) << c.text.toStdString() << " mode " << c.mode;

    grid->setRowVisible(6, false);
    EXPECT_EQ(grid->FindItem(QStringLiteral("abc"), 0), 6); // hidden rows are searched
    grid->setSearchColumn(1);
    EXPECT_EQ(grid->FindItem(QString::fromUtf8("ä"), -1), 9);
    EXPECT_EQ(grid->FindItem(QStringLiteral("abc"), -2), -1);
    EXPECT_EQ(grid->FindItem(QStringLiteral("abc"), 7), -1);
}

TEST_F(GridTest, FilterOnNarrowsAndFilterOffShowsRanges)
{
    build({0}, {"apple", "avocado", "banana", "apricot", ""});
    grid->setRedraw(true);
    const int64_t painted = grid->PaintCount();
    grid->FilterOn(QStringLiteral("x"), 0, GRID_SEARCH_MODE::SearchEqual, false, -1);
    grid->FilterOn(QStringLiteral("x"), 0, GRID_SEARCH_MODE::SearchEqual, false, 9);
    EXPECT_EQ(grid->PaintCount(), painted); // nothing at all

    grid->RowColSet(2, -1);
    grid->FilterOn(QStringLiteral("a"), 0, GRID_SEARCH_MODE::SearchBeginsWith);
    grid->FilterOn(QStringLiteral("p"), 0, GRID_SEARCH_MODE::SearchLike);
    auto shown = [&] {
        QStringList out;
        for (int32_t r = 0; r < grid->ListCount(); ++r)
            if (grid->RowVisible(r))
                out << grid->CellText(r, 0);
        return out;
    };
    EXPECT_EQ(shown(), (QStringList{"apple", "apricot"}));
    EXPECT_EQ(grid->Row(), -1); // the current row was hidden
    grid->FilterOff(-3);
    EXPECT_EQ(shown().size(), 5);

    struct Case {
        int32_t mode;
        int32_t shown;
    };
    for (const Case c : {Case{GRID_SEARCH_MODE::SearchEqual, 1}, Case{GRID_SEARCH_MODE::SearchGreaterEqual, 5},
                         Case{GRID_SEARCH_MODE::SearchBeginsWith, 5}, Case{GRID_SEARCH_MODE::SearchEndsWith, 5},
                         Case{GRID_SEARCH_MODE::SearchNavigate, 0}, Case{3, 0}}) {
        grid->FilterOff();
        grid->FilterOn(QString(), 0, c.mode);
        EXPECT_EQ(shown().size(), c.shown) << "mode " << c.mode;
    }
    grid->FilterOn(QString(), 0, 3, false, 0);
    grid->FilterOff(99); // only the last row
    EXPECT_EQ(shown(), (QStringList{""}));
    grid->FilterOff();
    grid->FilterOn(QStringLiteral("zzz"), 0, GRID_SEARCH_MODE::SearchEqual, false, 2);
    EXPECT_EQ(shown(), (QStringList{"apple", "avocado"}));
}

TEST_F(GridTest, SortsByTheKeyOfEachDataType)
{
    struct Case {
        int16_t type;
        QStringList texts;
        int32_t sortType;
        QStringList want; // "|" marks texts that may come in either order
    };
    const Case cases[] = {
        {0, {"10", "9", "x"}, GRID_SORT_TYPE::SortAscending, {"10", "9", "x"}},
        {1, {"10", "9", "x"}, GRID_SORT_TYPE::SortAscending, {"x", "9", "10"}},
        {1, {"10", "9", "x"}, GRID_SORT_TYPE::SortDescending, {"10", "9", "x"}},
        {2, {"", "05/01/2024", "31/12/2023", "12:30"}, GRID_SORT_TYPE::SortAscending, {"12:30", "31/12/2023", "05/01/2024", ""}},
        {2, {"31/12/2023", "", "05/01/2024"}, GRID_SORT_TYPE::SortDescending, {"", "05/01/2024", "31/12/2023"}},
        {3, {"0", "1", "0", "True"}, GRID_SORT_TYPE::SortAscending, {"1|True", "1|True", "0", "0"}},
        {4, {"9%", "100%", "10%"}, GRID_SORT_TYPE::SortAscending, {"10%", "100%", "9%"}},
    };
    for (const Case& c : cases) {
        grid->ClearAll();
        build({c.type});
        for (const QString& t : c.texts)
            grid->AddItem(t);
        grid->Sort(0, c.sortType);
        const QStringList got = column(0);
        for (qsizetype i = 0; i < c.want.size(); ++i)
            EXPECT_TRUE(c.want[i].split(QLatin1Char('|')).contains(got[i])) << "type " << c.type << ": " << got.join(QLatin1Char(',')).toStdString();
    }
    // Text keys compare upper-cased: the A's before the B's, each pair in any order.
    grid->ClearAll();
    build({0}, {"b", "A", "a", "B"});
    grid->Sort(0, GRID_SORT_TYPE::SortAscending);
    const QStringList got = column(0);
    EXPECT_EQ(got[0].toUpper() + got[1].toUpper() + got[2].toUpper() + got[3].toUpper(), QStringLiteral("AABB"));
}

// A large date column sorts as a stable sort of the rows on screen by
// DateSortKey, both ways, from an order that is not the order of addition:
// plain dates, dates with times, ties, empty cells and non-dates, in a time
// zone without transitions and in one whose midnight of 4 November 2018 did
// not exist (that day's plain date ties with its 01:00 there).
TEST_F(GridTest, LargeDateSortIsAStableSortByTheDateKey)
{
    const QStringList texts = {
        "05/03/2024", "5/3/24", "2024-03-05", "05/03/2024 00:00", "05/03/2024 10:30", "31/02/2024", "29/02/2024",
        "29/02/1900", "1/1/49", "1/1/50", "30/12/1899", "29/12/1899", "12:30", "", "x", "04/11/2018",
        "04/11/2018 01:00", "04/11/2018 00:30", "03/11/2018 23:59", "31/12/9999", "1/1/12345", "13/13/2020",
    };
    build({0, 0, GRID_DATA_TYPE::TypeDate});
    constexpr int kRows = 5000; // enough to be read in the order of storage
    for (int i = 0; i < kRows; ++i)
        grid->AddItem(QStringLiteral("%1\t%2\t%3").arg((i * 7919) % kRows, 5, 10, QLatin1Char('0')).arg(i).arg(texts[(i * 31 + i / 7) % texts.size()]));
    const QByteArray previousZone = qgetenv("TZ");
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    for (const char* zone : {"UTC", "America/Sao_Paulo"}) {
        if (!QFile::exists(QStringLiteral("/usr/share/zoneinfo/") + QLatin1String(zone)))
            continue;
        qputenv("TZ", zone);
        tzset();
        for (const int32_t sortType : {GRID_SORT_TYPE::SortAscending, GRID_SORT_TYPE::SortDescending}) {
            grid->Sort(0, GRID_SORT_TYPE::SortAscending);
            const QStringList dates = column(2), ids = column(1);
            std::vector<int> want(static_cast<size_t>(dates.size()));
            std::iota(want.begin(), want.end(), 0);
            std::vector<double> keys;
            for (const QString& t : dates)
                keys.push_back(USFlexGrid::DateSortKey(t));
            std::stable_sort(want.begin(), want.end(), [&](int a, int b) {
                return sortType == GRID_SORT_TYPE::SortAscending ? keys[size_t(a)] < keys[size_t(b)] : keys[size_t(b)] < keys[size_t(a)];
            });
            QStringList wantIds;
            for (const int w : want)
                wantIds << ids[w];
            grid->Sort(2, sortType);
            EXPECT_EQ(column(1), wantIds) << zone << " " << sortType;
        }
    }
    if (hadZone)
        qputenv("TZ", previousZone);
    else
        qunsetenv("TZ");
    tzset();
}

// The counted sort of number, date and check box keys, and a date column's
// plain texts read straight, give the rows the order the comparison sort of
// the plain keys gives (the scalar switch turns them off): one date, plain
// dates with many ties, dates among dates with times, non-dates and empty
// cells, dates over ten thousand years, numbers of both signs with -0 beside
// 0 and beyond the doubles, check boxes; both ways, just past the size the
// counted sort starts at and past the size read in the order of storage,
// from an order that is not the order of addition, and over the runs of a
// first sort column (shorter, read in display order), dates in two time
// zones.
TEST_F(GridTest, CountedKeySortsGiveTheComparisonSortsOrder)
{
    const QStringList mixed = {
        "05/03/2024", "5/3/24", "2024-03-05", "05/03/2024 00:00", "05/03/2024 10:30", "31/02/2024", "29/02/2024",
        "29/02/1900", "1/1/49", "30/12/1899", "29/12/1899", "12:30", "", "x", "04/11/2018", "04/11/2018 01:00",
        "04/11/2018 00:30", "31/12/9999", "1/1/12345", "13/13/2020", "-1/2/2020",
    };
    const QStringList numbers = {"-0", "0", "-12,5", "1.000,25", "0,001", "", "x", "True", QString(400, QLatin1Char('9')),
                                 QLatin1Char('-') + QString(400, QLatin1Char('9'))};
    struct Case {
        const char* name;
        int16_t type;
        std::function<QString(int)> text;
    };
    const Case cases[] = {
        {"one date", GRID_DATA_TYPE::TypeDate, [](int) { return QStringLiteral("05/03/2024"); }},
        {"tied dates", GRID_DATA_TYPE::TypeDate,
         [](int i) { return QDate(2000, 1, 1).addDays((i * 37) % 50).toString(QStringLiteral("dd/MM/yyyy")); }},
        {"mixed dates", GRID_DATA_TYPE::TypeDate, [&](int i) { return mixed[(i * 31 + i / 7) % mixed.size()]; }},
        {"ten thousand years", GRID_DATA_TYPE::TypeDate,
         [](int i) { return QStringLiteral("%1/%2/%3").arg(1 + i % 28).arg(1 + i % 12).arg(1 + (i * 7919) % 9999, 4, 10, QLatin1Char('0')); }},
        {"numbers", GRID_DATA_TYPE::TypeNumeric,
         [&](int i) { return i % 4 == 0 ? numbers[(i / 4) % numbers.size()] : QString::number((i * 7919) % 2001 - 1000); }},
        {"check boxes", GRID_DATA_TYPE::TypeBoolean, [](int i) { return i % 3 == 0 ? QStringLiteral("1") : QStringLiteral("0"); }},
    };
    const bool wasFast = plat::fastPaths();
    const QByteArray previousZone = qgetenv("TZ");
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    bool firstZone = true;
    for (const char* zone : {"UTC", "America/Sao_Paulo"}) {
        if (!QFile::exists(QStringLiteral("/usr/share/zoneinfo/") + QLatin1String(zone)))
            continue;
        qputenv("TZ", zone);
        tzset();
        for (const Case& c : cases) {
            if (!firstZone && c.type != GRID_DATA_TYPE::TypeDate)
                continue; // only dates depend on the zone
            for (const int rows : {257, 4099}) {
                grid->ClearAll();
                build({0, 0, c.type});
                for (int i = 0; i < rows; ++i)
                    grid->AddItem(QStringLiteral("g%1\t%2\t%3").arg(i % 3).arg((i * 7919) % rows, 5, 10, QLatin1Char('0')).arg(c.text(i)));
                for (const bool runs : {false, true}) {
                    for (const int32_t sortType : {GRID_SORT_TYPE::SortAscending, GRID_SORT_TYPE::SortDescending}) {
                        // Rows are told apart by the second column; sorted by it
                        // first, the display order is not the order of storage.
                        auto order = [&](bool fast) {
                            plat::setFastPaths(fast);
                            grid->Sort(1, GRID_SORT_TYPE::SortAscending);
                            if (runs)
                                grid->Sort(0, GRID_SORT_TYPE::SortAscending, 2, sortType == GRID_SORT_TYPE::SortAscending ? 2 : 1);
                            else
                                grid->Sort(2, sortType);
                            return column(1);
                        };
                        const QStringList plain = order(false);
                        EXPECT_EQ(order(true), plain) << zone << " " << c.name << " " << rows << (runs ? " runs " : " ") << sortType;
                    }
                }
            }
        }
        firstZone = false;
    }
    plat::setFastPaths(wasFast);
    if (hadZone)
        qputenv("TZ", previousZone);
    else
        qunsetenv("TZ");
    tzset();
}

// A whole number or date sort keeps its keys for the next sort. After each
// change that can give a row another key, the next sort must read the cells
// again: the order is the one the plain sort, which keeps nothing, gives.
TEST_F(GridTest, KeptSortKeysFollowEveryChangeOfTheCells)
{
    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    const int rows = 300;
    const bool wasFast = plat::fastPaths();
    const QLocale wasLocale = QLocale();
    for (const int16_t type : {GRID_DATA_TYPE::TypeDate, GRID_DATA_TYPE::TypeNumeric}) {
        auto text = [type](int i) {
            return type == GRID_DATA_TYPE::TypeDate ? QDate(2001, 1, 1).addDays((i * 7919) % 400).toString(QStringLiteral("dd/MM/yyyy"))
                                                    : QStringLiteral("%1,5").arg((i * 7919) % 1000 - 500);
        };
        const Change changes[] = {
            {"nothing", [] {}},
            {"a cell's text", [&] { grid->setCellText(7, 2, type == GRID_DATA_TYPE::TypeDate ? QStringLiteral("01/01/1990") : QStringLiteral("-99999")); }},
            {"a text in another column", [&] { grid->setCellText(7, 1, QStringLiteral("zz")); }},
            {"texts read and written back", [&] {
                 for (int r = 0; r < rows; r += 3)
                     grid->setCellText(r, 2, grid->CellText(r, 2));
             }},
            {"a text that is no key", [&] { grid->setCellText(9, 2, QStringLiteral("?")); }},
            {"a text written under another locale", [&] {
                 QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
                 grid->setCellText(11, 2, type == GRID_DATA_TYPE::TypeDate ? QStringLiteral("12/03/2001") : QStringLiteral("1,5"));
                 QLocale::setDefault(wasLocale);
             }},
            {"a cell's value", [&] { grid->setCellValue(13, 2, -7.25); }},
            {"a row added", [&] { grid->AddItem(QStringLiteral("n\tz\t") + text(3)); }},
            {"a row inserted", [&] { grid->AddItem(QStringLiteral("n\tz\t") + text(5), 4); }},
            {"a row removed", [&] { grid->RemoveRow(0); }},
            {"rows removed", [&] { grid->RemoveRows({1, 2, 250}); }},
            {"a column added", [&] { grid->AddColumn(); }},
            {"the type", [&] { grid->setColType(2, type == GRID_DATA_TYPE::TypeDate ? GRID_DATA_TYPE::TypeNumeric : GRID_DATA_TYPE::TypeDate); }},
            {"the locale", [] { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }},
            {"all cleared and filled again", [&] {
                 grid->Clear();
                 for (int i = 0; i < rows; ++i)
                     grid->AddItem(QStringLiteral("g\t%1\t%2").arg(i, 5, 10, QLatin1Char('0')).arg(text(i + 11)));
             }},
        };
        for (const Change& change : changes) {
            QLocale::setDefault(wasLocale);
            grid->ClearAll();
            build({0, 0, type});
            for (int i = 0; i < rows; ++i)
                grid->AddItem(QStringLiteral("g\t%1\t%2").arg(i, 5, 10, QLatin1Char('0')).arg(text(i)));
            plat::setFastPaths(true);
            grid->Sort(2, GRID_SORT_TYPE::SortAscending);
            change.apply();
            auto order = [&](bool fast) {
                plat::setFastPaths(fast);
                grid->Sort(2, GRID_SORT_TYPE::SortDescending);
                return column(1);
            };
            const QStringList kept = order(true);
            EXPECT_EQ(kept, order(false)) << type << " after " << change.name;
        }
    }
    plat::setFastPaths(wasFast);
    QLocale::setDefault(wasLocale);
}

TEST_F(GridTest, SortCyclesKeepsTheCurrentRowAndSortsSecondKeyRuns)
{
    build({0, 1}, {"B\t2", "A\t9", "B\t1", "C\t5", "B\t3", "c\t4", "C\t7"});
    int complete = 0;
    QStringList order;
    grid->SortComplete.connect([&] {
        ++complete;
        order << QStringLiteral("SortComplete");
    });
    grid->SelectionChanged.connect([&] { order << QStringLiteral("SelectionChanged"); });
    grid->RowColSet(1, -1); // "A 9"
    grid->setRowSelected(4, true);
    order.clear();

    grid->Sort(0); // never sorted: ascending
    EXPECT_EQ(grid->ColumnArray()[0].sortState, 2);
    EXPECT_EQ(grid->CellText(grid->Row(), 1), QStringLiteral("9"));
    EXPECT_EQ(grid->Row(), 0);
    EXPECT_FALSE(grid->RowSelected(4)); // the row moved: the others lost their selection
    EXPECT_EQ(order, (QStringList{"SelectionChanged", "SortComplete"}));
    grid->Sort(0);
    EXPECT_EQ(grid->ColumnArray()[0].sortState, 1);
    EXPECT_EQ(column(0).first().toUpper(), QStringLiteral("C"));
    grid->Sort(0); // third click: the order of addition, no sort columns
    EXPECT_EQ(column(0), (QStringList{"B", "A", "B", "C", "B", "c", "C"}));
    EXPECT_EQ(grid->SortColumn1(), -1);
    EXPECT_EQ(complete, 3);

    // Second key over runs of exactly equal first texts ("c" and "C" differ).
    grid->Sort(0, GRID_SORT_TYPE::SortAscending, 1, 2); // raw state 2: ascending
    QStringList pairs;
    for (int32_t r = 0; r < grid->ListCount(); ++r)
        pairs << grid->CellText(r, 0) + grid->CellText(r, 1);
    EXPECT_EQ(pairs.mid(0, 4), (QStringList{"A9", "B1", "B2", "B3"}));
    EXPECT_EQ(pairs.mid(4).join(QLatin1Char(',')).count(QLatin1Char('C')), 2);
    grid->Sort(0, GRID_SORT_TYPE::SortAscending, 1, GRID_SORT_TYPE::SortAscending); // raw 1: descending
    pairs.clear();
    for (int32_t r = 0; r < 4; ++r)
        pairs << grid->CellText(r, 0) + grid->CellText(r, 1);
    EXPECT_EQ(pairs, (QStringList{"A9", "B3", "B2", "B1"}));

    // The same column twice drops the second; a column that names none sorts nothing.
    grid->Sort(1, GRID_SORT_TYPE::SortAscending, 1);
    EXPECT_EQ(grid->SortColumn2(), -1);
    const QStringList before = column(0);
    complete = 0;
    grid->Sort(7);
    EXPECT_EQ(column(0), before);
    EXPECT_EQ(complete, 0);

    grid->Clear();
    grid->Sort(0);
    EXPECT_EQ(complete, 0); // no rows: nothing, no event
}

TEST_F(GridTest, WithoutACurrentRowTheFirstAddedBecomesCurrent)
{
    build({0}, {"b", "c", "a"});
    grid->Sort(0, GRID_SORT_TYPE::SortAscending);
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->CellText(grid->Row(), 0), QStringLiteral("b"));
}

namespace {

struct CustomRun {
    USFlexGrid* grid;
    int64_t comparisons = 0;
};

void* sortAlike(void* arg)
{
    auto* run = static_cast<CustomRun*>(arg);
    run->grid->Sort(0, GRID_SORT_TYPE::SortAscending);
    return nullptr;
}

} // namespace

TEST_F(GridTest, CustomSortGetsCopiesAndRunsOnASmallStack)
{
    build({GRID_DATA_TYPE::TypeCustom}, {"3", "1", "2"});
    grid->CustomSort.connect([&](bool& ascending, int32_t& col, QString& v1, QString& v2, bool& swap) {
        swap = ascending ? v1 > v2 : v1 < v2;
        v1 = QStringLiteral("changed"); // copies: the cells keep their texts
        col = 99;
        grid->AddItem(QStringLiteral("inside")); // does nothing during the sort
        grid->RemoveRow(0);
        grid->Sort(0);
    });
    grid->Sort(0, GRID_SORT_TYPE::SortDescending); // state 1: the host is told Ascending
    EXPECT_EQ(column(0), (QStringList{"3", "2", "1"}));

    // 5,000 rows answered alike on a stack of 64 KiB, some 13 bytes a row
    // (more stack a row under the sanitizers, whose frames are larger and
    // calls slower): the partition recursion stays shallow. Each pair is
    // compared once, so the rows cost their square in time; a recursion as
    // deep as the rows overflows either stack.
#if PLAT_ADDRESS_SANITIZER
    const int rows = 1500;
    const size_t stack = 128 * 1024;
#else
    const int rows = 5000;
    const size_t stack = 64 * 1024;
#endif
    grid->ClearAll();
    build({GRID_DATA_TYPE::TypeCustom});
    grid->setRedraw(false);
    for (int i = 0; i < rows; ++i)
        grid->AddItem(QStringLiteral("same"));
    CustomRun run{grid};
    grid->CustomSort.disconnectAll();
    grid->CustomSort.connect([&run](bool&, int32_t&, QString&, QString&, bool&) { ++run.comparisons; });
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, stack), 0);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attr, sortAlike, &run), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    EXPECT_EQ(run.comparisons, int64_t(rows) * (rows - 1) / 2);
    EXPECT_EQ(grid->ListCount(), rows);
}
