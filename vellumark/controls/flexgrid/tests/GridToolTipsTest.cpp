// Cell tool tips: a cut cell shows its whole text in a box over the cell,
// in screen pixels, wrapping at the screen's right edge; other cells none.

#include "GridFixture.h"

#include "platform/forms/PictureBox.h"
#include "platform/forms/TextBox.h"
#include "platform/win/Window.h"

namespace vellumark {
namespace gridtooltipstest {

// Gives each test a shown form whose grid has two rows and three columns. Widths are in twips, 15
// to the pixel here, so 50 * 15 makes a column of 50 pixels.
class GridToolTips : public gridtest::GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        form->Show();
        // A narrow text column, a wide one and a check-box column.
        grid->AddColumn(QStringLiteral("Narrow"), 50 * 15);
        grid->AddColumn(QStringLiteral("Wide"), 200 * 15);
        grid->AddColumn(QStringLiteral("Check"), 40 * 15, GRID_ALIGNMENT::AlignToLeftCenter, GRID_DATA_TYPE::TypeBoolean);
        // Tabs part the cells. Row 0 holds a cut text, a text that fits and a ticked box; row 1
        // begins with a tab, so its first cell is empty.
        grid->AddItem(QStringLiteral("a text far too long for fifty pixels\tfits\t1"));
        grid->AddItem(QStringLiteral("\tshort\t0"));
        grid->setAutoToolTips(true);
        grid->setAllowEdit(true);
        grid->setRedraw(true);
    }
    bool shown() const { return grid->picToolTip()->Visible(); }
    plat::RECT box() const
    {
        plat::RECT r{};
        plat::GetWindowRect(static_cast<plat::HWND>(grid->picToolTip()->hWnd()), &r);
        return r;
    }
    plat::RECT gridWindow() const
    {
        plat::RECT r{};
        plat::GetWindowRect(static_cast<plat::HWND>(grid->hWnd()), &r);
        return r;
    }
};

TEST_F(GridToolTips, ACutCellShowsItsTextOverTheCellAtOnce)
{
    // The tip is asked for directly by row and column, so the test needs neither mouse moves nor a
    // delay.
    GridTestAccess::startToolTip(*grid, 0, 0);
    ASSERT_TRUE(shown());
    const plat::RECT b = box();
    const plat::RECT g = gridWindow();
    const GridColumn& narrow = grid->ColumnArray()[0];
    // Column positions count from the grid's left edge while the box is in screen pixels, so the
    // window's corner is added. Row 0 starts right under the header.
    EXPECT_EQ(b.left, g.left + narrow.left);
    EXPECT_EQ(b.top, g.top + grid->LayoutMetrics().HeaderBottom);
    EXPECT_EQ(b.bottom - b.top, static_cast<int32_t>(grid->RowHeight(0))) << "one line: as high as the row";
    EXPECT_GT(b.right - b.left, 3 * narrow.widthPixels) << "as wide as the whole text";

    // Entering a cell that fits takes the tip away.
    GridTestAccess::startToolTip(*grid, 0, 1);
    EXPECT_FALSE(shown());
    GridTestAccess::startToolTip(*grid, 0, 0);
    // The tip must go together with the cell it describes.
    grid->Clear();
    EXPECT_FALSE(shown());
}

TEST_F(GridToolTips, NoTipWhereNothingIsCut)
{
    // setUp brings about the one condition that should suppress the tip; row and col name the cell
    // then entered.
    struct Case {
        const char* what;
        std::function<void()> setUp;
        int32_t row, col;
    };
    const Case cases[] = {
        {"a text that fits", [] {}, 0, 1},
        {"an empty cell", [] {}, 1, 0},
        {"a check-box cell", [] {}, 0, 2},
        {"tips off", [this] { grid->setAutoToolTips(false); }, 0, 0},
        {"an edit is open", [this] { grid->ForceCellEdit(1, 1); }, 0, 0},
        {"a press just before", [this] { GridTestAccess::cancelToolTip(*grid); }, 0, 0},
        {"no such row", [] {}, 7, 0},
    };
    for (const Case& c : cases) {
        // Undoes what the case before may have left: tips switched off, an open edit, a visible
        // box. Without this a case could pass for its neighbour's reason.
        grid->setAutoToolTips(true);
        grid->UpdateCell();
        grid->picToolTip()->setVisible(false);
        c.setUp();
        GridTestAccess::startToolTip(*grid, c.row, c.col);
        EXPECT_FALSE(shown()) << c.what;
    }
    // A dropped tip is dropped once: the next start shows.
    GridTestAccess::startToolTip(*grid, 0, 0);
    EXPECT_TRUE(shown());
}

TEST_F(GridToolTips, NearTheScreensRightEdgeTheTextWraps)
{
    const plat::RECT g = gridWindow();
    const int32_t cellLeft = g.left + grid->ColumnArray()[0].left;
    // Leaves exactly 120 pixels between the cell's left edge and the screen's right edge, too few
    // for the text set next.
    display->setScreenSize(cellLeft + 120, 800);
    grid->setCellText(0, 0, QStringLiteral("several words that make a tip much wider than the room that is left"));
    GridTestAccess::startToolTip(*grid, 0, 0);
    ASSERT_TRUE(shown());
    const plat::RECT b = box();
    EXPECT_EQ(b.left, cellLeft);
    EXPECT_LE(b.right, cellLeft + 120) << "the box ends before the screen's edge";
    EXPECT_GT(b.bottom - b.top, 2 * static_cast<int32_t>(grid->RowHeight(0))) << "the text wraps onto more lines";
}

} // namespace gridtooltipstest
} // namespace vellumark
