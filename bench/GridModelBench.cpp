// The grid's data model over 100,000 rows of 10 columns (a text, a number
// and a date column among them): filling it, sorting by text, number and
// date, a fixed-string filter and a search; beside a plain std::vector of
// rows (std::stable_sort on keys parsed once, beforehand; linear scans) and
// Qt's QSortFilterProxyModel over a QStandardItemModel holding the same
// values typed (QString, double, QDate).
// Each pair checks once, outside the timing, that the sides agree: the same
// rows in the same order after a sort from the same order, as many rows
// through the filter, and the same row found.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>

#include <QDate>
#include <QGuiApplication>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

#include "bench/PairCheck.h"
#include "platform/display/Display.h"
#include "platform/forms/Form.h"
#include "testing/GuiApp.h"
#include "vellumark/controls/flexgrid/USFlexGrid.h"

namespace {

constexpr int kRows = 100000;
constexpr int kCols = 10;
// The other columns, 3 to 9, hold words like column 0. These numbers serve both as cell indexes in
// Data::rows and as the sort benchmarks' arguments.
constexpr int kText = 0, kNumber = 1, kDate = 2;

// Qt runs without a screen, whichever benchmark makes its application first.
[[maybe_unused]] const bool g_offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");

// The one set of values behind every contender. The three vectors run parallel: entry r of numbers
// and dates is the typed form of cells kNumber and kDate in rows[r], so all of them must grow
// together.
struct Data {
    std::vector<QStringList> rows; // texts as the grid holds them
    std::vector<double> numbers;
    std::vector<QDate> dates;
    QString needle; // the text of a row near the end

    Data()
    {
        // The fixed seed gives the same rows on every run, which keeps timings comparable. Adding,
        // removing or reordering a draw changes all the data after it.
        std::mt19937 rng(7);
        static const char* syllables[] = {"ba", "ke", "li", "mo", "nu", "ra", "se", "ti", "vo", "za"};
        auto word = [&] {
            // The bound is drawn again on each check of the loop, so a word has 3 to 6 syllables,
            // 6 to 12 letters, with the short ones more frequent. Only lower-case ASCII letters
            // occur, so comparing with or without regard to case gives the same result.
            QString w;
            for (int i = 0; i < 3 + static_cast<int>(rng() % 4); ++i)
                w += QString::fromLatin1(syllables[rng() % 10]);
            return w;
        };
        // Named outright, so the texts do not depend on the default locale at the time of the
        // first use of data().
        const QLocale pt(QLocale::Portuguese, QLocale::Brazil);
        for (int r = 0; r < kRows; ++r) {
            QStringList row;
            // Two decimals at most, 0.00 to 9999.99, so the text written with two decimals loses
            // nothing. A draw of 123456 gives 1234.56, shown as "1.234,56" and kept as "1234,56"
            // once the grouping point is removed.
            const double n = static_cast<double>(rng() % 1000000) / 100;
            // Days 0 to 8999 after 1 January 2000, the last being 21 August 2024. With 100,000
            // rows over 9,000 dates many rows must share a date, so the date sorts agree only if
            // every side treats ties alike.
            const QDate d = QDate(2000, 1, 1).addDays(static_cast<qint64>(rng() % 9000));
            numbers.push_back(n);
            dates.push_back(d);
            for (int c = 0; c < kCols; ++c) {
                if (c == kNumber)
                    row << pt.toString(n, 'f', 2).remove(QLatin1Char('.'));
                else if (c == kDate)
                    row << d.toString(QStringLiteral("dd/MM/yyyy"));
                else
                    row << word();
            }
            rows.push_back(row);
        }
        // Row 99,993. Words can repeat, so the same text may also stand in an earlier row; the
        // searches are therefore compared on the first row that matches.
        needle = rows[kRows - 7][kText];
    }
};

// Built on the first call and constant from then on. Benchmarks that need it in their timed loop
// have already called it in their agreement check, so generating the rows is not timed.
const Data& data()
{
    static const Data d;
    return d;
}

// A form holding one grid. The form is owned here, and the grid pointer is obtained from it, so it
// is good only as long as the form lives.
struct GridScene {
    std::unique_ptr<plat::forms::Form> form;
    vellumark::USFlexGrid* grid = nullptr;

    GridScene()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        testing_support::guiApplication();
        // The same locale in which Data writes its numbers, with a decimal comma. This changes the
        // default for the whole process, not just for the grid.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        plat::installDisplay(plat::DisplayKind::Headless);
        plat::forms::FormDefinition d;
        d.name = QStringLiteral("FrmBench");
        plat::forms::ControlDefinition c;
        c.className = QString::fromLatin1(vellumark::USFlexGrid::ClassName);
        c.name = QStringLiteral("Grid");
        c.width = 6000;
        c.height = 4000;
        d.controls.push_back(c);
        form = std::make_unique<plat::forms::Form>(d);
        form->Load();
        grid = form->control<vellumark::USFlexGrid>(QStringLiteral("Grid"));
        // The last argument sets the number column (1) and the date column (2) apart from the text
        // columns (0). Columns are added only here, so fill() relies on them outliving Clear().
        for (int col = 0; col < kCols; ++col)
            grid->AddColumn(QStringLiteral("C%1").arg(col), 1000, 4, col == kNumber ? 1 : col == kDate ? 2 : 0);
    }
    // Replaces all rows by those of Data, in Data's order. It can be called again and again, which
    // is what the fill benchmark times, clearing and joining included.
    void fill()
    {
        grid->Clear();
        // One tab-separated line per row. None of the generated texts contains a tab, so the cells
        // cannot slip into other columns.
        for (const QStringList& row : data().rows)
            grid->AddItem(row.join(QLatin1Char('\t')));
    }
};

// One grid shared by the fill, sort, filter and search benchmarks, made at the first call and
// never deleted. Whatever order a benchmark leaves it in is what the next one meets, so code that
// depends on the order sets it first, and each filter is switched off again.
GridScene& filledGrid()
{
    static GridScene* scene = [] {
        auto* s = new GridScene;
        s->fill();
        return s;
    }();
    return *scene;
}

// Qt's side: the model holds the values and the proxy sorts and filters on top without moving the
// model's rows. Filling and searching use the model directly, sorting and filtering the proxy.
struct QtScene {
    QStandardItemModel model;
    QSortFilterProxyModel proxy;

    void fill()
    {
        // Deletes the earlier items and sets both counts to zero, so the column count is set again
        // before rows are appended.
        model.clear();
        model.setColumnCount(kCols);
        const Data& d = data();
        for (int r = 0; r < kRows; ++r) {
            QList<QStandardItem*> items;
            for (int c = 0; c < kCols; ++c) {
                // The model takes ownership of the item with appendRow and deletes it at the next
                // clear().
                auto* item = new QStandardItem;
                // Numbers and dates go in as double and QDate, so the proxy compares values and
                // not texts. As text, "02/01/2001" would come before "03/01/2000", though it is
                // the later date.
                if (c == kNumber)
                    item->setData(d.numbers[static_cast<size_t>(r)], Qt::DisplayRole);
                else if (c == kDate)
                    item->setData(d.dates[static_cast<size_t>(r)], Qt::DisplayRole);
                else
                    item->setData(d.rows[static_cast<size_t>(r)][c], Qt::DisplayRole);
                items << item;
            }
            model.appendRow(items);
        }
    }
    QtScene()
    {
        testing_support::guiApplication();
        // This first fill happens before the proxy is attached. In later fills the model's reset
        // and insertion signals also reach the proxy, and its handling of them is part of the
        // time.
        fill();
        proxy.setSourceModel(&model);
        proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
    }
};

// Shared and never deleted, like the grid's scene. Users put the proxy back to no sorting and an
// empty filter when they finish.
QtScene& qtScene()
{
    static QtScene* scene = new QtScene;
    return *scene;
}

// The rows' joined texts in the grid's shown order (all, or only those the
// filter left visible).
std::vector<QString> gridRows(const vellumark::USFlexGrid& grid, bool visibleOnly = false)
{
    std::vector<QString> rows;
    for (int32_t r = 0; r < grid.Rows(); ++r) {
        if (visibleOnly && !grid.RowVisible(r))
            continue;
        QStringList cells;
        for (int c = 0; c < kCols; ++c)
            cells << grid.CellText(r, c);
        rows.push_back(cells.join(QLatin1Char('\t')));
    }
    return rows;
}

// Takes row numbers of Data in the order wanted and gives texts in the same form as gridRows, so
// the two results compare directly: {2, 0} gives the text of row 2, then that of row 0.
std::vector<QString> dataRows(const std::vector<int32_t>& order)
{
    std::vector<QString> rows;
    for (const int32_t i : order)
        rows.push_back(data().rows[size_t(i)].join(QLatin1Char('\t')));
    return rows;
}

// ------------------------------------------------------------ fill

bool fillsAgree(benchmark::State& state)
{
    // The function passed in returns an empty string for agreement and otherwise the reason for
    // the difference; the other checks follow the same convention.
    return bench::requireAgreement(state, "GridFill", [] {
        GridScene& s = filledGrid();
        // Refilled because a benchmark run earlier may have left the shared grid sorted, while the
        // comparison expects rows 0, 1, 2 and so on.
        s.fill();
        std::vector<int32_t> order(kRows);
        std::iota(order.begin(), order.end(), 0);
        if (gridRows(*s.grid) != dataRows(order))
            return std::string("the grid's rows differ");
        QtScene& q = qtScene();
        // Only the number of rows is compared for the model; the grid is compared cell by cell
        // above.
        return q.model.rowCount() == kRows ? std::string() : std::string("the model's row count differs");
    });
}

void GridFill_Ours(benchmark::State& state)
{
    if (!fillsAgree(state))
        return;
    // The grid is already full here, so the first timed pass clears 100,000 rows just as the later
    // ones do.
    GridScene& s = filledGrid();
    for (auto _ : state)
        s.fill();
    state.SetItemsProcessed(state.iterations() * kRows);
}

void GridFill_Vector(benchmark::State& state)
{
    if (!fillsAgree(state))
        return;
    // The joined lines are made before the timing; the loop times splitting them and storing the
    // cells.
    std::vector<QStringList> joined;
    for (const QStringList& row : data().rows)
        joined.push_back({row.join(QLatin1Char('\t'))});
    for (auto _ : state) {
        // Declared inside the loop, so freeing the rows counts in each iteration, as clearing does
        // for the other two.
        std::vector<std::vector<QString>> rows;
        rows.reserve(kRows);
        for (const QStringList& j : joined) {
            const QStringList parts = j[0].split(QLatin1Char('\t'));
            rows.emplace_back(parts.begin(), parts.end());
        }
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void GridFill_QStandardItemModel(benchmark::State& state)
{
    if (!fillsAgree(state))
        return;
    QtScene& s = qtScene();
    for (auto _ : state)
        s.fill();
    state.SetItemsProcessed(state.iterations() * kRows);
}

// ------------------------------------------------------------ sort

// The vector's keys of a column, parsed beforehand: the texts in capitals,
// the numbers, the dates as day numbers.
struct SortKeys {
    // Both vectors are indexed by Data's row number, the same numbers that the order vector holds.
    // Numbers need no copy, since vectorSort reads them from data().
    std::vector<QString> texts;
    std::vector<qint64> days;
    explicit SortKeys(int col)
    {
        for (const QStringList& row : data().rows)
            texts.push_back(row[col].toUpper());
        // Filled whichever column is asked for, so days is complete even for a text or number
        // sort.
        for (const QDate& date : data().dates)
            days.push_back(date.toJulianDay());
    }
};

// Rearranges row numbers and leaves the rows themselves in place. Descending swaps the operands
// and does not reverse the result, so ties keep their order both ways: for keys 5, 3, 5 and order
// 0, 1, 2, ascending gives 1, 0, 2 and descending 0, 2, 1, where reversing would give 2, 0, 1.
void vectorSort(std::vector<int32_t>& order, const SortKeys& k, int col, bool up)
{
    auto sortBy = [&](const auto& keys) {
        if (up)
            std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return keys[size_t(a)] < keys[size_t(b)]; });
        else
            std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return keys[size_t(b)] < keys[size_t(a)]; });
    };
    if (col == kNumber)
        sortBy(data().numbers);
    else if (col == kDate)
        sortBy(k.days);
    else
        sortBy(k.texts);
}

// From the rows' own order, one ascending sort on each side.
bool sortsAgree(benchmark::State& state, int col)
{
    // The column is part of the name, as in "GridSort/2", so each column has its own check. The
    // benchmarks after an edit share it with the plain ones.
    return bench::requireAgreement(state, "GridSort/" + std::to_string(col), [col] {
        GridScene& s = filledGrid();
        // Back to the rows' own order first: ties keep the order they had before the sort, so all
        // sides must start from the same one.
        s.grid->Sort(col, vellumark::GRID_SORT_TYPE::SortNormal);
        s.grid->Sort(col, vellumark::GRID_SORT_TYPE::SortAscending);
        const std::vector<QString> ours = gridRows(*s.grid);
        s.grid->Sort(col, vellumark::GRID_SORT_TYPE::SortNormal);
        std::vector<int32_t> order(kRows);
        std::iota(order.begin(), order.end(), 0);
        vectorSort(order, SortKeys(col), col, true);
        if (ours != dataRows(order))
            return std::string("the grid's order differs from the vector's");
        QtScene& q = qtScene();
        // Column -1 puts the proxy back in the model's order, for the same reason.
        q.proxy.sort(-1);
        q.proxy.sort(col, Qt::AscendingOrder);
        std::vector<int32_t> proxied;
        // Translates each shown row back to its row number in the model, which equals Data's.
        // Comparing numbers also catches ties in a different order.
        for (int r = 0; r < q.proxy.rowCount(); ++r)
            proxied.push_back(q.proxy.mapToSource(q.proxy.index(r, 0)).row());
        q.proxy.sort(-1);
        return proxied == order ? std::string() : std::string("the model's order differs from the vector's");
    });
}

// Each iteration sorts the other way round, so no contender meets its own
// sorted order. After an edit, each iteration first writes one cell its own
// text again, so that no key kept from the sort before may serve; the vector
// reads that row's key again.
void gridSortOurs(benchmark::State& state, bool afterEdit)
{
    const int col = static_cast<int>(state.range(0));
    if (!sortsAgree(state, col))
        return;
    GridScene& s = filledGrid();
    bool up = true;
    int row = 0;
    for (auto _ : state) {
        if (afterEdit) {
            s.grid->setCellText(row, col, s.grid->CellText(row, col));
            // 7919 and 100,000 have no common factor, so the walk touches every row before it
            // repeats one: 0, 7919 and so on up to 95,028, then 2,947. The vector's side takes the
            // same steps.
            row = (row + 7919) % kRows;
        }
        s.grid->Sort(col, up ? vellumark::GRID_SORT_TYPE::SortAscending : vellumark::GRID_SORT_TYPE::SortDescending);
        up = !up;
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void gridSortVector(benchmark::State& state, bool afterEdit)
{
    const int col = static_cast<int>(state.range(0));
    if (!sortsAgree(state, col))
        return;
    // Parsing the keys stays outside the timing. The order is also made once and carried over, so
    // each pass starts from the result of the opposite sort.
    SortKeys keys(col);
    std::vector<int32_t> order(kRows);
    std::iota(order.begin(), order.end(), 0);
    bool up = true;
    size_t row = 0;
    for (auto _ : state) {
        if (afterEdit) {
            // Only the day key is read again, the one vectorSort uses for kDate. The benchmarks
            // after an edit are registered for that column alone; another column would need its
            // own key refreshed here.
            keys.days[row] = data().dates[row].toJulianDay();
            benchmark::DoNotOptimize(keys.days[row]);
            row = (row + 7919) % kRows;
        }
        vectorSort(order, keys, col, up);
        up = !up;
        benchmark::DoNotOptimize(order.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void GridSort_Ours(benchmark::State& state) { gridSortOurs(state, false); }
void GridSort_StdSort(benchmark::State& state) { gridSortVector(state, false); }
// The sort a user meets after changing a cell (dates only).
void GridSortAfterEdit_Ours(benchmark::State& state) { gridSortOurs(state, true); }
void GridSortAfterEdit_StdSort(benchmark::State& state) { gridSortVector(state, true); }

void GridSort_QSortFilterProxyModel(benchmark::State& state)
{
    const int col = static_cast<int>(state.range(0));
    if (!sortsAgree(state, col))
        return;
    QtScene& s = qtScene();
    bool up = true;
    for (auto _ : state) {
        s.proxy.sort(col, up ? Qt::AscendingOrder : Qt::DescendingOrder);
        up = !up;
    }
    // The proxy is shared and keeps its sorting until told otherwise, so it would go on sorting
    // during the later filter and fill benchmarks.
    s.proxy.sort(-1);
    state.SetItemsProcessed(state.iterations() * kRows);
}

// ------------------------------------------------------------ filter

// A fixed text inside the cell, case ignored; each iteration filters and
// shows every row again.
const QString kFilter = QStringLiteral("kemo");

// Used by the check only; the timed version is the loop in GridFilter_Vector.
int filteredByVector()
{
    int n = 0;
    for (const QStringList& row : data().rows)
        n += row[kText].contains(kFilter, Qt::CaseInsensitive);
    return n;
}

bool filtersAgree(benchmark::State& state)
{
    return bench::requireAgreement(state, "GridFilter", [] {
        GridScene& s = filledGrid();
        s.grid->FilterOn(kFilter, kText, vellumark::GRID_SEARCH_MODE::SearchLike);
        // Counts are compared, not the rows themselves, so it does not matter which order an
        // earlier sort left the grid in.
        const int ours = int(gridRows(*s.grid, true).size());
        s.grid->FilterOff();
        QtScene& q = qtScene();
        q.proxy.setFilterKeyColumn(kText);
        q.proxy.setFilterFixedString(kFilter);
        const int theirs = q.proxy.rowCount();
        // An empty fixed string matches every row, which ends the filter.
        q.proxy.setFilterFixedString(QString());
        const int vector = filteredByVector();
        // The message gives the grid's count, then the vector's, then the proxy's.
        if (ours != vector || theirs != vector)
            return std::to_string(ours) + " rows beside " + std::to_string(vector) + " and " + std::to_string(theirs);
        return std::string();
    });
}

void GridFilter_Ours(benchmark::State& state)
{
    if (!filtersAgree(state))
        return;
    GridScene& s = filledGrid();
    for (auto _ : state) {
        s.grid->FilterOn(kFilter, kText, vellumark::GRID_SEARCH_MODE::SearchLike);
        s.grid->FilterOff();
    }
    // Each row counts once per iteration, although an iteration both applies the filter and lifts
    // it.
    state.SetItemsProcessed(state.iterations() * kRows);
}

void GridFilter_Vector(benchmark::State& state)
{
    if (!filtersAgree(state))
        return;
    const Data& d = data();
    // One flag per row stands in for the grid's row visibility. The second pass over it is the
    // counterpart of FilterOff.
    std::vector<char> visible(kRows, 1);
    for (auto _ : state) {
        for (size_t r = 0; r < d.rows.size(); ++r)
            visible[r] = d.rows[r][kText].contains(kFilter, Qt::CaseInsensitive);
        std::fill(visible.begin(), visible.end(), 1);
        benchmark::DoNotOptimize(visible.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void GridFilter_QSortFilterProxyModel(benchmark::State& state)
{
    if (!filtersAgree(state))
        return;
    QtScene& s = qtScene();
    s.proxy.setFilterKeyColumn(kText);
    for (auto _ : state) {
        s.proxy.setFilterFixedString(kFilter);
        // Asking for the count makes the proxy work out its rows if it has not done so yet, so the
        // filtering cannot be put off past the timed loop.
        benchmark::DoNotOptimize(s.proxy.rowCount());
        s.proxy.setFilterFixedString(QString());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// ------------------------------------------------------------ search

int foundByVector()
{
    const Data& d = data();
    // Compares whole cells, not parts of them, and stops at the first match; -1 means that no row
    // has the text.
    for (size_t r = 0; r < d.rows.size(); ++r)
        if (d.rows[r][kText].compare(d.needle, Qt::CaseInsensitive) == 0)
            return static_cast<int>(r);
    return -1;
}

bool findsAgree(benchmark::State& state)
{
    return bench::requireAgreement(state, "GridFind", [] {
        GridScene& s = filledGrid();
        // FindItem's result is compared with a row number of Data, and the two mean the same row
        // only while the grid is in its original order.
        s.grid->Sort(kText, vellumark::GRID_SORT_TYPE::SortNormal);
        const int ours = s.grid->FindItem(data().needle, kText);
        const int vector = foundByVector();
        QtScene& q = qtScene();
        // Starts at row 0 and stops after one hit. MatchFixedString compares the whole text and
        // ignores case, like the vector's scan.
        const QModelIndexList found = q.model.match(q.model.index(0, kText), Qt::DisplayRole, data().needle, 1, Qt::MatchFixedString);
        const int theirs = found.isEmpty() ? -1 : found.first().row();
        // The test for a negative row keeps three failed searches, all -1, from passing as
        // agreement.
        if (vector < 0 || ours != vector || theirs != vector)
            return "row " + std::to_string(ours) + " beside " + std::to_string(vector) + " and " + std::to_string(theirs);
        return std::string();
    });
}

void GridFind_Ours(benchmark::State& state)
{
    if (!findsAgree(state))
        return;
    GridScene& s = filledGrid();
    // Repeated here because the check runs once, and a sort benchmark may have reordered the
    // shared grid since. In another order the match could sit much nearer the top, and the time
    // would change with it.
    s.grid->Sort(kText, vellumark::GRID_SORT_TYPE::SortNormal);
    for (auto _ : state)
        benchmark::DoNotOptimize(s.grid->FindItem(data().needle, kText));
    state.SetItemsProcessed(state.iterations() * kRows);
}

void GridFind_Vector(benchmark::State& state)
{
    if (!findsAgree(state))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(foundByVector());
    state.SetItemsProcessed(state.iterations() * kRows);
}

void GridFind_QStandardItemModel(benchmark::State& state)
{
    if (!findsAgree(state))
        return;
    QtScene& s = qtScene();
    // Can be kept for the whole loop because searching does not alter the model; a refill would
    // make the index invalid.
    const QModelIndex start = s.model.index(0, kText);
    for (auto _ : state)
        benchmark::DoNotOptimize(s.model.match(start, Qt::DisplayRole, data().needle, 1, Qt::MatchFixedString));
    state.SetItemsProcessed(state.iterations() * kRows);
}

} // namespace

BENCHMARK(GridFill_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(GridFill_Vector)->Unit(benchmark::kMillisecond);
BENCHMARK(GridFill_QStandardItemModel)->Unit(benchmark::kMillisecond);
// The column: 0 text, 1 number, 2 date.
BENCHMARK(GridSort_Ours)->Arg(kText)->Arg(kNumber)->Arg(kDate)->ArgName("column")->Unit(benchmark::kMillisecond);
BENCHMARK(GridSort_StdSort)->Arg(kText)->Arg(kNumber)->Arg(kDate)->ArgName("column")->Unit(benchmark::kMillisecond);
BENCHMARK(GridSort_QSortFilterProxyModel)->Arg(kText)->Arg(kNumber)->Arg(kDate)->ArgName("column")->Unit(benchmark::kMillisecond);
// Dates only, since gridSortVector refreshes no other key after an edit.
BENCHMARK(GridSortAfterEdit_Ours)->Arg(kDate)->ArgName("column")->Unit(benchmark::kMillisecond);
BENCHMARK(GridSortAfterEdit_StdSort)->Arg(kDate)->ArgName("column")->Unit(benchmark::kMillisecond);
BENCHMARK(GridFilter_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(GridFilter_Vector)->Unit(benchmark::kMillisecond);
BENCHMARK(GridFilter_QSortFilterProxyModel)->Unit(benchmark::kMillisecond);
BENCHMARK(GridFind_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(GridFind_Vector)->Unit(benchmark::kMillisecond);
BENCHMARK(GridFind_QStandardItemModel)->Unit(benchmark::kMillisecond);
