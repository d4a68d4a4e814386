// In-cell editing with the inner editor: when an edit opens, what the
// editor shows, what typing lets through, and what a commit stores.

#include "GridFixture.h"

#include <optional>

#include "platform/forms/TextBox.h"
#include "platform/win/Window.h"
#include "vellumark/controls/flexgrid/USFlexGridViewSettings.h"

namespace vellumark {
namespace grideditingtest {

// Drives edits through a live grid on a loaded form and checks both the stored cells and the
// events around them. A test opens an edit with open(), puts text into the one inner editor,
// commits with UpdateCell and then reads the grid. The two handlers log the address of each
// BeforeEdit and AfterEdit and answer from cancelBefore, cancelAfter and hostValue, which they
// read when the event fires, so a test can change the host's answer halfway. An open edit carries
// over to the next step, so the loops finish one before opening another.
class GridEditing : public gridtest::GridTest {
protected:
    // A text, a number and a check-box column; two rows.
    void SetUp() override
    {
        GridTest::SetUp();
        build({GRID_DATA_TYPE::TypeString, GRID_DATA_TYPE::TypeNumeric, GRID_DATA_TYPE::TypeBoolean},
              {QStringLiteral("alpha\t10\t0"), QStringLiteral("beta\t20\t1")});
        grid->setAllowEdit(true);
        grid->setRedraw(true);
        grid->BeforeEdit.connect([this](int32_t row, int32_t col, bool& cancel) {
            before.push_back({row, col});
            cancel = cancelBefore;
        });
        grid->AfterEdit.connect([this](int32_t row, int32_t col, QString& value, bool& cancel) {
            after.push_back({row, col});
            afterValues << value;
            if (hostValue)
                value = *hostValue;
            cancel = cancelAfter;
        });
    }
    // Makes the cell current, then starts the edit through the private routine. Nothing is
    // returned, so a caller that needs an open editor checks EditPending() itself.
    void open(int32_t row, int32_t col)
    {
        grid->RowColSet(row, col);
        GridTestAccess::beginEdit(*grid, row, col);
    }
    plat::forms::TextBox& editor() { return *grid->txtEdit(); }

    std::vector<std::pair<int32_t, int32_t>> before, after;
    QStringList afterValues;
    bool cancelBefore = false, cancelAfter = false;
    std::optional<QString> hostValue;
};

// Each case runs on one fresh row, so the change marks start clear. A text of blanks alone counts
// as an empty one before it is compared: three blanks over an empty cell are no change, two blanks
// over "x" are, and " x" keeps its leading blank. An unchanged text closes the editor without
// asking the host.
TEST_F(GridEditing, CommitStoresWhatChangedAndMarksCellRowAndGrid)
{
    struct Case {
        const char* what;
        int32_t col;
        QString cell, typed;
        std::optional<QString> host;
        bool raised;
        QString stored;
        // Total after the commit less the total before: 10 to 15 gives 5, and "n/a" to 7 gives 7
        // because the old text added 0.
        double totalDelta;
    };
    const Case cases[] = {
        {"same text", 0, "abc", "abc", {}, false, "abc", 0},
        {"blanks over an empty cell", 0, "", "   ", {}, false, "", 0},
        {"blanks over a text", 0, "x", "  ", {}, true, "", 0},
        {"a leading blank counts", 0, "x", " x", {}, true, " x", 0},
        {"case counts", 0, "abc", "ABC", {}, true, "ABC", 0},
        {"the host's value is stored", 0, "a", "b", QStringLiteral("host"), true, "host", 0},
        {"host blanks empty the cell", 0, "a", "b", QStringLiteral("   "), true, "", 0},
        {"numbers keep the running total", 1, "10", "15", {}, true, "15", 5},
        {"a text that is no number counts 0", 1, "n/a", "7", {}, true, "7", 7},
        {"a date is stored as typed", 0, "", "1/2/2024", {}, true, "1/2/2024", 0},
    };
    for (const Case& c : cases) {
        grid->Clear();
        grid->AddItem(c.col == 0 ? c.cell + QStringLiteral("\t1\t0") : QStringLiteral("a\t") + c.cell + QStringLiteral("\t0"));
        ASSERT_FALSE(grid->CellsChanged()) << c.what;
        const double total = grid->TotalColumns(c.col);
        after.clear();
        hostValue = c.host;
        open(0, c.col);
        ASSERT_TRUE(grid->EditPending()) << c.what;
        EXPECT_TRUE(editor().Visible()) << c.what;
        EXPECT_EQ(editor().Text(), c.cell) << c.what;
        editor().setText(c.typed);
        EXPECT_TRUE(grid->UpdateCell(false)) << c.what;
        EXPECT_FALSE(grid->EditPending()) << c.what;
        EXPECT_FALSE(editor().Visible()) << c.what;
        EXPECT_EQ(after.size(), c.raised ? 1u : 0u) << c.what;
        EXPECT_EQ(grid->CellText(0, c.col), c.stored) << c.what;
        EXPECT_DOUBLE_EQ(grid->TotalColumns(c.col) - total, c.totalDelta) << c.what;
        EXPECT_EQ(grid->CellChanged(0, c.col), c.raised) << c.what;
        EXPECT_EQ(grid->RowChanged(0), c.raised) << c.what;
        EXPECT_EQ(grid->CellsChanged(), c.raised) << c.what;
    }
}

// Rows removed while a title is being edited (the download list removes
// finished downloads): the edit stays with its row, and the edit of a row
// that goes ends without storing anything.
TEST_F(GridEditing, AnEditFollowsItsRowWhenRowsAreRemoved)
{
    struct Case {
        const char* what;
        int32_t removed;                  // display row removed while row 2 is edited
        bool stillEditing;
        QStringList texts;                // column 0 afterwards, after the commit
        // Holds the row's number at commit time, not at opening: with row 0 gone, the edit begun
        // on row 2 reports {1, 0}.
        std::vector<std::pair<int32_t, int32_t>> afterEdit;
    };
    const Case cases[] = {
        {"a row above", 0, true, {"b", "edited", "d"}, {{1, 0}}},
        {"the row just above", 1, true, {"a", "edited", "d"}, {{1, 0}}},
        {"a row below", 3, true, {"a", "b", "edited"}, {{2, 0}}},
        {"the edited row", 2, false, {"a", "b", "d"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grid->Clear();
        for (const char* t : {"a", "b", "c", "d"})
            grid->AddItem(QString::fromLatin1(t) + QStringLiteral("\t1\t0"));
        after.clear();
        open(2, 0);
        ASSERT_TRUE(grid->EditPending());
        editor().setText(QStringLiteral("edited"));
        grid->RemoveRow(c.removed);
        EXPECT_EQ(grid->EditPending(), c.stillEditing);
        EXPECT_EQ(editor().Visible(), c.stillEditing);
        if (c.stillEditing) {
            // The editor sits over its row's new place.
            const int32_t row = GridTestAccess::editRow(*grid);
            // Until the commit the cell keeps its old text, so finding "c" here proves that the
            // edit's row number moved along with the row.
            EXPECT_EQ(grid->CellText(row, 0), QStringLiteral("c"));
            // Pixels become form units at 15 to one, and the editor starts one pixel below the
            // row's top: a row top of 40 gives 41 * 15 = 615.
            EXPECT_EQ(editor().Top(), (GridTestAccess::rowTop(*grid, row) + 1) * 15);
        }
        // Succeeds in the last case too, where no edit is open any more and there is nothing to
        // store.
        EXPECT_TRUE(grid->UpdateCell(false));
        EXPECT_EQ(column(0), c.texts);
        EXPECT_EQ(after, c.afterEdit);
    }
}

// The grid's own refusals come before BeforeEdit, so the host hears nothing of them. Only the case
// in which the host itself cancels counts one event.
TEST_F(GridEditing, RefusedEditsOpenNothing)
{
    struct Case {
        const char* what;
        std::function<void()> setUp;
        int32_t col;
        size_t beforeEvents;
    };
    const Case cases[] = {
        {"check-box column", [] {}, 2, 0},
        {"locked row", [this] { grid->setRowLocked(1, true); }, 0, 0},
        {"locked column", [this] { grid->setColLocked(1, true); }, 1, 0},
        {"host cancels", [this] { cancelBefore = true; }, 0, 1},
        {"editing off", [this] { grid->setAllowEdit(false); }, 0, 0},
    };
    for (const Case& c : cases) {
        // Undoes what an earlier case set, since all of them share one grid; the host's cancel
        // flag and the log go back too.
        grid->setRowLocked(1, false);
        grid->setColLocked(1, false);
        grid->setAllowEdit(true);
        cancelBefore = false;
        before.clear();
        grid->RowColSet(1, c.col);
        c.setUp();
        GridTestAccess::beginEdit(*grid, 1, c.col);
        EXPECT_FALSE(grid->EditPending()) << c.what;
        EXPECT_FALSE(editor().Visible()) << c.what;
        EXPECT_EQ(before.size(), c.beforeEvents) << c.what;
        // No row may stay recorded after a refusal, even when the host cancelled after being
        // asked.
        EXPECT_EQ(GridTestAccess::editRow(*grid), -1) << c.what << ": the last edit's place stays";
    }
    grid->setAllowEdit(false);
    EXPECT_FALSE(GridTestAccess::toggleEdit(*grid, false));
}

// ForceCellEdit bypasses the AllowEdit switch without turning it on, yet still asks the host
// through BeforeEdit and still respects locks and check-box columns.
TEST_F(GridEditing, ForceCellEditOpensWhileEditingIsOffButNotOnALock)
{
    grid->setAllowEdit(false);
    grid->ForceCellEdit(1, 0, true);
    EXPECT_TRUE(grid->EditPending());
    EXPECT_FALSE(grid->AllowEdit());
    EXPECT_EQ(GridTestAccess::lastEditKey(*grid), 113);
    EXPECT_EQ(editor().Text(), QString()) << "a blank edit starts empty";
    EXPECT_EQ(before, (std::vector<std::pair<int32_t, int32_t>>{{1, 0}}));
    // Nothing was typed, but the blank start already differs from "beta", so this commit empties
    // the cell.
    EXPECT_TRUE(grid->UpdateCell());
    EXPECT_EQ(grid->CellText(1, 0), QString());

    grid->setRowLocked(0, true);
    grid->ForceCellEdit(0, 0);
    EXPECT_FALSE(grid->EditPending()) << "a locked row is not edited";
    // Row 1 is not locked, so the refusal here can only come from the column's type.
    grid->ForceCellEdit(1, 2);
    EXPECT_FALSE(grid->EditPending()) << "check boxes change only through their box";
}

// The count of AfterEdit events follows the tries: the refused commit is 1, the attempt to open
// another cell is 2 because it first tries to commit the open edit, and the accepted commit is 3.
// The last UpdateCell finds no edit and adds none.
TEST_F(GridEditing, HostCancellingAfterEditKeepsTheEditorOpen)
{
    open(0, 0);
    editor().setText(QStringLiteral("new"));
    cancelAfter = true;
    EXPECT_FALSE(grid->UpdateCell(true));
    EXPECT_TRUE(grid->EditPending());
    EXPECT_TRUE(editor().Visible());
    EXPECT_EQ(grid->CellText(0, 0), QStringLiteral("alpha"));
    // Another edit cannot start while this one is refused.
    before.clear();
    GridTestAccess::beginEdit(*grid, 1, 0);
    EXPECT_TRUE(before.empty());
    EXPECT_EQ(GridTestAccess::editRow(*grid), 0);
    EXPECT_EQ(after.size(), 2u) << "each try asks the host again";
    cancelAfter = false;
    EXPECT_TRUE(grid->UpdateCell());
    EXPECT_EQ(grid->CellText(0, 0), QStringLiteral("new"));
    EXPECT_TRUE(grid->UpdateCell()) << "nothing open: True";
    EXPECT_EQ(after.size(), 3u);
}

// The filter lists digits only, yet '.' and 8 pass as well; 'a', ',' and 13 come back as 0. One
// EditKeyPress is raised for every key, the swallowed ones included, and it carries the value left
// by the filter.
TEST_F(GridEditing, InputFilterAndEditKeyPress)
{
    grid->setColInputFilter(0, QStringLiteral("0123456789"));
    std::vector<std::pair<int32_t, int16_t>> pressed;
    grid->EditKeyPress.connect([&](int32_t col, int16_t& key) { pressed.push_back({col, key}); });
    open(0, 0);
    const std::pair<int16_t, int16_t> cases[] = {{'5', '5'}, {'a', 0}, {',', 0}, {'.', '.'}, {8, 8}, {13, 0}};
    for (auto [typed, passed] : cases) {
        int16_t key = typed;
        GridTestAccess::typeIntoEditor(*grid, key);
        EXPECT_EQ(key, passed) << "character " << typed;
        ASSERT_FALSE(pressed.empty());
        EXPECT_EQ(pressed.back(), std::make_pair(int32_t(0), passed)) << "reported after the filter";
    }
    EXPECT_EQ(pressed.size(), std::size(cases));
}

// A filter of ">" asks for upper case, "<" for lower case, and an empty one for neither. The
// columns share one editor, so opening column 1 after column 0 has to clear the style bit that
// column 0 set.
TEST_F(GridEditing, CaseStylesFollowTheColumnAndDoNotCarryOver)
{
    grid->setColInputFilter(0, QStringLiteral(">"));
    grid->setColInputFilter(1, QString());
    const auto style = [this] { return plat::GetWindowLongPtr(static_cast<plat::HWND>(editor().hWnd()), plat::GWL_STYLE); };
    open(0, 0);
    EXPECT_TRUE(style() & plat::forms::ES_UPPERCASE);
    int16_t key = 'q';
    GridTestAccess::typeIntoEditor(*grid, key);
    EXPECT_EQ(key, 'q') << "a case setting is no filter";
    ASSERT_TRUE(grid->UpdateCell());
    open(0, 1);
    EXPECT_FALSE(style() & (plat::forms::ES_UPPERCASE | plat::forms::ES_LOWERCASE));
    ASSERT_TRUE(grid->UpdateCell());
    grid->setColInputFilter(0, QStringLiteral("<"));
    open(1, 0);
    EXPECT_TRUE(style() & plat::forms::ES_LOWERCASE);
}

// The editor has only a horizontal alignment, so the vertical half of the cell's value drops out:
// 0 is left, 1 right and 2 centre.
TEST_F(GridEditing, EditorTakesTheCellsAlignmentAndPlace)
{
    const std::pair<int32_t, int16_t> cases[] = {
        {GRID_ALIGNMENT::AlignToLeftBottom, 0}, {GRID_ALIGNMENT::AlignToCenterTop, 2}, {GRID_ALIGNMENT::AlignToCenterCenter, 2},
        {GRID_ALIGNMENT::AlignToRightBottom, 1}, {GRID_ALIGNMENT::AlignToRightCenter, 1}};
    for (auto [cell, editorAlign] : cases) {
        grid->setCellAlignment(0, 0, cell);
        open(0, 0);
        EXPECT_EQ(editor().Alignment(), editorAlign) << "cell alignment " << cell;
        ASSERT_TRUE(grid->UpdateCell());
    }
    grid->viewSettings().GridLineWidth = 1;
    open(1, 1);
    const int32_t tp = 15;
    const GridLayoutMetrics& m = grid->LayoutMetrics();
    // Row 1 begins below the header and row 0. With a header of 20 and rows of 18 pixels that is
    // 38, so the editor is expected at 39 * 15 = 585 with a height of 17 * 15 = 255.
    const int32_t rowTop = m.HeaderBottom + static_cast<int32_t>(grid->RowHeight(0));
    EXPECT_EQ(editor().Top(), (rowTop + 1) * tp);
    EXPECT_EQ(editor().Height(), (static_cast<int32_t>(grid->RowHeight(1)) - 1) * tp);
    const GridColumn& b = grid->ColumnArray()[1];
    EXPECT_EQ(editor().Width() / tp, b.widthPixels - 1) << "the cell less the grid line";
}

TEST_F(GridEditing, CommitWithMoveFollowsEditMove)
{
    // Makes row 2 the last one, so MoveDown from there has nowhere to go and the cell stays
    // current.
    grid->AddItem(QStringLiteral("gamma\t30\t0"));
    struct Case {
        int32_t move;
        int32_t fromRow, fromCol;
        int32_t row, col;
    };
    const Case cases[] = {{GRID_EDIT_MOVE::DontMove, 0, 0, 0, 0},
                          {GRID_EDIT_MOVE::MoveRight, 0, 0, 0, 1},
                          {GRID_EDIT_MOVE::MoveDown, 0, 1, 1, 1},
                          {GRID_EDIT_MOVE::MoveDown, 2, 0, 2, 0}};
    for (const Case& c : cases) {
        grid->setEditMove(c.move);
        grid->setRowSelected(1, true);
        open(c.fromRow, c.fromCol);
        // Selected once more with the edit open, so the commit finds row 1 selected whatever
        // opening did to the selection.
        grid->setRowSelected(1, true);
        editor().setText(QStringLiteral("x%1").arg(c.move));
        ASSERT_TRUE(grid->UpdateCell(true));
        EXPECT_EQ(grid->Row(), c.row) << "move " << c.move;
        EXPECT_EQ(grid->Col(), c.col) << "move " << c.move;
        EXPECT_EQ(grid->RowSelected(1), c.row == 1) << "only the current row stays selected";
    }
}

} // namespace grideditingtest
} // namespace vellumark
