// Mouse and keyboard on the grid, as scripts of input with the events they
// raise in order and the state they leave.

#include "GridInputScript.h"

#include "platform/forms/TextBox.h"

namespace vellumark {
namespace gridinputtest {

using namespace gridinput;

// These are the shift values handed to the script steps: clickAt(cell(4, 0), Shift) extends a
// selection, key('A', Ctrl) is Ctrl+A. A step without one stands for the bare key or click.
constexpr int16_t Shift = 1;
constexpr int16_t Ctrl = 2;

// Columns A, B, C, D of texts and rows "r0" ... of `n` rows.
void texts(USFlexGrid& g, int n)
{
    // A width of 1200 comes out as 80 pixels, 15 units to the pixel. The hit tests count in these
    // 80 pixels, so a change of the width here shifts their x positions.
    for (int c = 0; c < 4; ++c)
        g.AddColumn(QString(QChar(u'A' + c)), 1200);
    // One arg() call fills all four places, because it replaces every occurrence of %1; the tabs
    // split the line into cells. Row 2 reads r2, b2, c2, d2, so a test can tell from a text which
    // row has moved where.
    for (int r = 0; r < n; ++r)
        g.AddItem(QStringLiteral("r%1\tb%1\tc%1\td%1").arg(r));
}

// Asks the grid row by row, so the result is in ascending order whatever order the rows were
// selected in; expected lists must be written ascending too. The current row plays no part: it may
// be missing from the result.
std::vector<int32_t> selectedRows(const USFlexGrid& g)
{
    std::vector<int32_t> out;
    for (int32_t r = 0; r < g.ListCount(); ++r)
        if (g.RowSelected(r))
            out.push_back(r);
    return out;
}

// Entry p of the result is the index of the column shown at position p. Only the first Cols()
// entries of the grid's order are taken, so the result can be compared with a list of just the
// columns in use.
std::vector<int32_t> order(const USFlexGrid& g)
{
    return {g.ColumnOrder().begin(), g.ColumnOrder().begin() + g.Cols()};
}

// Answers Cancel for the named event.
auto cancelling(const QString& which)
{
    // The flag is assigned for every event, not just set for the named one, so cancelling
    // AfterEdit leaves the BeforeEdit ahead of it free to go on. The name is captured by value,
    // since the lambda outlives this call.
    return [which](const QString& event, bool& cancel, QString*) { cancel = event == which; };
}

TEST_F(GridInput, HitTests)
{
    using A = GridInputAccess;
    // Without columns or rows the two lookups answer differently: column 0, but row -1. A column
    // of 0 is therefore no proof that a column exists.
    EXPECT_EQ(A::columnFromX(*grid, 50), 0) << "no columns";
    EXPECT_EQ(A::rowFromY(*grid, 50), -1) << "no rows";
    texts(*grid, 30); // 80-pixel columns
    grid->setShowRowNumbers(true);
    grid->setRedraw(true);
    // The width is read from the grid, not assumed, because the x positions below start from it.
    // The test stops if it is zero, as there would then be no band for the first case to hit.
    const float numbers = A::rowNumberWidth(*grid);
    ASSERT_GT(numbers, 0);
    // The header band includes y = top itself, so row 0 begins at top + 1 and, with rows h pixels
    // high, row 1 is hit at top + h + 1.
    const int32_t top = A::headerBottom(*grid), h = static_cast<int32_t>(grid->RowHeight(0));
    struct Case {
        const char* name;
        float x;
        int32_t column;
    };
    // With row numbers n pixels wide, column 0 ends at n + 80. Its right edge reaches a little
    // into its neighbour: n + 84 still gives column 0 and n + 85 gives column 1. The last column
    // ends at n + 320, so n + 330 lies beyond them all and gives -1.
    const Case columns[] = {
        {"over the row numbers: the first column", numbers / 2, 0},
        {"4 px past a right edge still the column", numbers + 80 + 4, 0},
        {"5 px past it the next", numbers + 80 + 5, 1},
        {"right of the last column", numbers + 4 * 80 + 10, -1},
    };
    for (const Case& c : columns)
        EXPECT_EQ(A::columnFromX(*grid, c.x), c.column) << c.name;
    EXPECT_EQ(A::rowFromY(*grid, static_cast<float>(top)), -1) << "the header band";
    EXPECT_EQ(A::rowFromY(*grid, static_cast<float>(top + 1)), 0);
    EXPECT_EQ(A::rowFromY(*grid, static_cast<float>(top + h + 1)), 1);
    // The y that gave row 1 a moment ago now gives 2: the lookup returns the row's index in the
    // list, not its place among the visible rows.
    grid->setRowVisible(1, false);
    EXPECT_EQ(A::rowFromY(*grid, static_cast<float>(top + h + 1)), 2) << "hidden rows take no room";
    // Page Up's start: the first row upward that no longer fits above row 20.
    const int32_t fit = (static_cast<int32_t>(grid->ScaleHeight()) - top) / h;
    // `fit` is the number of whole rows between the header and the bottom of the grid; were it 12,
    // the answer would be row 8. Row 1 is still hidden here, so the sum holds as long as the walk
    // up from row 20 ends before it. From row 2 everything above fits, which gives -1.
    EXPECT_EQ(A::pageStartRow(*grid, 20), 20 - fit);
    EXPECT_EQ(A::pageStartRow(*grid, 2), -1);
}

TEST_F(GridInput, CheckBoxesAndClickSelection)
{
    // No row is made current here, so the first click on row 2 raises RowColChanged. AllowEdit is
    // needed for a check box to toggle with its BeforeEdit and AfterEdit.
    auto booleans = [](USFlexGrid& g) {
        g.AddColumn(QStringLiteral("Title"), 1500);
        g.AddColumn(QStringLiteral("Done"), 1500, GRID_ALIGNMENT::AlignToCenterCenter, GRID_DATA_TYPE::TypeBoolean);
        for (int r = 0; r < 4; ++r)
            g.AddItem(QStringLiteral("t%1\tFalse").arg(r));
        g.setAllowEdit(true);
    };
    // Returns a setup that starts with row 1 both current and selected. The expected selections
    // build on that: Shift+click on row 4 gives 1 to 4, and Ctrl+click on row 2 then takes 2 out,
    // leaving 1, 3 and 4.
    auto multi = [](int32_t mode) {
        return [mode](USFlexGrid& g) {
            texts(g, 6);
            g.setMultiSelect(mode);
            g.setRow(1);
        };
    };
    // The selected rows and the current row are checked separately because they can part: in
    // Single Select the Ctrl+click on the selected row 3 leaves no row selected while Row() stays
    // 3.
    auto selection = [](std::vector<int32_t> rows, int32_t current) {
        return [rows, current](USFlexGrid& g) {
            EXPECT_EQ(selectedRows(g), rows);
            EXPECT_EQ(g.Row(), current);
        };
    };
    // A press on a locked row ends before MouseDown; its release clears the
    // selection and reports only the column.
    auto lockedRowClick = [](int32_t column) {
        return QStringList{"RowColChanged", "SelectionChanged", QStringLiteral("ColumnClick %1").arg(column)};
    };
    // This is a left click on (3, 0) while another row is current. The move and the selection are
    // told before MouseDown; ColumnClick belongs to the release and comes ahead of MouseUp, with
    // Click last. A second click on the same row drops RowColChanged and SelectionChanged.
    const QStringList plainClick = {"RowColChanged", "CellClick 3,0", "SelectionChanged", "MouseDown", "ColumnClick 0", "MouseUp", "Click"};
    // An entry holds a name, the setup, the input steps, the expected events in order and a check
    // of the state left behind; the cancelling entries add an answer to the events. Setups add
    // their own columns and rows, so the row numbers and counts rely on an empty grid at the
    // start.
    const Script scripts[] = {
        {"a Boolean check box: the new value first, then the cell, its row and the grid changed",
         booleans,
         clickAt(checkBox(2, 1)),
         {"BeforeEdit 2,1", "AfterEdit 2,1,True", "RowColChanged", "CellClick 2,1", "SelectionChanged", "MouseDown", "ColumnClick 1",
          "MouseUp", "Click"},
         [](USFlexGrid& g) {
             // One toggle must show in three places: the check state, the stored text and the
             // change marks of cell, row and grid.
             EXPECT_TRUE(g.CellChecked(2, 1));
             EXPECT_EQ(g.CellText(2, 1), QStringLiteral("True"));
             EXPECT_TRUE(g.CellChanged(2, 1) && g.RowChanged(2) && g.CellsChanged());
         }},
        {"AfterEdit cancelled: the box keeps its state, the row is still chosen",
         booleans,
         clickAt(checkBox(2, 1)),
         {"BeforeEdit 2,1", "AfterEdit 2,1,True", "RowColChanged", "CellClick 2,1", "SelectionChanged", "MouseDown", "ColumnClick 1",
          "MouseUp", "Click"},
         [](USFlexGrid& g) {
             // The events are the same as for the accepted click, because AfterEdit carries the
             // proposed value before it is stored. Only the state shows the cancel, and it stops
             // just the edit: the row change to 2 goes ahead.
             EXPECT_FALSE(g.CellChecked(2, 1));
             EXPECT_EQ(g.CellText(2, 1), QStringLiteral("False"));
             EXPECT_FALSE(g.CellsChanged());
             EXPECT_EQ(g.Row(), 2);
         },
         false,
         cancelling(QStringLiteral("AfterEdit"))},
        {"a locked column keeps its checks",
         [&](USFlexGrid& g) {
             booleans(g);
             // The column must exist before it can be locked, hence the call of booleans first. A
             // locked column drops BeforeEdit and AfterEdit but leaves the rest of the click as it
             // is, unlike a locked row, which also loses CellClick, MouseDown, MouseUp and Click.
             g.setColLocked(1, true);
         },
         clickAt(checkBox(2, 1)),
         {"RowColChanged", "CellClick 2,1", "SelectionChanged", "MouseDown", "ColumnClick 1", "MouseUp", "Click"},
         [](USFlexGrid& g) { EXPECT_FALSE(g.CellChecked(2, 1)); }},
        {"a locked row keeps its checks",
         [&](USFlexGrid& g) {
             booleans(g);
             g.setRowLocked(2, true);
         },
         clickAt(checkBox(2, 1)),
         lockedRowClick(1),
         [](USFlexGrid& g) { EXPECT_FALSE(g.CellChecked(2, 1)); }},
        {"the row check box of a locked row stays",
         [](USFlexGrid& g) {
             texts(g, 3);
             g.setRowCheckBoxes(true);
             g.setRowLocked(1, true);
         },
         clickAt(rowCheck(1)),
         lockedRowClick(0),
         [](USFlexGrid& g) { EXPECT_FALSE(g.RowChecked(1)); }},
        {"Single Select: click, click again, Ctrl+click the selected row",
         multi(GRID_MULTISELECT::SingleSelect),
         steps({clickAt(cell(3, 0)), clickAt(cell(3, 0)), clickAt(cell(3, 0), Ctrl)}),
         QStringList(plainClick) << "CellClick 3,0" << "MouseDown" << "ColumnClick 0" << "MouseUp" << "Click" << "CellClick 3,0"
                                 << "SelectionChanged" << "MouseDown" << "ColumnClick 0" << "MouseUp" << "Click",
         selection({}, 3)},
        {"Multi Standard: Shift+click takes the range, Ctrl+click toggles one",
         multi(GRID_MULTISELECT::MultiStandard),
         steps({clickAt(cell(4, 0), Shift), clickAt(cell(2, 0), Ctrl)}),
         {"RowColChanged", "CellClick 4,0", "SelectionChanged", "MouseDown", "ColumnClick 0", "MouseUp", "Click", "RowColChanged",
          "CellClick 2,0", "SelectionChanged", "MouseDown", "ColumnClick 0", "MouseUp", "Click"},
         selection({1, 3, 4}, 2)},
        {"Multi Latch: every plain click toggles its row",
         multi(GRID_MULTISELECT::MultiLatch),
         steps({clickAt(cell(3, 0)), clickAt(cell(1, 0))}),
         QStringList(plainClick) << "RowColChanged" << "CellClick 1,0" << "SelectionChanged" << "MouseDown" << "ColumnClick 0"
                                 << "MouseUp" << "Click",
         selection({3}, 1)},
        {"a right press on a row of a multi selection keeps it",
         [&](USFlexGrid& g) {
             // multi() returns a function, which is called here at once. Row 1 from that setup and
             // row 3 make the selection; the press with button 2 lands on row 3, which is part of
             // it, so neither the selection nor the current row changes.
             multi(GRID_MULTISELECT::MultiStandard)(g);
             g.setRowSelected(3, true);
         },
         {move(cell(3, 0)), down(cell(3, 0), 0, 2), up(cell(3, 0), 0, 2)},
         {"MouseDown", "MouseUp"},
         selection({1, 3}, 1)},
        {"the row check box toggles without choosing the row",
         [](USFlexGrid& g) {
             texts(g, 3);
             g.setRowCheckBoxes(true);
             // Row 0 is made current first so that the check can show that two presses on the
             // check box of row 1 do not move it. The second press ends over row 2: it still
             // toggles the box, but no Click follows.
             g.setRow(0);
         },
         steps({clickAt(rowCheck(1)), {down(rowCheck(1)), move(cell(2, 0), 1), up(cell(2, 0))}}),
         {"RowChecked 1", "CellClick 1,0", "MouseDown", "ColumnClick 0", "MouseUp", "Click", "RowChecked 1", "CellClick 1,0",
          "MouseDown", "ColumnClick 0", "MouseUp"},
         [](USFlexGrid& g) {
             EXPECT_FALSE(g.RowChecked(1)) << "checked, then unchecked; the drag from there selected nothing";
             EXPECT_EQ(selectedRows(g), std::vector<int32_t>{0});
             EXPECT_EQ(g.Row(), 0);
         }},
    };
    for (const Script& s : scripts)
        run(s);
}

TEST_F(GridInput, HandCells)
{
    run({"a hand cell shows the hand; its click is told after the column's",
         [](USFlexGrid& g) {
             texts(g, 3);
             // Only (1, 2) is marked. The script passes over (0, 2), an ordinary cell of the same
             // column, before it clicks, and the pointer is read while it still rests on the
             // marked cell.
             g.setCellHandPointer(1, 2, true);
         },
         steps({{move(cell(0, 2))}, clickAt(cell(1, 2))}),
         {"RowColChanged", "CellClick 1,2", "SelectionChanged", "MouseDown", "ColumnClick 2", "CellHandClick 1,2", "MouseUp", "Click"},
         [](USFlexGrid& g) { EXPECT_EQ(g.MousePointer(), 99); }});
}

TEST_F(GridInput, PointerEnteringAndLeaving)
{
    // The moves are sent as window messages, not as the move steps used elsewhere. Three in a row
    // may raise just one MouseEnter, so the grid has to remember that the pointer is already
    // inside until WM_MOUSELEAVE arrives.
    run({"the pointer comes in, moves about and leaves: one MouseEnter, one MouseExit",
         [](USFlexGrid& g) { texts(g, 3); },
         {message(plat::WM_MOUSEMOVE, cell(0, 0)), message(plat::WM_MOUSEMOVE, cell(1, 1)), message(plat::WM_MOUSEMOVE, cell(2, 0)),
          message(plat::WM_MOUSELEAVE)},
         {"MouseEnter", "MouseExit"}});
}

TEST_F(GridInput, DragSelectionAndAutoScroll)
{
    // Forty rows are more than the grid shows at once, so there is something to scroll, and Multi
    // Standard lets a drag select a range.
    auto rows40 = [](USFlexGrid& g) {
        texts(g, 40);
        g.setMultiSelect(GRID_MULTISELECT::MultiStandard);
    };
    // The events of one row of auto-scrolling. The scripts add this list once for every row they
    // expect, so the number of copies checks the timing: below the grid, one row at once and two
    // more in wait(50), at 25 and 50 ms, make three and a scroll value of 3. The wait(100) after
    // the pointer has come back adds none.
    const QStringList step = {"RowColChanged", "SelectionChanged", "Scroll"};
    const Script scripts[] = {
        {"a drag selects from the pressed row to the row under the pointer",
         rows40,
         {move(cell(1, 0)), down(cell(1, 0)), move(cell(4, 0), 1), up(cell(4, 0))},
         {"RowColChanged", "CellClick 1,0", "SelectionChanged", "MouseDown", "RowColChanged", "SelectionChanged", "ColumnClick 0", "MouseUp"},
         [](USFlexGrid& g) {
             // The pressed row 1 stays one end of the range, and the row under the pointer is the
             // other end and becomes current. A drag ends with ColumnClick and MouseUp but no
             // Click.
             EXPECT_EQ(selectedRows(g), (std::vector<int32_t>{1, 2, 3, 4}));
             EXPECT_EQ(g.Row(), 4);
         }},
        {"below the grid: a row at once and one every 25 ms on the clock; back inside it stops",
         rows40,
         {move(cell(1, 0)), down(cell(1, 0)), move(below(10), 1), wait(50), move(cell(6, 0), 1), wait(100), up(cell(6, 0))},
         QStringList{"RowColChanged", "CellClick 1,0", "SelectionChanged", "MouseDown"} + step + step + step +
             QStringList{"ColumnClick 0", "MouseUp"},
         [](USFlexGrid& g) { EXPECT_EQ(GridInputAccess::scrollValue(g, 1), 3); }},
        {"above the grid it scrolls back up to the first row and stops there",
         rows40,
         {act([](USFlexGrid& g) {
              // Going to row 30 and back to row 2 leaves the view scrolled down a little, so that
              // two steps bring it to the top. The wait of 200 ms has time for more than two,
              // which shows that the scrolling stops at the first row. These two calls also
              // account for the first four expected events.
              g.setRow(30);
              g.setRow(2);
          }),
          move(cell(3, 0)), down(cell(3, 0)), move(below(-20), 1), wait(200), up(below(-20))},
         QStringList{"RowColChanged", "SelectionChanged", "RowColChanged", "SelectionChanged", "RowColChanged", "CellClick 3,0",
                     "SelectionChanged", "MouseDown"} +
             step + step + QStringList{"ColumnClick 0", "MouseUp"},
         [](USFlexGrid& g) { EXPECT_EQ(GridInputAccess::scrollValue(g, 1), 0); }},
    };
    for (const Script& s : scripts)
        run(s);
}

TEST_F(GridInput, KeysInsertDeleteAndTypeAhead)
{
    // Row 2 is current, with r3 and r4 below it, so that an insert or a delete visibly shifts the
    // rows that follow.
    auto five = [](USFlexGrid& g) {
        texts(g, 5);
        g.setRow(2);
    };
    // The setups build on one another and capture by reference, so scripts made from them must run
    // before this test function returns, as the loop at its end does.
    auto insert = [&](USFlexGrid& g) {
        five(g);
        g.setAllowInsert(true);
    };
    auto rowDelete = [&](USFlexGrid& g) {
        five(g);
        g.setAllowDelete(true);
    };
    // Delete in a grid whose focus marks one cell clears that cell.
    auto cellDelete = [&](USFlexGrid& g) {
        rowDelete(g);
        g.setFocusRectMode(2);
        g.setCol(1);
    };
    // Upper and lower case are mixed to show that the search ignores case: b finds Banana in row
    // 1, and be, typed 500 ms apart, finds berry in row 2. In the last script 1000 ms lie between
    // the two letters, so e is searched alone; no name starts with it and row 1 stays current.
    // Joined to the b it would have gone to row 2.
    auto names = [](USFlexGrid& g) {
        g.AddColumn(QStringLiteral("Name"), 1500);
        for (const char* n : {"apple", "Banana", "berry", "cherry"})
            g.AddItem(QString::fromLatin1(n));
        g.setRow(0);
    };
    const Script scripts[] = {
        {"Insert puts a blank row at the current one",
         insert,
         {key(plat::VK_INSERT)},
         {"BeforeInsert 2", "RowCountChanged", "RowColChanged", "SelectionChanged", "AfterInsert 2", "KeyDown 45", "KeyUp 45"},
         [](USFlexGrid& g) {
             // The blank row takes index 2 and pushes r2 to 3. The current row keeps its number,
             // although it now means another row, which is why RowColChanged is still raised.
             EXPECT_EQ(g.ListCount(), 6);
             EXPECT_EQ(g.CellText(2, 0), QString());
             EXPECT_EQ(g.CellText(3, 0), QStringLiteral("r2"));
             EXPECT_EQ(g.Row(), 2);
         }},
        {"Insert cancelled: nothing added, the key still consumed",
         insert,
         {key(plat::VK_INSERT)},
         {"BeforeInsert 2", "KeyDown 45", "KeyUp 45"},
         [](USFlexGrid& g) { EXPECT_EQ(g.ListCount(), 5); },
         false,
         cancelling(QStringLiteral("BeforeInsert"))},
        {"Delete removes the current row",
         rowDelete,
         {key(plat::VK_DELETE)},
         {"BeforeDelete 2", "RowCountChanged", "AfterDelete", "KeyDown 46", "KeyUp 46"},
         [](USFlexGrid& g) {
             EXPECT_EQ(g.ListCount(), 4);
             EXPECT_EQ(g.CellText(2, 0), QStringLiteral("r3"));
         }},
        {"Delete cancelled",
         rowDelete,
         {key(plat::VK_DELETE)},
         {"BeforeDelete 2", "KeyDown 46", "KeyUp 46"},
         [](USFlexGrid& g) { EXPECT_EQ(g.ListCount(), 5); },
         false,
         cancelling(QStringLiteral("BeforeDelete"))},
        {"Delete of a cell: the empty value told first, then stored and marked changed",
         cellDelete,
         {key(plat::VK_DELETE)},
         {"BeforeEdit 2,1", "BeforeDelete 2", "AfterEdit 2,1,", "AfterDelete", "KeyDown 46", "KeyUp 46"},
         [](USFlexGrid& g) {
             // Clearing a cell passes through both pairs of events, those of editing and those of
             // deleting. AfterEdit carries the empty text as the proposed value, and cancelling
             // it, as the next script does, also keeps AfterDelete from being raised.
             EXPECT_EQ(g.CellText(2, 1), QString());
             EXPECT_TRUE(g.CellChanged(2, 1) && g.RowChanged(2) && g.CellsChanged());
         }},
        {"Delete of a cell cancelled in AfterEdit keeps the text",
         cellDelete,
         {key(plat::VK_DELETE)},
         {"BeforeEdit 2,1", "BeforeDelete 2", "AfterEdit 2,1,", "KeyDown 46", "KeyUp 46"},
         [](USFlexGrid& g) {
             EXPECT_EQ(g.CellText(2, 1), QStringLiteral("b2"));
             EXPECT_FALSE(g.CellsChanged());
         },
         false,
         cancelling(QStringLiteral("AfterEdit"))},
        {"Delete of a cell whose row the host removes meanwhile: no other row is cleared",
         [&](USFlexGrid& g) {
             cellDelete(g);
             g.setRow(4);
             // The last row is used so that index 4 no longer exists once the handler returns; the
             // grid has to notice this before it stores the empty text. The events of RemoveRow
             // are expected ahead of AfterEdit because this handler runs before the event is
             // recorded.
             g.AfterEdit.connect([&g](int32_t, int32_t, QString&, bool&) { g.RemoveRow(4); });
         },
         {key(plat::VK_DELETE)},
         {"BeforeEdit 4,1", "BeforeDelete 4", "RowColChanged", "RowCountChanged", "AfterEdit 4,1,", "AfterDelete", "RowColChanged", "Scroll",
          "KeyDown 46", "KeyUp 46"},
         [](USFlexGrid& g) {
             EXPECT_EQ(g.ListCount(), 4);
             EXPECT_EQ(g.CellText(3, 1), QStringLiteral("b3"));
             EXPECT_FALSE(g.CellsChanged());
         }},
        {"type-ahead: b, then e within a second, then d after a pause",
         names,
         {type(u'b'), wait(500), type(u'e'), wait(1200), type(u'd')},
         {"RowColChanged", "Scroll", "KeyPress 98", "RowColChanged", "Scroll", "KeyPress 101", "KeyPress 100"},
         [](USFlexGrid& g) { EXPECT_EQ(g.Row(), 2) << "BE found berry; D alone finds nothing"; }},
        {"type-ahead: e more than a second after b searches E alone",
         names,
         {wait(1000), type(u'b'), wait(1000), type(u'e')},
         {"RowColChanged", "Scroll", "KeyPress 98", "KeyPress 101"},
         [](USFlexGrid& g) { EXPECT_EQ(g.Row(), 1); }},
    };
    for (const Script& s : scripts)
        run(s);
}

TEST_F(GridInput, HeaderGestures)
{
    // The parameter is a plain function pointer, so only lambdas without captures can be passed.
    // It runs after the rows have been added, and each script turns on just the gesture it tests.
    // The rows have three texts for four columns, so D stays empty.
    auto four = [](void (*allow)(USFlexGrid&)) {
        return [allow](USFlexGrid& g) {
            g.AddColumn(QStringLiteral("A"), 1200, GRID_ALIGNMENT::AlignToLeftCenter, GRID_DATA_TYPE::TypeNumeric);
            g.AddColumn(QStringLiteral("B"), 1200);
            g.AddColumn(QStringLiteral("C"), 1200);
            g.AddColumn(QStringLiteral("D"), 1200);
            for (const char* r : {"2\tx\t1", "1\ty\t1", "3\tx\t2"})
                g.AddItem(QString::fromLatin1(r));
            allow(g);
        };
    };
    auto sorting = four([](USFlexGrid& g) { g.setAllowColumnSort(true); });
    // `p` is the position of the header as shown, not the index of the column. The two agree here
    // until a gesture reorders the columns.
    auto headerClick = [](int32_t p, int16_t shift = 0) {
        return std::vector<Step>{move(header(p)), down(header(p), shift), up(header(p), shift)};
    };
    auto column0 = [](QStringList want) {
        return [want](USFlexGrid& g) {
            QStringList got;
            for (int32_t r = 0; r < g.ListCount(); ++r)
                got << g.CellText(r, 0);
            EXPECT_EQ(got, want);
        };
    };
    // Swap and drag use the same movement and raise the same ColumnOrderChanged 3,0, but end
    // differently: a swap exchanges the two columns, giving 3, 1, 2, 0, while a drag takes column
    // 0 out and closes the gap, giving 1, 2, 3, 0. Resizing adds the distance moved since the
    // press, not the distance from the edge: from 3 to 23 widens the column by 20 pixels, and from
    // -2 to 8 makes the row 10 higher.
    const Script scripts[] = {
        {"a header click sorts up, then down, then back to the order of adding",
         sorting,
         steps({headerClick(0), headerClick(0)}),
         // The first sort makes row 0 current (there was none).
         {"MouseDown", "RowColChanged", "SelectionChanged", "SortComplete", "ColumnClick 0", "MouseUp", "MouseDown", "SortComplete",
          "ColumnClick 0", "MouseUp"},
         column0({"3", "2", "1"})},
        {"the third click restores the order",
         sorting,
         steps({headerClick(0), headerClick(0), headerClick(0)}),
         {"MouseDown", "RowColChanged", "SelectionChanged", "SortComplete", "ColumnClick 0", "MouseUp", "MouseDown", "SortComplete",
          "ColumnClick 0", "MouseUp", "MouseDown", "RowColChanged", "SelectionChanged", "SortComplete", "ColumnClick 0", "MouseUp"},
         column0({"2", "1", "3"})},
        {"Ctrl+click adds a second key under the first",
         sorting,
         steps({headerClick(1), headerClick(2, Ctrl)}),
         {"MouseDown", "RowColChanged", "SelectionChanged", "SortComplete", "ColumnClick 1", "MouseUp", "MouseDown", "SortComplete",
          "ColumnClick 2", "MouseUp"},
         [](USFlexGrid& g) {
             // The plain click sets the first key and Ctrl+click the second, so B orders the rows
             // and C decides between the two with x: x1, x2, then y1.
             EXPECT_EQ(g.SortColumn1(), 1);
             EXPECT_EQ(g.SortColumn2(), 2);
             QStringList got;
             for (int32_t r = 0; r < g.ListCount(); ++r)
                 got << g.CellText(r, 1) + g.CellText(r, 2);
             EXPECT_EQ(got, (QStringList{"x1", "x2", "y1"}));
         }},
        {"swap: header 0 onto header 3",
         four([](USFlexGrid& g) { g.setAllowColumnSwap(true); }),
         {move(header(0)), down(header(0)), move(header(3), 1), move(header(3), 1), up(header(3))},
         {"MouseDown", "ColumnOrderChanged 3,0", "MouseUp"},
         [](USFlexGrid& g) { EXPECT_EQ(order(g), (std::vector<int32_t>{3, 1, 2, 0})); }},
        {"drag: header 0 onto header 3",
         four([](USFlexGrid& g) { g.setAllowColumnDrag(true); }),
         {move(header(0)), down(header(0)), move(header(3), 1), move(header(3), 1), up(header(3))},
         // The drag makes the last chosen column current again, in row 0 here.
         {"MouseDown", "RowColChanged", "SelectionChanged", "ColumnOrderChanged 3,0", "MouseUp"},
         [](USFlexGrid& g) { EXPECT_EQ(order(g), (std::vector<int32_t>{1, 2, 3, 0})); }},
        {"column resizing from the header band",
         four([](USFlexGrid& g) { g.setAllowColumnResizing(true); }),
         {move(columnEdge(0, 3)), down(columnEdge(0, 3)), move(columnEdge(0, 23), 1), up(columnEdge(0, 23))},
         {"MouseDown", "ColumnSizeChanged 0", "MouseUp"},
         [](USFlexGrid& g) { EXPECT_EQ(g.ColumnArray()[0].widthPixels, 80 + 20); }},
        {"row resizing",
         four([](USFlexGrid& g) { g.setAllowRowResizing(true); }),
         {move(rowEdge(1, -2)), down(rowEdge(1, -2)), move(rowEdge(1, 8), 1), up(rowEdge(1, 8))},
         {"RowColChanged", "CellClick 1,0", "SelectionChanged", "MouseDown", "MouseUp"},
         [](USFlexGrid& g) { EXPECT_EQ(g.RowHeight(1), g.DefaultRowHeight() + 10); }},
    };
    for (const Script& s : scripts)
        run(s);
}

// Columns dragged into another order, then sorted by code (Sort(-1) sorts
// again by the stored column) and by header clicks (Ctrl+click for the
// second key): the column sorted is the one clicked or named, and the one
// the arrow shows.
TEST_F(GridInput, SortAfterTheColumnsWereReordered)
{
    // Each column orders the three rows differently; column A (numbers) tells the order.
    grid->AddColumn(QStringLiteral("A"), 1200, GRID_ALIGNMENT::AlignToLeftCenter, GRID_DATA_TYPE::TypeNumeric);
    for (const char* c : {"B", "C", "D"})
        grid->AddColumn(QString::fromLatin1(c), 1200);
    // Sorted upward, B puts the numbers of column A in the order 2, 3, 1, column C in 1, 3, 2 and
    // column D in 2, 1, 3. Sorting by a wrong column therefore shows in column A.
    for (const char* r : {"1\tz\tp\tn", "2\tx\tr\tm", "3\ty\tq\to"})
        grid->AddItem(QString::fromLatin1(r));
    grid->setAllowColumnDrag(true);
    grid->setAllowColumnSort(true);
    grid->setRedraw(true);
    plat::DoEvents();
    play(*grid, *clock, {move(header(0)), down(header(0)), move(header(3), 1), move(header(3), 1), up(header(3))});
    // The cases below depend on this order, so the test stops if the drag failed: header(0) is now
    // column 1 (B) and header(3) is column 0 (A).
    ASSERT_EQ(order(*grid), (std::vector<int32_t>{1, 2, 3, 0})); // shown: B C D A
    auto headerClick = [](int32_t p, int16_t shift = 0) {
        return std::vector<Step>{move(header(p)), down(header(p), shift), up(header(p), shift)};
    };
    // The two sort columns are column indexes, not shown positions, with -1 for no second key.
    // `columnA` lists the texts of column A from the top row down.
    struct Case {
        const char* what;
        std::vector<Step> steps;
        int32_t sortColumn1, sortColumn2;
        QStringList columnA;
    };
    const Case cases[] = {
        {"by code: D up, then Sort(-1) turns D down", {act([](USFlexGrid& g) {
             // Sort takes the column's index: 3 is D, although D now stands at position 2. Upward
             // the order is 2, 1, 3, and Sort(-1) without a direction reverses it to 3, 1, 2.
             g.Sort(3, GRID_SORT_TYPE::SortAscending);
             g.Sort(-1);
         })},
         3, -1, {"3", "1", "2"}},
        {"a click on B (shown first), then Sort(-1) with a direction", steps({headerClick(0), {act([](USFlexGrid& g) {
             // With a direction given, Sort(-1) keeps the column that the click chose, B, and
             // takes the new direction instead of turning the old one round: 1, 3, 2.
             g.Sort(-1, GRID_SORT_TYPE::SortDescending);
         })}}),
         1, -1, {"1", "3", "2"}},
        {"a click on C, Ctrl+click on D", steps({headerClick(1), headerClick(2, Ctrl)}), 2, 3, {"1", "3", "2"}},
        {"a click on A (shown last), Ctrl+click on B", steps({headerClick(3), headerClick(0, Ctrl)}), 0, 1, {"1", "2", "3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grid->Sort(0, GRID_SORT_TYPE::SortNormal); // back to the order of adding, no sort columns
        // The cases share one grid, and repeated clicks on a header go up, down and back to
        // normal. Without this reset of every column, a click could carry on from the direction an
        // earlier case left behind.
        for (int32_t col = 0; col < 4; ++col)
            grid->Sort(col, GRID_SORT_TYPE::SortNormal);
        play(*grid, *clock, c.steps);
        EXPECT_EQ(grid->SortColumn1(), c.sortColumn1);
        EXPECT_EQ(grid->SortColumn2(), c.sortColumn2);
        QStringList a;
        // CellText also goes by column index, so 0 still reads column A although it is shown last.
        for (int32_t r = 0; r < grid->ListCount(); ++r)
            a << grid->CellText(r, 0);
        EXPECT_EQ(a, c.columnA);
    }
}

TEST_F(GridInput, KeysMoveSelectAndToggle)
{
    // Thirty rows, 0 to 29, leave room for the view to scroll and put the last row that Shift+End
    // reaches at 29.
    auto at = [](int32_t mode, int32_t row, int32_t col) {
        return [=](USFlexGrid& g) {
            texts(g, 30);
            g.setMultiSelect(mode);
            g.setRow(row);
            g.setCol(col);
        };
    };
    auto cellIs = [](int32_t row, int32_t col, std::vector<int32_t> selected) {
        return [=](USFlexGrid& g) {
            EXPECT_EQ(g.Row(), row);
            EXPECT_EQ(g.Col(), col);
            EXPECT_EQ(selectedRows(g), selected);
        };
    };
    // A key that moves the current cell: the move, the selection when it changed, the host's key.
    auto moved = [](int32_t code, bool selection = true) {
        // Scroll is expected for every such move, even from row 1 to row 2, where the view has no
        // need to shift. A move within the row, such as Right or Home, passes false because the
        // selected row stays the same.
        QStringList e{"RowColChanged", "Scroll"};
        if (selection)
            e << "SelectionChanged";
        return e << QStringLiteral("KeyDown %1").arg(code) << QStringLiteral("KeyUp %1").arg(code);
    };
    const int32_t single = GRID_MULTISELECT::SingleSelect, standard = GRID_MULTISELECT::MultiStandard, latch = GRID_MULTISELECT::MultiLatch;
    // Down, Down, Up runs through rows 2, 3 and 2. Right from column 3 wraps to column 0 of the
    // same row, and Shift+Tab goes on to column 1, hence (1, 1). Shift with End selects from the
    // starting row to the last: 27, 28, 29. Shift+Down keeps row 1 selected in Multi Standard but
    // not in Multi Latch.
    const Script scripts[] = {
        {"Down, Down, Up: the new row alone is selected", at(single, 1, 0), {key(plat::VK_DOWN), key(plat::VK_DOWN), key(plat::VK_UP)},
         moved(40) + moved(40) + moved(38), cellIs(2, 0, {2})},
        {"Right from the last column comes round; Shift+Tab moves right too", at(single, 1, 3),
         {key(plat::VK_RIGHT), key(plat::VK_TAB, Shift)}, moved(39, false) + moved(9, false), cellIs(1, 1, {1})},
        {"Home and End go to the first and last columns", at(single, 1, 2), {key(plat::VK_END), key(plat::VK_HOME)}, moved(35, false) + moved(36, false),
         cellIs(1, 0, {1})},
        {"Shift+Down adds in Multi Standard", at(standard, 1, 0), {key(plat::VK_DOWN, Shift)}, moved(40), cellIs(2, 0, {1, 2})},
        {"Shift+Down replaces in Multi Latch", at(latch, 1, 0), {key(plat::VK_DOWN, Shift)}, moved(40), cellIs(2, 0, {2})},
        {"Shift+Home selects up to the first row", at(standard, 3, 0), {key(plat::VK_HOME, Shift)}, moved(36), cellIs(0, 0, {0, 1, 2, 3})},
        {"Shift+End selects down to the last row", at(standard, 27, 0), {key(plat::VK_END, Shift)}, moved(35), cellIs(29, 0, {27, 28, 29})},
        {"Page Down moves the view, not the current row", at(single, 1, 0), {key(plat::VK_NEXT)}, {"KeyDown 34", "KeyUp 34"},
         [&](USFlexGrid& g) {
             // The current cell and the selection must be untouched while the view has moved. The
             // scroll value is only given a lower bound, since the size of a page depends on the
             // height of the grid.
             cellIs(1, 0, {1})(g);
             EXPECT_GT(GridInputAccess::scrollValue(g, 1), 5);
         }},
        {"Ctrl+A selects every row in Multi Latch", at(latch, 1, 0), {key('A', Ctrl)}, {"SelectionChanged", "KeyDown 65", "KeyUp 65"},
         [](USFlexGrid& g) { EXPECT_EQ(g.SelectedCount(), 30); }},
        {"Ctrl+A does nothing in Multi Standard", at(standard, 1, 0), {key('A', Ctrl)}, {"KeyDown 65", "KeyUp 65"},
         cellIs(1, 0, {1})},
        {"Space on a Boolean cell: the new value told, no editor",
         [](USFlexGrid& g) {
             g.AddColumn(QStringLiteral("Done"), 1500, GRID_ALIGNMENT::AlignToCenterCenter, GRID_DATA_TYPE::TypeBoolean);
             g.AddItem(QStringLiteral("False"));
             g.setAllowEdit(true);
             g.setRow(0);
             g.setCol(0);
         },
         {key(plat::VK_SPACE)},
         {"BeforeEdit 0,0", "AfterEdit 0,0,True", "KeyDown 32", "KeyUp 32"},
         [](USFlexGrid& g) { EXPECT_TRUE(g.CellChecked(0, 0)); }},
        {"Space on a Boolean cell cancelled in AfterEdit, and in a locked column",
         [](USFlexGrid& g) {
             g.AddColumn(QStringLiteral("Done"), 1500, GRID_ALIGNMENT::AlignToCenterCenter, GRID_DATA_TYPE::TypeBoolean);
             g.AddColumn(QStringLiteral("Kept"), 1500, GRID_ALIGNMENT::AlignToCenterCenter, GRID_DATA_TYPE::TypeBoolean);
             g.AddItem(QStringLiteral("False\tFalse"));
             g.setAllowEdit(true);
             g.setRow(0);
             g.setCol(0);
         },
         {key(plat::VK_SPACE), act([](USFlexGrid& g) {
              // This runs between the two presses of Space. The second one raises neither
              // BeforeEdit nor AfterEdit, so it is the lock that stops it and not the cancel that
              // stopped the first.
              g.setCol(1);
              g.setColLocked(1, true);
          }),
          key(plat::VK_SPACE)},
         {"BeforeEdit 0,0", "AfterEdit 0,0,True", "KeyDown 32", "KeyUp 32", "KeyDown 32", "KeyUp 32"},
         [](USFlexGrid& g) {
             EXPECT_FALSE(g.CellChecked(0, 0));
             EXPECT_FALSE(g.CellChecked(0, 1));
             EXPECT_FALSE(g.CellsChanged());
         },
         false,
         cancelling(QStringLiteral("AfterEdit"))},
        {"Space keeps the check of a locked row",
         [](USFlexGrid& g) {
             texts(g, 2);
             g.setRowCheckBoxes(true);
             g.setRow(0);
             g.setCol(0);
             // Locking comes last, once the row is current. Space would otherwise act on the row's
             // check box here, as the column holds plain text.
             g.setRowLocked(0, true);
         },
         {key(plat::VK_SPACE)},
         {"KeyDown 32", "KeyUp 32"},
         [](USFlexGrid& g) { EXPECT_FALSE(g.RowChecked(0)); }},
    };
    for (const Script& s : scripts)
        run(s);
}

TEST_F(GridInput, EditingKeys)
{
    // Rows r0..r2 of texts, editable, the cell (1, 1) current and the keyboard on the grid.
    auto editable = [](int32_t trigger) {
        return [trigger](USFlexGrid& g) {
            texts(g, 3);
            g.setAllowEdit(true);
            // The trigger decides how a letter typed on the closed cell is treated: under `anyKey`
            // it opens the editor, while the `f2Only` script opens it with F2 before typing.
            g.setEditTrigger(trigger);
            g.setRow(1);
            g.setCol(1);
            g.SetFocus();
        };
    };
    const int32_t anyKey = GRID_EDIT_TRIGGER::OnF2OrDblClick;
    const int32_t f2Only = GRID_EDIT_TRIGGER::OnF2Key;
    // The cell (1, col) is current, holds `text`, and the edit is open or closed.
    auto after = [](int32_t col, const char* text, bool open) {
        // The text is read from (1, 1), where the edit took place, even when the current cell has
        // moved on: after "xy" and Right, the current column is 2 and "xy" stands in column 1. The
        // cell counts as changed exactly when its text differs from the b1 it started with, so Esc
        // must leave no mark.
        return [=](USFlexGrid& g) {
            EXPECT_EQ(g.Row(), 1);
            EXPECT_EQ(g.Col(), col);
            EXPECT_EQ(g.CellText(1, 1), QString::fromLatin1(text));
            EXPECT_EQ(g.EditPending(), open);
            EXPECT_EQ(g.txtEdit()->Visible(), open);
            EXPECT_EQ(g.CellChanged(1, 1), QString::fromLatin1(text) != QStringLiteral("b1"));
            EXPECT_EQ(plat::GetFocus(), static_cast<plat::HWND>(g.hWnd())) << "the keys go on to the grid";
        };
    };
    // A key the grid acts on before the editor; a letter typed into the open editor.
    auto keyed = [](int32_t code) { return QStringList{QStringLiteral("KeyDown %1").arg(code), QStringLiteral("KeyUp %1").arg(code)}; };
    auto typedIn = [](char c) {
        // Key events carry the code of the upper-case letter and the character events the letter
        // itself: x gives KeyDown 88, KeyPress 120, EditKeyPress 1,120 and KeyUp 88.
        const int code = QChar(c).toUpper().unicode();
        return QStringList{QStringLiteral("KeyDown %1").arg(code), QStringLiteral("KeyPress %1").arg(int(c)),
                           QStringLiteral("EditKeyPress 1,%1").arg(int(c)), QStringLiteral("KeyUp %1").arg(code)};
    };
    // F2 opens the editor over the whole text; the first letter typed opens it with that letter alone.
    const QStringList f2 = QStringList{"BeforeEdit 1,1"} + keyed(113);
    auto firstLetter = [](char c) {
        // The order differs from that of a letter typed into an open editor: BeforeEdit follows
        // KeyDown, since this key opens the edit, and EditKeyPress comes before KeyPress instead
        // of after it.
        const int code = QChar(c).toUpper().unicode();
        return QStringList{QStringLiteral("KeyDown %1").arg(code), "BeforeEdit 1,1", QStringLiteral("EditKeyPress 1,%1").arg(int(c)),
                           QStringLiteral("KeyPress %1").arg(int(c)), QStringLiteral("KeyUp %1").arg(code)};
    };
    const QStringList moved = {"RowColChanged", "Scroll"};
    // How the editor was opened decides what the arrows do. After F2 they stay inside the text.
    // After a typed letter they leave the cell at the end of the text: with "x" the first Left
    // goes in front of the letter, and the second commits and moves to column 0. The commit comes
    // first, so AfterEdit still names cell 1,1 ahead of RowColChanged.
    const Script scripts[] = {
        {"F2: Left and Right stay in the editor; Enter commits in place", editable(anyKey),
         steps({{press(plat::VK_F2)}, typeKeys("x"), {press(plat::VK_LEFT), press(plat::VK_RIGHT), press(plat::VK_RETURN)}}),
         f2 + typedIn('x') + keyed(37) + keyed(39) + QStringList{"KeyDown 13", "AfterEdit 1,1,x", "SelectionChanged", "KeyUp 13"},
         after(1, "x", false)},
        {"typed: the letter replaces the text; Right at its end commits and moves right", editable(anyKey),
         steps({typeKeys("xy"), {press(plat::VK_RIGHT)}}),
         firstLetter('x') + typedIn('y') + QStringList{"AfterEdit 1,1,xy"} + moved + keyed(39), after(2, "xy", false)},
        {"typed: Left inside the text moves the caret, at its start commits and moves left", editable(anyKey),
         steps({typeKeys("x"), {press(plat::VK_LEFT), press(plat::VK_LEFT)}}),
         firstLetter('x') + keyed(37) + QStringList{"AfterEdit 1,1,x"} + moved + keyed(37), after(0, "x", false)},
        // The form keeps Tab for its focus order (no control's KeyDown sees
        // it), so here the grid's key handlers are given it directly.
        {"typed: Tab at the end commits and moves right", editable(anyKey), steps({typeKeys("x"), {key(plat::VK_TAB)}}),
         firstLetter('x') + QStringList{"AfterEdit 1,1,x"} + moved + keyed(9), after(2, "x", false)},
        {"typed: Enter commits in place", editable(anyKey), steps({typeKeys("x"), {press(plat::VK_RETURN)}}),
         firstLetter('x') + QStringList{"KeyDown 13", "AfterEdit 1,1,x", "SelectionChanged", "KeyUp 13"}, after(1, "x", false)},
        {"F2 then Esc: no AfterEdit, the cell keeps its text", editable(anyKey),
         steps({{press(plat::VK_F2)}, typeKeys("x"), {press(plat::VK_ESCAPE)}}), f2 + typedIn('x') + keyed(27), after(1, "b1", false)},
        {"typed then Esc", editable(anyKey), steps({typeKeys("x"), {press(plat::VK_ESCAPE)}}), firstLetter('x') + keyed(27),
         after(1, "b1", false)},
        // Enter's character reaches the host (and the closed editor's filter)
        // from the pump of the commit's repaint, before the key's KeyDown.
        {"typing does not edit: Enter and Esc act in the key-down", editable(f2Only),
         steps({{press(plat::VK_F2)}, typeKeys("x"), {press(plat::VK_RETURN), press(plat::VK_F2)}, typeKeys("z"), {press(plat::VK_ESCAPE)}}),
         f2 + typedIn('x') + QStringList{"AfterEdit 1,1,x", "KeyPress 13", "EditKeyPress 1,13", "KeyDown 13", "KeyUp 13"} + f2 + typedIn('z') +
             QStringList{"KeyDown 27", "KeyPress 27", "EditKeyPress 1,27", "KeyUp 27"},
         after(1, "x", false)},
        {"a click on another row commits the edit before it moves", editable(anyKey), steps({typeKeys("q"), clickAt(cell(2, 0))}),
         firstLetter('q') + QStringList{"AfterEdit 1,1,q", "RowColChanged", "CellClick 2,0", "SelectionChanged", "MouseDown", "ColumnClick 0",
                                        "MouseUp", "Click"},
         [](USFlexGrid& g) {
             // The edit is stored in the cell it was opened on, although the click has made row 2
             // current. Were the move made first, the text could end up in the wrong row.
             EXPECT_EQ(g.Row(), 2);
             EXPECT_EQ(g.CellText(1, 1), QStringLiteral("q"));
             EXPECT_TRUE(g.CellChanged(1, 1));
             EXPECT_FALSE(g.EditPending());
         }},
        {"AfterEdit cancelled: Enter leaves the editor open with its text", editable(anyKey), steps({typeKeys("q"), {press(plat::VK_RETURN)}}),
         firstLetter('q') + QStringList{"KeyDown 13", "AfterEdit 1,1,q", "KeyUp 13"},
         [](USFlexGrid& g) {
             // A refused commit keeps the typed text in the editor and the old text in the cell,
             // so the user can correct the entry or leave it with Esc.
             EXPECT_TRUE(g.EditPending());
             EXPECT_TRUE(g.txtEdit()->Visible());
             EXPECT_EQ(g.txtEdit()->Text(), QStringLiteral("q"));
             EXPECT_EQ(g.CellText(1, 1), QStringLiteral("b1"));
         },
         false, cancelling(QStringLiteral("AfterEdit"))},
    };
    for (const Script& s : scripts)
        run(s);
}

} // namespace gridinputtest
} // namespace vellumark
