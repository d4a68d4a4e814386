// The current cell: refused moves, scrolling a column into view, the
// wrapping column search; and the row selection's range and bulk members.

#include "GridFixture.h"
#include "platform/runtime/FastPaths.h"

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

// Selecting or clearing every row walks the rows in the order of storage
// when the display order holds each once; rows, answer and all agree with
// the walk in display order (the scalar switch), for the whole range given
// either way round and for ranges one row short of it, on sorted rows.
TEST_F(GridTest, WholeRangeSelectionMatchesTheDisplayOrderWalk)
{
    build({0});
    constexpr int kRows = 1031;
    for (int i = 0; i < kRows; ++i)
        grid->AddItem(QStringLiteral("%1").arg((i * 7919) % kRows, 5, 10, QLatin1Char('0')));
    grid->Sort(0, GRID_SORT_TYPE::SortDescending);
    grid->setMultiSelect(GRID_MULTISELECT::MultiStandard);
    struct Case {
        bool select;
        int32_t from, to;
    };
    const Case cases[] = {{false, -1, -1}, {true, -1, -1}, {true, kRows - 1, 0}, {false, 0, kRows - 1},
                          {true, 0, kRows - 2},   {false, 1, kRows - 1}, {true, kRows + 5, -7}};
    const bool wasFast = plat::fastPaths();
    for (const Case& c : cases) {
        for (const int pattern : {0, 1, 3, 7}) {
            auto run = [&](bool fast) {
                for (int32_t r = 0; r < kRows; ++r)
                    grid->setRowSelected(r, pattern != 0 && r % pattern == 0);
                plat::setFastPaths(fast);
                const bool changed = A::selectRange(*grid, c.select, c.from, c.to);
                plat::setFastPaths(wasFast);
                QString selected;
                for (int32_t r = 0; r < kRows; ++r)
                    selected += grid->RowSelected(r) ? QLatin1Char('1') : QLatin1Char('0');
                return std::make_pair(changed, selected);
            };
            EXPECT_EQ(run(true), run(false)) << c.select << " " << c.from << ".." << c.to << " pattern " << pattern;
        }
    }
}

} // namespace gridnavigationtest
} // namespace vellumark
