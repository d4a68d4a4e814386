// Painting the grid view: a full 1920 x 1080 grid of 10,000 rows x 10
// columns painted whole, and scrolled down by a page and painted, beside a
// QTableView over a QStandardItemModel holding the same texts at the same
// size, row height and column widths, rendered on the offscreen platform.
// Frames per second are the items_per_second counters. The two draw in
// their own looks, so each pair checks once, outside the timing, that both
// show the same rows: about as many of them (the headers differ in height),
// and after a page scroll the row scrolled to among them.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableView>

#include "bench/PairCheck.h"
#include "bench/WidgetsApp.h"
#include "platform/display/Display.h"
#include "platform/forms/Form.h"
#include "platform/win/MessageLoop.h"
#include "vellumark/controls/flexgrid/USFlexGrid.h"

namespace {

constexpr int kRows = 10000;
constexpr int kCols = 10;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
// 1920 / 10 - 2 = 190 pixels, so the ten columns take 1900 of the 1920 and leave 20 over.
constexpr int kColumnPixels = kWidth / kCols - 2;

// The single source of the texts on both sides, such as "Row 40 column 3".
QString cellText(int r, int c)
{
    return QStringLiteral("Row %1 column %2").arg(r).arg(c);
}

QApplication& app()
{
    return bench_support::widgetsApplication();
}

// The grid's side, painted once before any timing. The form owns the control, and grid points into
// it.
struct GridScene {
    std::unique_ptr<plat::forms::Form> form;
    vellumark::USFlexGrid* grid = nullptr;

    GridScene()
    {
        app();
        plat::installDisplay(plat::DisplayKind::Headless);
        plat::forms::FormDefinition d;
        d.name = QStringLiteral("FrmBench");
        // Sizes are given to the form in units of 15 to a pixel. The form is 40 pixels larger than
        // the grid each way: (1920 + 40) * 15 = 29,400 by (1080 + 40) * 15 = 16,800.
        d.properties.WriteProperty(QStringLiteral("Width"), int32_t((kWidth + 40) * 15));
        d.properties.WriteProperty(QStringLiteral("Height"), int32_t((kHeight + 40) * 15));
        plat::forms::ControlDefinition c;
        c.className = QString::fromLatin1(vellumark::USFlexGrid::ClassName);
        c.name = QStringLiteral("Grid");
        c.width = kWidth * 15;
        c.height = kHeight * 15;
        d.controls.push_back(c);
        form = std::make_unique<plat::forms::Form>(d);
        form->Load();
        grid = form->control<vellumark::USFlexGrid>(QStringLiteral("Grid"));
        for (int col = 0; col < kCols; ++col)
            grid->AddColumn(QStringLiteral("Column %1").arg(col), static_cast<float>(kColumnPixels * 15 - 1));
        for (int r = 0; r < kRows; ++r) {
            QStringList texts;
            for (int col = 0; col < kCols; ++col)
                texts << cellText(r, col);
            grid->AddItem(texts.join(QLatin1Char('\t')));
        }
        grid->setRedraw(true);
        grid->Refresh();
    }
    // In pixels; TableScene takes its row height from here, so that both sides fit about the same
    // number of rows.
    int rowHeight() const { return grid->DefaultRowHeight(); }
};

GridScene& gridScene()
{
    static GridScene s;
    return s;
}

// Qt's side. The view member is constructed before the constructor's body runs, so the application
// must exist by then; both checks call gridScene() first, which sees to that. The model is
// declared before the view and so outlives it.
struct TableScene {
    QStandardItemModel model{kRows, kCols};
    QTableView view;
    QImage target{kWidth, kHeight, QImage::Format_ARGB32_Premultiplied};

    TableScene()
    {
        app();
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c)
                model.setItem(r, c, new QStandardItem(cellText(r, c)));
        view.setModel(&model);
        view.resize(kWidth, kHeight);
        // Fixed height for every row, the same as the grid's. The hidden vertical header still
        // governs the row heights but takes no width from the columns.
        view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view.verticalHeader()->setDefaultSectionSize(gridScene().rowHeight());
        view.verticalHeader()->hide();
        for (int c = 0; c < kCols; ++c)
            view.setColumnWidth(c, kColumnPixels);
        view.show();
    }
    // Draws the whole view, header included, straight into the image, without waiting for a paint
    // event.
    void paint()
    {
        QPainter p(&target);
        view.render(&p);
    }
};

TableScene& tableScene()
{
    static TableScene s;
    return s;
}

// The rows each side shows: first and last (partly) visible.
std::pair<int, int> gridRowsShown(GridScene& s) { return {s.grid->RowFirstVisible(), s.grid->RowLastVisible()}; }

// rowAt takes a height within the viewport, where the column header is not counted. It gives -1
// below the last row, which then means that the table's end is in view.
std::pair<int, int> tableRowsShown(TableScene& s)
{
    const int first = s.view.rowAt(0);
    const int last = s.view.rowAt(s.view.viewport()->height() - 1);
    return {first, last < 0 ? kRows - 1 : last};
}

// Empty when both sides agree. The ranges include both ends, and the row counts may differ by one:
// 0 to 43 beside 0 to 42 passes, 0 to 43 beside 0 to 41 gives "44 rows shown beside 42". The
// wanted row must lie in both ranges.
std::string sameRows(std::pair<int, int> ours, std::pair<int, int> theirs, int wanted)
{
    const int a = ours.second - ours.first, b = theirs.second - theirs.first;
    if (std::abs(a - b) > 1)
        return std::to_string(a + 1) + " rows shown beside " + std::to_string(b + 1);
    if (wanted < ours.first || wanted > ours.second || wanted < theirs.first || wanted > theirs.second)
        return "row " + std::to_string(wanted) + " is not shown on both sides";
    return {};
}

bool paintsAgree(benchmark::State& state)
{
    return bench::requireAgreement(state, "GridPaint", [] {
        GridScene& g = gridScene();
        g.grid->setRow(0);
        g.grid->Refresh();
        TableScene& t = tableScene();
        t.view.scrollTo(t.model.index(0, 0), QAbstractItemView::PositionAtTop);
        t.paint();
        return sameRows(gridRowsShown(g), tableRowsShown(t), 0);
    });
}

bool scrollsAgree(benchmark::State& state)
{
    return bench::requireAgreement(state, "GridScrollPage", [] {
        GridScene& g = gridScene();
        // Starting from the top makes row 40 a scroll downwards, whatever was shown before. The
        // table puts row 40 at its top edge while the grid only has to show it, so the check asks
        // for the row to be visible and not for equal first rows.
        g.grid->setRow(0);
        g.grid->setRow(40);
        TableScene& t = tableScene();
        t.view.scrollTo(t.model.index(0, 0), QAbstractItemView::PositionAtTop);
        t.view.scrollTo(t.model.index(40, 0), QAbstractItemView::PositionAtTop);
        t.paint();
        const std::string verdict = sameRows(gridRowsShown(g), tableRowsShown(t), 40);
        // Both sides go back to the top, where the timed scrolling begins.
        g.grid->setRow(0);
        t.view.scrollTo(t.model.index(0, 0), QAbstractItemView::PositionAtTop);
        return verdict;
    });
}

void GridPaint_Ours(benchmark::State& state)
{
    if (!paintsAgree(state))
        return;
    GridScene& s = gridScene();
    for (auto _ : state) {
        s.grid->Refresh();
        // Reads a pixel of the finished picture, so that the painted result is used.
        benchmark::DoNotOptimize(s.grid->surface().Image().pixel(10, 10));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(GridPaint_Ours)->Unit(benchmark::kMillisecond);

void GridScrollPage_Ours(benchmark::State& state)
{
    if (!scrollsAgree(state))
        return;
    GridScene& s = gridScene();
    int32_t top = 0;
    for (auto _ : state) {
        // Steps of 40 rows, back to 0 once the next step would reach 9,940: 0, 40 and so on up to
        // 9,920, then 0. The row made current thus keeps at least 79 rows below it, and the jump
        // back is timed as a frame too.
        top = top + 40 >= kRows - 60 ? 0 : top + 40;
        // Making a row outside the page current scrolls to it and repaints.
        s.grid->setRow(top);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(GridScrollPage_Ours)->Unit(benchmark::kMillisecond);

void GridPaint_QTableView(benchmark::State& state)
{
    if (!paintsAgree(state))
        return;
    TableScene& s = tableScene();
    for (auto _ : state)
        s.paint();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(GridPaint_QTableView)->Unit(benchmark::kMillisecond);

void GridScrollPage_QTableView(benchmark::State& state)
{
    if (!scrollsAgree(state))
        return;
    TableScene& s = tableScene();
    int top = 0;
    for (auto _ : state) {
        top = top + 40 >= kRows - 60 ? 0 : top + 40;
        // Scrolling alone does not fill the image, so paint() follows; on the grid's side setRow
        // does both.
        s.view.scrollTo(s.model.index(top, 0), QAbstractItemView::PositionAtTop);
        s.paint();
    }
    // One item per iteration is one frame, which turns the item rate into frames per second.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(GridScrollPage_QTableView)->Unit(benchmark::kMillisecond);

} // namespace
