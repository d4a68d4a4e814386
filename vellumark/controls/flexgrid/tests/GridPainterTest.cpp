// The painter on the headless display: the redraw protocol, the worked
// geometry of headers, caption, check boxes, progress bars and sort arrows,
// and screenshots of the download list in its looks.

#include "GridFixture.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include "platform/forms/StdFont.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/Window.h"
#include "vellumark/controls/flexgrid/USFlexGridViewSettings.h"

namespace vellumark {
namespace gridpaintertest {

using gridtest::GridTest;

// 0x00RRGGBB of a pixel of the grid's persistent image.
uint32_t imagePixel(USFlexGrid& g, int x, int y)
{
    return g.surface().Image().pixel(x, y) & 0xFFFFFF;
}

// 0x00RRGGBB of an OLE colour 0x00BBGGRR.
uint32_t rgbOf(uint32_t bgr)
{
    return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

class GridPainter : public GridTest {
protected:
    // The first column clears the grid, which leaves painting off: callers
    // turn it on once the grid is built.
    // One 100-pixel column over rows of `n` texts, the metrics of the worked examples.
    void workedGrid(int rows, int16_t type = GRID_DATA_TYPE::TypeString)
    {
        grid->AddColumn(QStringLiteral("Title"), 100 * 15 - 1, GRID_ALIGNMENT::AlignToCenterCenter, type);
        for (int i = 0; i < rows; ++i)
            grid->AddItem(QStringLiteral("x"));
        grid->setRedraw(true);
    }
};

TEST_F(GridPainter, RedrawProtocol)
{
    build({GRID_DATA_TYPE::TypeString}, {QStringLiteral("a")});
    grid->setRedraw(true);
    int rowData = 0;
    grid->RequestRowData.connect([&](int32_t) { ++rowData; });
    struct Step {
        const char* what;
        std::function<void()> act;
        int64_t passes;
        bool pending;
    };
    const std::vector<Step> steps = {
        {"painting on: a change paints", [&] { grid->setCellText(0, 0, QStringLiteral("b")); }, 1, false},
        {"host off: only the mark", [&] { grid->setRedraw(false); grid->setCellText(0, 0, QStringLiteral("c")); }, 0, true},
        {"host on again: one pass", [&] { grid->setRedraw(true); }, 1, false},
        {"off drops the mark", [&] { grid->setRedraw(false); grid->setCellText(0, 0, QStringLiteral("d")); grid->setRedraw(false); }, 0, false},
        {"and on paints nothing", [&] { grid->setRedraw(true); }, 0, false},
        {"bulk work paints once", [&] { grid->Sort(0, GRID_SORT_TYPE::SortAscending); }, 1, false},
    };
    for (const Step& s : steps) {
        const int64_t before = grid->PaintCount();
        s.act();
        EXPECT_EQ(grid->PaintCount() - before, s.passes) << s.what;
        EXPECT_EQ(grid->RedrawPending(), s.pending) << s.what;
    }
    EXPECT_GT(rowData, 0) << "every painted pass that reaches the last row asks for more";
}

// A list filled with Redraw off (as a list file is read) neither paints nor
// lets the loop run per change, and once Redraw is on it shows what the same
// work with painting on shows.
TEST_F(GridPainter, BulkWorkWithRedrawOffWaitsForRedraw)
{
    build({GRID_DATA_TYPE::TypeString, GRID_DATA_TYPE::TypeString, GRID_DATA_TYPE::TypeProgressBar});
    auto fill = [this] {
        for (int i = 0; i < 40; ++i)
            grid->AddItem(QStringLiteral("Vídeo %1\tMP3\t%2%").arg(i).arg(i * 2));
        for (int i = 0; i < 40; i += 3) {
            grid->setCellText(i, 2, QStringLiteral("%1%").arg(100 - i));
            grid->setCellAlignment(i, 0, GRID_ALIGNMENT::AlignToCenterCenter);
            grid->setCellFontStrikethrough(i, 1, true);
        }
        grid->setRowForeColor(4, 0x0000FF);
        grid->RemoveRow(7);
    };
    grid->setRedraw(true);
    fill();
    grid->setRedraw(true); // the scroll bars follow the rows here
    grid->Refresh();
    const plat::Surface painting = grid->surface().Image();

    grid->Clear(); // leaves Redraw off
    const int64_t painted = grid->PaintCount();
    bool pumped = false;
    plat::PostTask([&] { pumped = true; });
    fill();
    EXPECT_EQ(grid->PaintCount(), painted);
    EXPECT_FALSE(pumped);
    grid->setRedraw(true);
    EXPECT_EQ(grid->PaintCount(), painted + 1);
    const plat::Surface& bulk = grid->surface().Image();
    ASSERT_EQ(bulk.width(), painting.width());
    ASSERT_EQ(bulk.height(), painting.height());
    int differing = 0;
    for (int y = 0; y < bulk.height(); ++y)
        for (int x = 0; x < bulk.width(); ++x)
            differing += bulk.pixel(x, y) != painting.pixel(x, y);
    EXPECT_EQ(differing, 0);
}

TEST_F(GridPainter, EmptyGridAsksForRowsWithMinusOne)
{
    build({GRID_DATA_TYPE::TypeString});
    grid->setRedraw(true);
    std::vector<int32_t> asked;
    grid->RequestRowData.connect([&](int32_t row) { asked.push_back(row); });
    grid->Refresh();
    EXPECT_EQ(asked, std::vector<int32_t>{-1});
}

TEST_F(GridPainter, HeaderCellOfTheWorkedExample)
{
    workedGrid(1);
    auto& v = grid->viewSettings();
    v.HeaderGradientColor1 = 0xFF0000;
    v.HeaderGradientColor2 = 0x0000FF;
    v.ArrowColor = 0x00FF00;
    v.BackColorBackground = 0x808080;
    grid->Sort(0, GRID_SORT_TYPE::SortAscending);
    grid->setColHeading(0, QString(40, QLatin1Char('W')));
    GridTestAccess::setHeaderBand(*grid, 0, 20);
    grid->surface().setBackColor(0x808080);
    grid->surface().Cls();
    EXPECT_EQ(GridTestAccess::drawHeaders(*grid), 100);
    // The cell alone, without the control's border over its edges.
    grid->surface().Cls();
    GridTestAccess::drawColumnHeader(*grid, 0);

    EXPECT_EQ(imagePixel(*grid, 50, 0), 0x808080u) << "row 0 is not painted";
    EXPECT_EQ(imagePixel(*grid, 30, 1), 0x0000FFu) << "the gradient starts with the first colour (blue)";
    EXPECT_EQ(imagePixel(*grid, 30, 18), 0xFFFFFFu) << "white line on row 18";
    EXPECT_EQ(imagePixel(*grid, 30, 19), 0xFF0000u) << "the second colour on row 19";
    EXPECT_EQ(imagePixel(*grid, 0, 4), 0xFFFFFFu);
    EXPECT_EQ(imagePixel(*grid, 0, 15), 0xFFFFFFu);
    EXPECT_NE(imagePixel(*grid, 0, 3), 0xFFFFFFu);
    // Ascending: the point up, rows 6 to 10 of 1, 3, 5, 7, 9 pixels from x 88.
    for (int row = 0; row < 5; ++row) {
        int count = 0;
        for (int x = 85; x < 100; ++x)
            count += imagePixel(*grid, x, 6 + row) == 0x00FF00u;
        EXPECT_EQ(count, 1 + 2 * row) << "arrow row " << row;
    }
    EXPECT_EQ(imagePixel(*grid, 88, 10), 0x00FF00u);
    EXPECT_EQ(imagePixel(*grid, 96, 10), 0x00FF00u);
    // The caption keeps to the text rectangle (5, 0, 87, 20): its pixels are
    // those that differ from the header drawn without it.
    const plat::Surface withText = grid->surface().Image();
    grid->setColHeading(0, QString());
    grid->surface().Cls();
    GridTestAccess::drawColumnHeader(*grid, 0);
    int leftmost = 1000, rightmost = -1;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 100; ++x)
            if ((withText.pixel(x, y) & 0xFFFFFF) != imagePixel(*grid, x, y)) {
                leftmost = std::min(leftmost, x);
                rightmost = std::max(rightmost, x);
            }
    EXPECT_GE(leftmost, 5);
    EXPECT_LT(leftmost, 9);
    EXPECT_LT(rightmost, 87);
    EXPECT_GT(rightmost, 70);
}

TEST_F(GridPainter, SortArrowRows)
{
    workedGrid(1);
    grid->viewSettings().ArrowColor = 0x00FF00;
    const struct {
        int width, height, state;
        std::vector<int> rows; // pixels per row, top down
    } cases[] = {
        {9, 5, 2, {1, 3, 5, 7, 9}},
        {9, 5, 1, {9, 7, 5, 3, 1}},
        {6, 3, 2, {2, 4, 6}},
        {6, 3, 1, {6, 4, 2}},
        {9, 5, 0, {0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        grid->surface().setBackColor(0);
        grid->surface().Cls();
        GridTestAccess::drawSortArrow(*grid, 20, 30, c.width, c.height, c.state);
        std::vector<int> rows;
        for (int y = 30; y < 30 + c.height; ++y) {
            int n = 0;
            for (int x = 15; x < 40; ++x)
                n += imagePixel(*grid, x, y) == 0x00FF00u;
            rows.push_back(n);
        }
        EXPECT_EQ(rows, c.rows) << c.width << " state " << c.state;
    }
}

TEST_F(GridPainter, CaptionTextRectangle)
{
    workedGrid(1);
    // A header font 14 pixels high, as the worked example has it.
    plat::forms::FontRef font = plat::forms::StdFont::create(QStringLiteral("DejaVu Sans"), 8);
    for (float size = 6; size < 16; size += 0.25f) {
        font->setSize(size);
        grid->surface().setFont(font);
        if (static_cast<int>(std::lround(grid->surface().TextHeight(QStringLiteral("ABCDWXYZ")))) == 14)
            break;
    }
    ASSERT_EQ(std::lround(grid->surface().TextHeight(QStringLiteral("ABCDWXYZ"))), 14);
    grid->setFontHeader(font);
    grid->viewSettings().CaptionAlignment = 4; // left
    grid->viewSettings().ForeColorHeader = 0x0000FF;
    grid->setCaption(QStringLiteral("Downloads"));
    GridTestAccess::setCaptionBand(*grid, 30);
    grid->surface().Cls();
    GridTestAccess::drawCaption(*grid);
    // The text rectangle (10, 9, W - 10, 29): red glyph pixels from x 10 and y 9 on.
    int leftmost = 1000, topmost = 1000;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 200; ++x)
            if (imagePixel(*grid, x, y) == 0xFF0000u) {
                leftmost = std::min(leftmost, x);
                topmost = std::min(topmost, y);
            }
    EXPECT_GE(leftmost, 10);
    EXPECT_LT(leftmost, 13);
    EXPECT_GE(topmost, 9);
    EXPECT_LT(topmost, 14);
}

TEST_F(GridPainter, CheckBoxPlaces)
{
    workedGrid(1, GRID_DATA_TYPE::TypeBoolean);
    grid->setRowHeight(0, 20);
    GridTestAccess::setCheckBoxSize(*grid, 16);
    GridTestAccess::setColumnLeft(*grid, 0, 50);
    EXPECT_EQ(GridTestAccess::cellContentRect(*grid, 0, 0, 40, 1), (plat::RECT{92, 42, 108, 58}));
    grid->setRedraw(false); // the header pass would set the column's left again
    grid->setCellAlignment(0, 0, GRID_ALIGNMENT::AlignToRightBottom);
    EXPECT_EQ(GridTestAccess::cellContentRect(*grid, 0, 0, 40, 1), (plat::RECT{133, 42, 149, 58}));
    grid->setCellAlignment(0, 0, 3); // no alignment of the nine
    EXPECT_EQ(GridTestAccess::cellContentRect(*grid, 0, 0, 40, 1), (plat::RECT{0, 0, 16, 16}));
}

TEST_F(GridPainter, RowCheckBoxIsFourteenPixelsCentred)
{
    grid->setRowCheckBoxes(true);
    workedGrid(1);
    grid->setRowChecked(0, true);
    grid->setRowHeight(0, 20);
    grid->Refresh();
    const int y = grid->LayoutMetrics().HeaderBottom;
    // The flat frame's top and bottom rows at y + 3 and y + 16 (the box spans y + 3 to y + 17).
    const uint32_t frame = imagePixel(*grid, 6, y + 3);
    EXPECT_EQ(imagePixel(*grid, 6, y + 16), frame);
    EXPECT_NE(imagePixel(*grid, 6, y + 2), frame);
    EXPECT_NE(imagePixel(*grid, 6, y + 17), frame);
    EXPECT_NE(imagePixel(*grid, 6, y + 8), frame);
}

// The bars of a column away from the grid's left edge (x = 50): a value
// past 100 fills the frame, its length bounded before it is added to x.
TEST_F(GridPainter, ProgressBarLengths)
{
    grid->AddColumn(QStringLiteral("Title"), 50 * 15, GRID_ALIGNMENT::AlignToLeftCenter, GRID_DATA_TYPE::TypeString);
    grid->AddColumn(QStringLiteral("Progress"), 101 * 15 - 1, GRID_ALIGNMENT::AlignToLeftCenter, GRID_DATA_TYPE::TypeProgressBar);
    grid->setProgressBarColor1(0x00FF00);
    grid->setProgressBarColor2(0x00FF00);
    grid->setProgressBarBorderColor(0x0000FF);
    grid->viewSettings().BackColorEvenRowsEnabled = false;
    grid->setGridBackColor(0xFFFFFF);
    grid->viewSettings().GridLines = 0;
    for (const char* t : {"50", "100%", "none", "150%", "99999999999%"})
        grid->AddItem(QStringLiteral("a\t") + QString::fromLatin1(t));
    grid->setRedraw(true);
    grid->Refresh();
    const auto top = [&](int row) { return grid->LayoutMetrics().HeaderBottom + row * grid->DefaultRowHeight(); };
    const int mid = grid->DefaultRowHeight() / 2;
    const int x = 50;
    const uint32_t bar = 0x00FF00, frame = 0xFF0000, back = 0xFFFFFF;
    EXPECT_EQ(imagePixel(*grid, x + 2, top(0) + 1), frame);
    EXPECT_EQ(imagePixel(*grid, x + 49, top(0) + mid), bar) << "50 ends the bar at x + 50";
    EXPECT_EQ(imagePixel(*grid, x + 50, top(0) + mid), back);
    EXPECT_EQ(imagePixel(*grid, x + 98, top(1) + mid), bar) << "100% reaches x + 100";
    EXPECT_EQ(imagePixel(*grid, x + 99, top(1) + mid), frame) << "the frame's right edge";
    EXPECT_EQ(imagePixel(*grid, x + 60, top(2) + mid), back) << "no digits: no bar";
    EXPECT_EQ(imagePixel(*grid, x + 99, top(2) + mid), frame) << "but the frame";
    for (const int row : {3, 4}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(imagePixel(*grid, x + 98, top(row) + mid), bar) << "past 100% the bar fills the frame";
        EXPECT_EQ(imagePixel(*grid, x + 99, top(row) + mid), frame);
    }
}

TEST_F(GridPainter, TotalsLineOnlyWhenEveryRowFits)
{
    build({GRID_DATA_TYPE::TypeNumeric}, {QStringLiteral("1"), QStringLiteral("2")});
    grid->setTotalLineShow(true);
    grid->setRedraw(true);
    grid->viewSettings().HeaderGradientColor1 = 0x00FFFF;
    grid->viewSettings().HeaderGradientColor2 = 0x00FFFF;
    grid->Refresh();
    const int y = grid->LayoutMetrics().HeaderBottom + 2 * grid->DefaultRowHeight();
    EXPECT_EQ(imagePixel(*grid, 30, y + 3), 0xFFFF00u) << "painted like a header below the rows";
    for (int i = 0; i < 60; ++i)
        grid->AddItem(QString::number(i));
    grid->Refresh();
    const int bottom = static_cast<int>(grid->ScaleHeight()) - 3;
    EXPECT_NE(imagePixel(*grid, 30, bottom), 0xFFFF00u);
}

TEST_F(GridPainter, BlendAndFit)
{
    EXPECT_EQ(USFlexGrid::BlendColors(0xFFFFFF, 0x000000, 128), 0x808080);
    EXPECT_EQ(USFlexGrid::BlendColors(0xFFEFE3, 0xFFE3CE, 128), 0xFFE9D9);
    EXPECT_EQ(USFlexGrid::BlendColors(0x123456, 0x654321, 255), 0x123456);
    EXPECT_EQ(USFlexGrid::BlendColors(0x123456, 0x654321, 0), 0x654321);
    EXPECT_EQ(USFlexGrid::ShiftColor(0x102030, -40), 0x000008);

    const float alpha = grid->surface().TextWidth(QStringLiteral("alpha "));
    const int width = static_cast<int>(alpha) + 1;
    ASSERT_LE(width, grid->surface().TextWidth(QStringLiteral("alpha b")));
    EXPECT_EQ(GridTestAccess::fit(*grid, QStringLiteral("alpha beta"), width, -1), QStringLiteral("alpha\r\nbeta"));
    EXPECT_EQ(GridTestAccess::fit(*grid, QStringLiteral("alpha beta"), width, 1), QStringLiteral("alp..."));
    EXPECT_EQ(GridTestAccess::fit(*grid, QStringLiteral("  unbreakable  "), 5, -1), QStringLiteral("unbreakable"));
}

TEST_F(GridPainter, ThemesSetTheirColours)
{
    build({GRID_DATA_TYPE::TypeString}, {QStringLiteral("a")});
    grid->setRedraw(true);
    IThemedControl& pushed = *grid; // how the form's theme reaches it
    pushed.setTheme(4);
    const auto& v = grid->viewSettings();
    EXPECT_EQ(v.HeaderGradientColor1, 0x5050C7u);
    EXPECT_EQ(v.HeaderGradientColor2, 0x5050C7u);
    EXPECT_EQ(v.ForeColorHeader, 0xFFFFFFu);
    EXPECT_EQ(grid->ProgressBarBorderColor(), 0x5050C7u);
    grid->setProgressBarColor1(0x123456);
    const int64_t before = grid->PaintCount();
    grid->setRedraw(false);
    grid->setTheme(7); // no colour set, still white bars, the border colour and a pass
    EXPECT_EQ(v.HeaderGradientColor1, 0x5050C7u);
    EXPECT_EQ(grid->ProgressBarColor1(), 0xFFFFFFu);
    EXPECT_GT(grid->PaintCount(), before);
    grid->setTheme(70000); // past the stored 16 bits: nothing changes
    EXPECT_EQ(grid->Theme(), 7);
}

TEST_F(GridPainter, VisibleSizes)
{
    grid->Move(0, 0, 3000, 3015);
    EXPECT_EQ(grid->VisibleHeight(), 2990);
    grid->Move(0, 0, 3000, 3020);
    EXPECT_EQ(grid->VisibleHeight(), 3000);
}

// Whether each bar shows and how far it reaches, from the rows, their
// heights, the client size, the other bar and the totals line. The client
// is 400 x 200 pixels without headers or border (183 high under the window's
// horizontal bar), the rows 20 pixels high.
TEST_F(GridPainter, ScrollRangesAndBars)
{
    struct Case {
        const char* what;
        std::vector<int32_t> widths; // twips
        std::vector<int32_t> heights; // pixels, one a row
        int32_t bars = 2;
        bool totals = false, rowResizing = false;
        bool vertical;
        int32_t verticalMax;
        bool horizontal;
        int32_t horizontalMax;
    };
    const std::vector<int32_t> ten(10, 20), eleven(11, 20), thirty(30, 20);
    const Case cases[] = {
        {"ten rows fill 199 of 200 pixels", {1500}, ten, 2, false, false, false, 0, false, 0},
        {"eleven rows: the first may scroll off", {1500}, eleven, 2, false, false, true, 1, false, 0},
        {"thirty rows: all but the last page", {1500}, thirty, 2, false, false, true, 20, false, 0},
        {"row resizing reaches one further", {1500}, thirty, 2, false, true, true, 21, false, 0},
        {"the totals line takes a row of the page", {1500}, ten, 2, true, false, true, 1, false, 0},
        {"one row never scrolls, however tall", {1500}, {500}, 2, false, false, false, 0, false, 0},
        {"two tall rows do", {1500}, {150, 150}, 2, false, false, true, 1, false, 0},
        {"no bars allowed: the range is still kept", {1500}, thirty, 3, false, false, false, 20, false, 0},
        {"the horizontal bar only", {1500}, thirty, 0, false, false, false, 20, false, 0},
        {"columns wider than the client: the first scrolls off", {4000, 4000}, {20, 20}, 2, false, false, false, 0, true, 1},
        {"columns that fit only without the vertical bar", {3000, 2990}, {20, 20}, 2, false, false, false, 0, false, 0},
        // Under the horizontal bar the grid counts 13 pixels off the room and
        // off the rows besides: 170 of room, nine rows to a page.
        {"... and with it", {3000, 2990}, thirty, 2, false, false, true, 21, true, 1},
        {"ten rows over a horizontal bar", {4000, 4000}, ten, 2, false, false, true, 1, true, 1},
    };
    auto range = [this](int bar) {
        plat::SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = plat::SIF_RANGE;
        plat::GetScrollInfo(static_cast<plat::HWND>(grid->hWnd()), bar, &info);
        return info.nMax;
    };
    for (const Case& c : cases) {
        grid->ClearAll();
        grid->setColumnHeaders(false);
        grid->setBorderStyle(0);
        grid->Move(0, 0, 400 * 15, 200 * 15);
        for (int32_t w : c.widths)
            grid->AddColumn(QStringLiteral("C"), static_cast<float>(w));
        for (size_t r = 0; r < c.heights.size(); ++r) {
            grid->AddItem(QStringLiteral("x"));
            grid->setRowHeight(static_cast<int32_t>(r), c.heights[r]);
        }
        grid->setTotalLineShow(c.totals);
        grid->setAllowRowResizing(c.rowResizing);
        grid->setScrollBars(c.bars);
        grid->setRedraw(true);
        ASSERT_EQ(grid->LayoutMetrics().HeaderBottom, 0);

        ASSERT_TRUE(grid->DefaultRowHeight() > 1 && grid->DefaultRowHeight() <= 20) << "a totals row fits where a row does";
        // Each bar is decided from the other's last state: ask twice.
        grid->HorizontalScrollBarVisible();
        EXPECT_EQ(grid->VerticalScrollBarVisible(), c.vertical) << c.what;
        EXPECT_EQ(grid->HorizontalScrollBarVisible(), c.horizontal) << c.what;
        EXPECT_EQ(range(plat::SB_VERT), c.verticalMax) << c.what;
        EXPECT_EQ(range(plat::SB_HORZ), c.horizontalMax) << c.what;
    }
}

} // namespace gridpaintertest
} // namespace vellumark

namespace vellumark {
namespace gridpaintertest {

// A run-time resize only lays the grid out again: the rows, widths, order,
// sort and looks the host gave stay, and it paints whatever Redraw says.
TEST_F(GridPainter, RunTimeResizeKeepsTheGrid)
{
    GridTestAccess::setUserMode(*grid, false);
    grid->setHeaderFormatString(QStringLiteral("A;1500;4;0;;;4;0;0;-1;0|B;900;4;1;;;4;0;0;-1;0"));
    GridTestAccess::setUserMode(*grid, true);
    grid->AddItem(QStringLiteral("b\t2"));
    grid->AddItem(QStringLiteral("a\t1"));
    grid->setColWidth(1, 120);
    grid->Sort(0, GRID_SORT_TYPE::SortAscending);
    grid->setCellForeColor(0, 1, 0x0000FF);
    grid->setRedraw(true);
    const int64_t before = grid->PaintCount();
    grid->Move(0, 0, 300 * 15, 200 * 15);
    plat::DoEvents();
    ASSERT_EQ(grid->Rows(), 2);
    EXPECT_EQ(grid->CellText(0, 0), QStringLiteral("a"));
    EXPECT_EQ(grid->ColWidth(1), 120.0f);
    EXPECT_EQ(grid->CellForeColor(0, 1), 0x0000FF);
    EXPECT_EQ(grid->SortColumn1(), 0);
    EXPECT_GT(grid->PaintCount(), before);
}

// A grid filled and never switched on (Redraw stays False, as a new grid
// starts) and then moved and sized by its form, as every resizable window
// does: each resize paints the header and the rows into the cleared image.
// The same for a grid the form adds while it runs (Controls.Add).
TEST_F(GridPainter, AResizePaintsAGridNotSwitchedOn)
{
    auto* added = dynamic_cast<USFlexGrid*>(form->ControlsAdd(QString::fromLatin1(USFlexGrid::ClassName), QStringLiteral("GridAdded")));
    ASSERT_TRUE(added);
    added->setVisible(true);
    for (USFlexGrid* g : {grid, added}) {
        SCOPED_TRACE(g == grid ? "from the form file" : "added at run time");
        g->AddColumn(QStringLiteral("Título"), 150 * 15);
        g->AddColumn(QStringLiteral("Formato"), 80 * 15);
        for (int r = 0; r < 20; ++r)
            g->AddItem(QStringLiteral("Download %1\tMP4").arg(r + 1));
        ASSERT_FALSE(g->Redraw());
        // Ink (anything but the white background) inside a box of the image.
        const auto inked = [&](int left, int top, int right, int bottom) {
            for (int y = top; y < bottom; ++y)
                for (int x = left; x < right; ++x)
                    if (imagePixel(*g, x, y) != 0xFFFFFFu)
                        return true;
            return false;
        };
        for (const auto& [w, h] : {std::pair{300, 200}, std::pair{420, 260}, std::pair{260, 140}}) {
            const int64_t before = g->PaintCount();
            g->Move(10 * 15, 20 * 15, w * 15, h * 15);
            plat::DoEvents();
            EXPECT_GT(g->PaintCount(), before) << w << " x " << h;
            const int headerBottom = GridTestAccess::headerHeight(*g);
            EXPECT_TRUE(inked(4, 2, 100, headerBottom - 2)) << "header at " << w << " x " << h;
            EXPECT_TRUE(inked(4, headerBottom + 2, 100, headerBottom + 16)) << "first row at " << w << " x " << h;
        }
        EXPECT_FALSE(g->RedrawPending());
        EXPECT_TRUE(g->VerticalScrollBarVisible()) << "20 rows do not fit 140 pixels";
    }
}

// A host that unloads the form from an event of the painting: the grid
// goes with it and nothing touches it afterwards (run under ASan).
TEST_F(GridPainter, HostUnloadingTheFormFromRequestRowData)
{
    build({GRID_DATA_TYPE::TypeString}, {QStringLiteral("a")});
    grid->RequestRowData.connect([&](int32_t) { form.reset(); });
    grid->setRedraw(true);
    EXPECT_FALSE(form);
}

} // namespace gridpaintertest
} // namespace vellumark
