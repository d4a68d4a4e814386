// The grid's data model over 100,000 rows of 10 columns (a text, a number
// and a date column among them): filling it, sorting by text, number and
// date, a fixed-string filter and a search; beside a plain std::vector of
// rows (stable sort on keys computed beforehand, linear scans) and Qt's
// QSortFilterProxyModel over a QStandardItemModel holding the same values
// typed (QString, double, QDate).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>

#include <QDate>
#include <QGuiApplication>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

#include "platform/display/Display.h"
#include "platform/forms/Form.h"
#include "testing/GuiApp.h"
#include "vellumark/controls/flexgrid/USFlexGrid.h"

namespace {

constexpr int kRows = 100000;
constexpr int kCols = 10;
constexpr int kText = 0, kNumber = 1, kDate = 2;

struct Data {
    std::vector<QStringList> rows; // texts as the grid holds them
    std::vector<double> numbers;
    std::vector<QDate> dates;
    QString needle; // the text of a row near the end

    Data()
    {
        std::mt19937 rng(7);
        static const char* syllables[] = {"ba", "ke", "li", "mo", "nu", "ra", "se", "ti", "vo", "za"};
        auto word = [&] {
            QString w;
            for (int i = 0; i < 3 + static_cast<int>(rng() % 4); ++i)
                w += QString::fromLatin1(syllables[rng() % 10]);
            return w;
        };
        const QLocale pt(QLocale::Portuguese, QLocale::Brazil);
        for (int r = 0; r < kRows; ++r) {
            QStringList row;
            const double n = static_cast<double>(rng() % 1000000) / 100;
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
        needle = rows[kRows - 7][kText];
    }
};

const Data& data()
{
    static const Data d;
    return d;
}

struct GridScene {
    std::unique_ptr<plat::forms::Form> form;
    vellumark::USFlexGrid* grid = nullptr;

    GridScene()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        testing_support::guiApplication();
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
        for (int col = 0; col < kCols; ++col)
            grid->AddColumn(QStringLiteral("C%1").arg(col), 1000, 4, col == kNumber ? 1 : col == kDate ? 2 : 0);
    }
    void fill()
    {
        grid->Clear();
        for (const QStringList& row : data().rows)
            grid->AddItem(row.join(QLatin1Char('\t')));
    }
};

GridScene& filledGrid()
{
    static GridScene* scene = [] {
        auto* s = new GridScene;
        s->fill();
        return s;
    }();
    return *scene;
}

struct QtScene {
    QStandardItemModel model;
    QSortFilterProxyModel proxy;

    void fill()
    {
        model.clear();
        model.setColumnCount(kCols);
        const Data& d = data();
        for (int r = 0; r < kRows; ++r) {
            QList<QStandardItem*> items;
            for (int c = 0; c < kCols; ++c) {
                auto* item = new QStandardItem;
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
        fill();
        proxy.setSourceModel(&model);
        proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
    }
};

QtScene& qtScene()
{
    static QtScene* scene = new QtScene;
    return *scene;
}

// ------------------------------------------------------------ fill

void BM_Fill_Grid(benchmark::State& state)
{
    GridScene& s = filledGrid();
    for (auto _ : state)
        s.fill();
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_Fill_Grid)->Unit(benchmark::kMillisecond);

void BM_Fill_Vector(benchmark::State& state)
{
    std::vector<QStringList> joined;
    for (const QStringList& row : data().rows)
        joined.push_back({row.join(QLatin1Char('\t'))});
    for (auto _ : state) {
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
BENCHMARK(BM_Fill_Vector)->Unit(benchmark::kMillisecond);

void BM_Fill_QStandardItemModel(benchmark::State& state)
{
    QtScene& s = qtScene();
    for (auto _ : state)
        s.fill();
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_Fill_QStandardItemModel)->Unit(benchmark::kMillisecond);

// ------------------------------------------------------------ sort

// Each iteration sorts the other way round, so no contender meets its own
// sorted order.
void BM_Sort_Grid(benchmark::State& state)
{
    GridScene& s = filledGrid();
    const int col = static_cast<int>(state.range(0));
    bool up = true;
    for (auto _ : state) {
        s.grid->Sort(col, up ? vellumark::GRID_SORT_TYPE::SortAscending : vellumark::GRID_SORT_TYPE::SortDescending);
        up = !up;
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_Sort_Grid)->Arg(kText)->Arg(kNumber)->Arg(kDate)->Unit(benchmark::kMillisecond);

void BM_Sort_Vector(benchmark::State& state)
{
    const Data& d = data();
    const int col = static_cast<int>(state.range(0));
    std::vector<QString> texts;
    for (const QStringList& row : d.rows)
        texts.push_back(row[col].toUpper());
    std::vector<qint64> days;
    for (const QDate& date : d.dates)
        days.push_back(date.toJulianDay());
    std::vector<int32_t> order(kRows);
    std::iota(order.begin(), order.end(), 0);
    bool up = true;
    for (auto _ : state) {
        auto sortBy = [&](const auto& keys) {
            if (up)
                std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return keys[a] < keys[b]; });
            else
                std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return keys[b] < keys[a]; });
        };
        if (col == kNumber)
            sortBy(d.numbers);
        else if (col == kDate)
            sortBy(days);
        else
            sortBy(texts);
        up = !up;
        benchmark::DoNotOptimize(order.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_Sort_Vector)->Arg(kText)->Arg(kNumber)->Arg(kDate)->Unit(benchmark::kMillisecond);

void BM_Sort_QSortFilterProxyModel(benchmark::State& state)
{
    QtScene& s = qtScene();
    const int col = static_cast<int>(state.range(0));
    bool up = true;
    for (auto _ : state) {
        s.proxy.sort(col, up ? Qt::AscendingOrder : Qt::DescendingOrder);
        up = !up;
    }
    s.proxy.sort(-1);
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_Sort_QSortFilterProxyModel)->Arg(kText)->Arg(kNumber)->Arg(kDate)->Unit(benchmark::kMillisecond);

// ------------------------------------------------------------ filter

// A fixed text inside the cell, case ignored; each iteration filters and
// shows every row again.
const QString kFilter = QStringLiteral("kemo");

void BM_Filter_Grid(benchmark::State& state)
{
    GridScene& s = filledGrid();
    for (auto _ : state) {
        s.grid->FilterOn(kFilter, kText, vellumark::GRID_SEARCH_MODE::SearchLike);
        s.grid->FilterOff();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_Filter_Grid)->Unit(benchmark::kMillisecond);

void BM_Filter_Vector(benchmark::State& state)
{
    const Data& d = data();
    std::vector<char> visible(kRows, 1);
    for (auto _ : state) {
        for (size_t r = 0; r < d.rows.size(); ++r)
            visible[r] = d.rows[r][kText].contains(kFilter, Qt::CaseInsensitive);
        std::fill(visible.begin(), visible.end(), 1);
        benchmark::DoNotOptimize(visible.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_Filter_Vector)->Unit(benchmark::kMillisecond);

void BM_Filter_QSortFilterProxyModel(benchmark::State& state)
{
    QtScene& s = qtScene();
    s.proxy.setFilterKeyColumn(kText);
    for (auto _ : state) {
        s.proxy.setFilterFixedString(kFilter);
        benchmark::DoNotOptimize(s.proxy.rowCount());
        s.proxy.setFilterFixedString(QString());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_Filter_QSortFilterProxyModel)->Unit(benchmark::kMillisecond);

// ------------------------------------------------------------ search

void BM_Find_Grid(benchmark::State& state)
{
    GridScene& s = filledGrid();
    s.grid->Sort(kText, vellumark::GRID_SORT_TYPE::SortNormal);
    for (auto _ : state)
        benchmark::DoNotOptimize(s.grid->FindItem(data().needle, kText));
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_Find_Grid)->Unit(benchmark::kMillisecond);

void BM_Find_Vector(benchmark::State& state)
{
    const Data& d = data();
    for (auto _ : state) {
        int found = -1;
        for (size_t r = 0; r < d.rows.size(); ++r)
            if (d.rows[r][kText].compare(d.needle, Qt::CaseInsensitive) == 0) {
                found = static_cast<int>(r);
                break;
            }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_Find_Vector)->Unit(benchmark::kMillisecond);

void BM_Find_QStandardItemModel(benchmark::State& state)
{
    QtScene& s = qtScene();
    const QModelIndex start = s.model.index(0, kText);
    for (auto _ : state)
        benchmark::DoNotOptimize(s.model.match(start, Qt::DisplayRole, data().needle, 1, Qt::MatchFixedString));
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_Find_QStandardItemModel)->Unit(benchmark::kMillisecond);

} // namespace
