// The current cell: refused moves, scrolling a column into view, the
// wrapping column search; and the row selection's range and bulk members.

#include "GridFixture.h"

namespace vellumark {
namespace gridnavigationtest {

using gridtest::GridTest;
using A = GridTestAccess;

// The names of the events of the current cell, in order.
struct CellEvents {
    QStringList seen;
    USFlexGrid* grid = nullptr;
    explicit CellEvents(USFlexGrid& g) : grid(&g)
    {
        g.RowColChanged.connect([this] { seen << QStringLiteral("RowColChanged"); });
        g.Scroll.connect([this] { seen << QStringLiteral("Scroll"); });
        g.SelectionChanged.connect([this] { seen << QStringLiteral("SelectionChanged"); });
    }
    ~CellEvents()
    {
        grid->RowColChanged.disconnectAll();
        grid->Scroll.disconnectAll();
        grid->SelectionChanged.disconnectAll();
    }
};

TEST_F(GridTest, SetCurrentCellRefusesHiddenAndLockedTargets)
{
    {
        CellEvents e(*grid);
        EXPECT_FALSE(A::setCurrentCell(*grid, 0, 0, true, true)) << "empty grid";
        EXPECT_TRUE(e.seen.isEmpty());
    }
    build({0, 0, 0}, {"a", "b", "c", "d"});
    grid->setColVisible(1, false);
    grid->setRowVisible(2, false);
    grid->setRowLocked(3, true);
    A::setCurrent(*grid, 0, 0);
    CellEvents e(*grid);

    EXPECT_FALSE(A::setCurrentCell(*grid, 0, 0, true, true)) << "the current cell again";
    EXPECT_FALSE(A::setCurrentCell(*grid, 3, 2, false, true)) << "a locked row";
    EXPECT_TRUE(e.seen.isEmpty());

    // A hidden column keeps the column, still reports, and locks every column until the next press.
    EXPECT_TRUE(A::setCurrentCell(*grid, 1, 1, false, true));
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->Col(), 0);
    EXPECT_TRUE(grid->ColLocked(2));
    // A hidden row keeps the row, and every further move is refused.
    EXPECT_TRUE(A::setCurrentCell(*grid, 2, 2, false, true));
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_FALSE(A::setCurrentCell(*grid, 0, 0, false, true));
    EXPECT_EQ(e.seen, (QStringList{"RowColChanged", "RowColChanged"}));
}

TEST_F(GridTest, SetCurrentCellScrollsTheColumnIntoView)
{
    // Ten 100-pixel columns in a 400-pixel grid.
    for (int i = 0; i < 10; ++i)
        grid->AddColumn(QString::number(i), 100 * 15 - 1);
    for (int i = 0; i < 3; ++i)
        grid->AddItem(QStringLiteral("x"));
    grid->setRedraw(true);
    ASSERT_TRUE(grid->HorizontalScrollBarVisible());
    A::setCurrent(*grid, 0, 0);
    CellEvents e(*grid);
    ASSERT_TRUE(A::setCurrentCell(*grid, 0, 8, true, true));
    grid->Refresh();
    const plat::RECT right = A::columnExtent(*grid, 8);
    EXPECT_GT(A::scrollValue(*grid, 0), 0);
    EXPECT_LT(right.right, grid->ScaleWidth());
    EXPECT_GE(right.left, 0);
    EXPECT_EQ(e.seen, (QStringList{"RowColChanged", "Scroll"}));

    // Back to column 1: the bar moves left until the column starts inside.
    ASSERT_TRUE(A::setCurrentCell(*grid, 0, 1, true, true));
    grid->Refresh();
    EXPECT_GT(A::columnExtent(*grid, 1).left, 0);
    EXPECT_LE(A::scrollValue(*grid, 0), 1);
}

TEST_F(GridTest, ColumnSearchSkipsHiddenAndLockedAndWraps)
{
    build({0, 0, 0, 0, 0});
    grid->AddItem(QStringLiteral("a"));
    struct Case {
        const char* name;
        int32_t col;
        bool fromEdge;
        int32_t next, previous;
    };
    grid->setColVisible(1, false);
    grid->setColLocked(3, true);
    const Case cases[] = {
        {"from 0 over the hidden 1", 0, false, 2, 4},
        {"from 2 over the locked 3", 2, false, 4, 0},
        {"from the last: round to the first", 4, false, 0, 2},
        {"from the edges", 2, true, 0, 4},
    };
    for (const Case& c : cases) {
        A::setCurrent(*grid, 0, c.col);
        EXPECT_EQ(A::nextCol(*grid, c.fromEdge), c.next) << c.name;
        EXPECT_EQ(A::lastChosenCol(*grid), c.next) << c.name;
        EXPECT_EQ(A::previousCol(*grid, c.fromEdge), c.previous) << c.name;
    }
    // With no column that qualifies, the start position is the answer.
    for (int i = 0; i < 5; ++i)
        grid->setColVisible(i, false);
    A::setCurrent(*grid, 0, 2);
    EXPECT_EQ(A::nextCol(*grid, false), 3);
    EXPECT_EQ(A::previousCol(*grid, false), 1);
}

TEST_F(GridTest, SelectionRangesAndBulkMembers)
{
    build({0}, {"0", "1", "2", "3", "4", "5", "6"});
    EXPECT_TRUE(A::selectRange(*grid, true, 5, 2)) << "a range given backwards";
    EXPECT_EQ(grid->SelectedCount(), 4);
    EXPECT_TRUE(grid->RowSelected(2) && grid->RowSelected(5) && !grid->RowSelected(6));
    EXPECT_FALSE(A::selectRange(*grid, true, 3, 4)) << "nothing left to change";
    EXPECT_TRUE(A::selectRange(*grid, true, 4, 6));
    grid->setRowVisible(6, false);
    EXPECT_EQ(grid->SelectedCount(), 5) << "a hidden row counts";

    grid->SelectAllRows();
    EXPECT_EQ(grid->SelectedCount(), 7);
    grid->UnselectAllRows();
    EXPECT_EQ(grid->SelectedCount(), 0);

    // Back to Single Select: only the current row stays, and the host hears it.
    grid->setMultiSelect(GRID_MULTISELECT::MultiStandard);
    A::selectRange(*grid, true, 1, 4);
    grid->setRowSelected(2, false);
    A::setCurrent(*grid, 2, 0);
    CellEvents e(*grid);
    grid->setMultiSelect(GRID_MULTISELECT::SingleSelect);
    EXPECT_EQ(grid->SelectedCount(), 1);
    EXPECT_TRUE(grid->RowSelected(2));
    EXPECT_TRUE(e.seen.contains(QStringLiteral("SelectionChanged")));
    grid->SelectedClearAll();
    EXPECT_EQ(grid->SelectedCount(), 0);
}

} // namespace gridnavigationtest
} // namespace vellumark
