// Rows: the current cell and the selection, removing rows with the events
// each case raises, the count of changes of the rows' order, the per-row
// properties and the arrow keys' target.

#include <functional>

#include "vellumark/controls/flexgrid/tests/GridFixture.h"

using namespace vellumark;
using gridtest::GridTest;

namespace {

// What the grid raises, in order, while it lives.
struct Events {
    // Signal names in the order the grid raised them. A test clears the list between steps, so
    // each comparison covers one step.
    QStringList seen;
    USFlexGrid* grid = nullptr;
    // The slots capture this object, and the grid outlives it, so they must be disconnected before
    // it goes. disconnectAll drops every slot on the three signals, not just the ones attached
    // here.
    ~Events()
    {
        if (grid) {
            grid->RowColChanged.disconnectAll();
            grid->SelectionChanged.disconnectAll();
            grid->RowCountChanged.disconnectAll();
        }
    }
    void attach(USFlexGrid& g)
    {
        grid = &g;
        g.RowColChanged.connect([this] { seen << QStringLiteral("RowColChanged"); });
        g.SelectionChanged.connect([this] { seen << QStringLiteral("SelectionChanged"); });
        g.RowCountChanged.connect([this] { seen << QStringLiteral("RowCountChanged"); });
    }
};

} // namespace

TEST_F(GridTest, RowColSetMovesSelectsAndRefusesHiddenTargets)
{
    build({0, 0, 0}, {"0", "1", "2", "3", "4"});
    Events e;
    e.attach(*grid);
    grid->setRow(5);
    EXPECT_EQ(grid->Row(), 4); // clamped to the last row
    EXPECT_TRUE(grid->RowSelected(4));
    EXPECT_EQ(e.seen, (QStringList{"RowColChanged", "SelectionChanged"}));

    e.seen.clear();
    // A column of -1 leaves the column out of the request; only the row is asked for.
    grid->RowColSet(1, -1);
    EXPECT_FALSE(grid->RowSelected(4));
    EXPECT_TRUE(grid->RowSelected(1));
    EXPECT_EQ(e.seen, (QStringList{"RowColChanged", "SelectionChanged"}));
    e.seen.clear();
    grid->RowColSet(1, -1); // current and selected already
    EXPECT_TRUE(e.seen.isEmpty());

    grid->setRowVisible(3, false);
    grid->RowColSet(3, -1);
    EXPECT_EQ(grid->Row(), 1);
    grid->setColVisible(2, false);
    // Row 2 is visible but column 2 is hidden. One hidden part refuses the whole call, so the row
    // stays at 1.
    grid->RowColSet(2, 2);
    EXPECT_EQ(grid->Row(), 1);
    grid->RowColSet(-1, 1); // a visible column while the row is current
    EXPECT_EQ(grid->Col(), 1);

    // A locked row: the view refuses it, yet it becomes current and selected.
    grid->setRowLocked(0, true);
    e.seen.clear();
    grid->RowColSet(0, -1);
    EXPECT_EQ(grid->Row(), 0);
    EXPECT_TRUE(grid->RowSelected(0));
    // No RowColChanged for the locked row, although Row() did go from 1 to 0. A listener that
    // tracks the current row by that event alone misses this move.
    EXPECT_EQ(e.seen, (QStringList{"SelectionChanged"}));
}

TEST_F(GridTest, RemoveRowKeepsCountsAndRaisesWhatEachCaseRaises)
{
    struct Case {
        const char* name;
        // For current, -1 means no current row, and for selected it means none is selected
        // beforehand. For remove, -1 asks for the current row.
        int32_t multiSelect, current, selected, remove;
        QStringList events;
        int32_t rowAfter;
        std::vector<int32_t> selectedAfter;
    };
    // Rows hold 10 to 50. Removing current row 2 leaves the index at 2, now on the 40, so
    // RowColChanged is not raised; removing current row 4 has to step back to 3. In the third case
    // the current row goes from 1 to 0 while the selection stays on 1.
    const Case cases[] = {
        {"single, current selected row 2", 0, 2, 2, -1, {"RowCountChanged"}, 2, {2}},
        {"single, the last row", 0, 4, 4, -1, {"RowColChanged", "RowCountChanged"}, 3, {3}},
        {"another row than the last, current elsewhere", 0, 1, 1, 4, {"RowColChanged", "RowCountChanged"}, 0, {1}},
        {"multi, a selected row", 1, 0, 2, 2, {"SelectionChanged", "RowCountChanged"}, 0, {}},
        {"past the end removes the last", 0, -1, -1, 99, {"RowCountChanged"}, -1, {}},
    };
    for (const Case& c : cases) {
        // The mode first: switching to Single Select selects the current row.
        grid->setMultiSelect(c.multiSelect);
        grid->ClearAll();
        build({1}, {"10", "20", "30", "40", "50"});
        GridTestAccess::setCurrent(*grid, c.current, -1);
        if (c.selected >= 0)
            grid->setRowSelected(c.selected, true);
        // Attached after the setup, so the list holds just what RemoveRow raises. It is destroyed
        // at the end of each pass, before the next pass changes the mode and clears the grid.
        Events e;
        e.attach(*grid);
        grid->RemoveRow(c.remove);
        EXPECT_EQ(e.seen, c.events) << c.name;
        EXPECT_EQ(grid->ListCount(), 4) << c.name;
        EXPECT_EQ(grid->Row(), c.rowAfter) << c.name;
        std::vector<int32_t> selected;
        for (int32_t r = 0; r < grid->ListCount(); ++r)
            if (grid->RowSelected(r))
                selected.push_back(r);
        EXPECT_EQ(selected, c.selectedAfter) << c.name;
    }
    // The total of the removed 50 went with it.
    EXPECT_DOUBLE_EQ(grid->TotalColumns(0), 100);

    // The only row: the grid is empty and Redraw stays off.
    grid->ClearAll();
    build({0}, {"x"});
    // Switched on first, so that the false read below can only come from removing the last
    // remaining row.
    grid->setRedraw(true);
    Events e;
    e.attach(*grid);
    grid->RemoveRow(0);
    EXPECT_EQ(e.seen, (QStringList{"RowCountChanged"}));
    EXPECT_FALSE(grid->Redraw());
    EXPECT_EQ(grid->Row(), -1);
    e.seen.clear();
    grid->RemoveRow(0); // empty: nothing
    EXPECT_TRUE(e.seen.isEmpty());
}

TEST_F(GridTest, RemoveRowReleasesLooksAndTrimsSpareRecords)
{
    build({0}, {"a", "b", "c"});
    grid->setCellBackColor(0, 0, 0xFF);
    grid->setCellBackColor(2, 0, 0xFF);
    // The sort makes display order differ from the order of adding, so the removal has to release
    // the look of the row shown at the index. Cells "a" and "c" share look record 1: removing "c"
    // takes its count from 2 to 1, and removing "a" takes it to 0.
    grid->Sort(0, GRID_SORT_TYPE::SortDescending); // c, b, a
    grid->RemoveRow(0);
    EXPECT_EQ(grid->CellFormatTable()[1].refCount, 1);
    EXPECT_EQ(column(0), (QStringList{"b", "a"}));
    grid->RemoveRow(1);
    EXPECT_EQ(grid->CellFormatTable()[1].refCount, 0);

    grid->Clear();
    for (int i = 0; i < 30; ++i)
        grid->AddItem(QString::number(i));
    // The trim point below follows from this size. At 24 rows 10 records are spare and stay; at 23
    // rows there would be 11, so the array is cut to 23. The last three removals leave 3 spare,
    // too few for another cut.
    ASSERT_EQ(grid->RowArray().size(), 34u);
    for (int i = 0; i < 10; ++i)
        grid->RemoveRow(0);
    // Trimmed once more than 10 spare records would remain (at 23 rows).
    EXPECT_EQ(grid->RowArray().size(), 23u);
    EXPECT_EQ(grid->RowOrder().size(), 23u);
    // Texts 0 to 9 were removed from the top, so "10" comes first. This shows the rows that remain
    // are still found after the trim.
    EXPECT_EQ(grid->CellText(0, 0), QStringLiteral("10"));
}

TEST_F(GridTest, DeleteSelectedRemovesTheSelectionThenMakesRowZeroCurrent)
{
    build({0}, {"0", "1", "2", "3"});
    grid->setMultiSelect(GRID_MULTISELECT::MultiStandard);
    grid->setRowSelected(1, true);
    grid->setRowSelected(2, true);
    // Both selected rows go in one call, although removing row 1 shifts the row after it.
    grid->DeleteSelected();
    EXPECT_EQ(column(0), (QStringList{"0", "3"}));
    EXPECT_EQ(grid->Row(), 0);
    grid->DeleteSelected(); // row 0 is selected now
    EXPECT_EQ(column(0), (QStringList{"3"}));

    grid->setMultiSelect(GRID_MULTISELECT::SingleSelect);
    grid->RowColSet(0, -1);
    grid->DeleteSelected();
    EXPECT_EQ(grid->ListCount(), 0);
}

// Whoever holds rows by index across a call learns from the count whether
// they still stand there: every change of the order moves it, and nothing
// else does.
TEST_F(GridTest, RowOrderChangesCountWhatMovesRowsAndNothingElse)
{
    struct Case {
        const char* name;
        std::function<void(USFlexGrid&)> act;
        // Whether the count must differ afterwards. By how much is left open, so a caller should
        // compare for equality and not expect steps of one.
        bool moves;
    };
    const Case cases[] = {
        {"a row added at the end", [](USFlexGrid& g) { g.AddItem(QStringLiteral("9")); }, false},
        {"a cell's text, a row's data", [](USFlexGrid& g) { g.setCellText(1, 0, QStringLiteral("7")); g.setRowData(1, 5); }, false},
        {"the current row", [](USFlexGrid& g) { g.setRow(2); }, false},
        {"a row put in above others", [](USFlexGrid& g) { g.AddItem(QStringLiteral("9"), 1); }, true},
        {"a row removed", [](USFlexGrid& g) { g.RemoveRow(0); }, true},
        {"rows removed in one pass", [](USFlexGrid& g) { g.RemoveRows({0, 2}); }, true},
        {"no row removed", [](USFlexGrid& g) { g.RemoveRows({99}); }, false},
        {"a clear", [](USFlexGrid& g) { g.Clear(); }, true},
        {"a sort", [](USFlexGrid& g) { g.Sort(0, GRID_SORT_TYPE::SortDescending); }, true},
    };
    for (const Case& c : cases) {
        grid->ClearAll();
        build({1}, {"1", "2", "3"});
        // Read after the rebuild, since clearing and filling the grid may move the count too.
        const uint64_t before = grid->RowOrderChanges();
        c.act(*grid);
        EXPECT_EQ(grid->RowOrderChanges() != before, c.moves) << c.name;
    }
}

TEST_F(GridTest, ClearExFitsOnlyAGridWithRows)
{
    build({0});
    grid->ClearEx();
    EXPECT_FALSE(grid->Redraw());
    // With no rows there is nothing to fit to, so the width stands. Once a row exists, the same
    // call refits the column, empties the grid and turns Redraw on.
    EXPECT_FLOAT_EQ(grid->ColWidth(0), 1001);
    grid->AddItem(QStringLiteral("x"));
    grid->ClearEx();
    EXPECT_TRUE(grid->Redraw());
    EXPECT_EQ(grid->ListCount(), 0);
    EXPECT_NE(grid->ColWidth(0), 1001);
}

TEST_F(GridTest, RowPropertiesOnEmptyAndFilledGrids)
{
    build({0});
    // With no rows the getters return fixed answers instead of failing: locked, an empty tag, an
    // invalid image.
    EXPECT_TRUE(grid->RowLocked());
    EXPECT_EQ(grid->RowTag(), QString());
    EXPECT_FALSE(grid->RowImage().isValid());
    EXPECT_EQ(grid->Rows(), 0);
    grid->setRowTag(0, QStringLiteral("x")); // nothing

    grid->AddItem(QStringLiteral("a"));
    grid->AddItem(QStringLiteral("b"));
    // Heights become whole numbers, with halves going to the even neighbour: 30.5 gives 30 and
    // 31.5 gives 32.
    grid->setRowHeight(0, 30.5);
    EXPECT_FLOAT_EQ(grid->RowHeight(0), 30);
    grid->setRowHeight(0, 31.5);
    EXPECT_FLOAT_EQ(grid->RowHeight(0), 32);
    grid->setRedraw(true);
    const int64_t before = grid->PaintCount();
    grid->setRowVisible(1, false);
    grid->setRowVisible(1, false);
    // Two calls, one paint: the second finds the row hidden already and does not repaint.
    EXPECT_EQ(grid->PaintCount(), before + 1);
    grid->setRowGroupHeader(0, 5);
    EXPECT_EQ(grid->RowGroupHeader(0), 5);
    EXPECT_FALSE(grid->RowAdded(40));
}

TEST_F(GridTest, ArrowKeysSkipLockedRows)
{
    build({0}, {"0", "1", "2", "3"});
    GridTestAccess::setCurrent(*grid, 0, -1);
    grid->setRowLocked(1, true);
    grid->setRowLocked(2, true);
    // False searches downwards and true upwards. From row 0 the search passes locked rows 1 and 2
    // and stops at 3.
    EXPECT_EQ(GridTestAccess::findUnlockedRow(*grid, false), 3);
    grid->setRowLocked(3, true);
    // With every row below locked, the search still answers 3, the last row, so a result is no
    // proof that the row is unlocked.
    EXPECT_EQ(GridTestAccess::findUnlockedRow(*grid, false), 3);
    GridTestAccess::setCurrent(*grid, 3, -1);
    grid->setRowLocked(0, false);
    EXPECT_EQ(GridTestAccess::findUnlockedRow(*grid, true), 0);
}
