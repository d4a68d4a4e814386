// Records and addressing: resolving (row, column) pairs, the shared table of
// cell looks, row capacity, adding rows and emptying the grid.

#include "vellumark/controls/flexgrid/tests/GridFixture.h"

using namespace vellumark;
using gridtest::GridTest;

namespace {

constexpr int32_t Red = 0x0000FF;
constexpr int32_t Green = 0x00FF00;

} // namespace

TEST_F(GridTest, ResolveCellAddressCompletesOrRefusesPairs)
{
    int32_t r = -1, c = -1;
    EXPECT_FALSE(GridTestAccess::resolve(*grid, r, c)); // no rows
    EXPECT_EQ(std::make_pair(r, c), std::make_pair(-1, -1));

    build({0, 0, 0, 0, 0}, {"a", "b", "c", "d", "e"});
    struct Case {
        int32_t row, col, currentRow, currentCol;
        bool ok;
        int32_t wantRow, wantCol;
    };
    const Case cases[] = {
        {-1, -1, -1, -1, true, 0, 0},
        {-1, -1, 3, 2, true, 3, 2},
        {99, 0, -1, -1, true, 4, 0},
        {2, 7, -1, -1, false, 2, 7},
        {-5, 4, 1, -1, true, 1, 4},
    };
    for (const Case& k : cases) {
        GridTestAccess::setCurrent(*grid, k.currentRow, k.currentCol);
        int32_t row = k.row, col = k.col;
        EXPECT_EQ(GridTestAccess::resolve(*grid, row, col), k.ok) << k.row << "," << k.col;
        EXPECT_EQ(std::make_pair(row, col), std::make_pair(k.wantRow, k.wantCol)) << k.row << "," << k.col;
    }
    // A column inserted at display position 1: the current position names it.
    EXPECT_EQ(grid->AddColumn(QStringLiteral("X"), 500, 4, 0, {}, {}, 4, false, 1), 1);
    GridTestAccess::setCurrent(*grid, 0, 1);
    int32_t row = -1, col = -1;
    EXPECT_TRUE(GridTestAccess::resolve(*grid, row, col));
    EXPECT_EQ(col, 5);
}

TEST_F(GridTest, CellLooksShareCountedEntriesAndStopAtTheFirstFreeOne)
{
    build({0}, {"a", "b", "c"});
    auto& table = GridTestAccess::formats(*grid);
    ASSERT_EQ(table.size(), 1u); // one default look for every cell
    EXPECT_EQ(table[0].refCount, 3);

    // Red and back: the red entry is free again and the default counts 3.
    grid->setCellBackColor(1, 0, Red);
    EXPECT_EQ(grid->CellBackColor(1, 0), Red);
    EXPECT_EQ(grid->CellBackColor(0, 0), static_cast<int32_t>(0x80000005u));
    EXPECT_EQ(table[1].refCount, 1);
    grid->setCellBackColor(1, 0, static_cast<int32_t>(0x80000005u));
    EXPECT_EQ(table[0].refCount, 3);
    EXPECT_EQ(table[1].refCount, 0);

    // A look already held, with a free entry before the cell's own: the
    // cell moves into the free entry.
    grid->setCellBackColor(0, 0, Red);   // entry 1
    grid->setCellBackColor(1, 0, Green); // entry 2
    grid->setCellBackColor(0, 0, static_cast<int32_t>(0x80000005u));
    ASSERT_EQ(table[1].refCount, 0);
    grid->setCellBackColor(1, 0, Green);
    EXPECT_EQ(table[1].refCount, 1);
    EXPECT_EQ(table[1].backColor, Green);
    EXPECT_EQ(table[2].refCount, 0);

    // Entries A (2), B (0), C (1): a cell of look A changed to C takes the
    // free entry 1 and look C stands twice.
    grid->Clear();
    grid->setRedraw(true);
    build({}, {"a", "b", "c"});
    grid->setCellBackColor(2, 0, Red);   // entry 1: red
    grid->setCellBackColor(1, 0, Green); // entry 2: green
    grid->setCellBackColor(2, 0, static_cast<int32_t>(0x80000005u));
    // now 0: default (2), 1: red (0), 2: green (1)
    grid->setCellBackColor(0, 0, Green);
    EXPECT_EQ(table[1].backColor, Green);
    EXPECT_EQ(table[1].refCount, 1);
    EXPECT_EQ(table[0].refCount, 1);
    EXPECT_EQ(table[2].refCount, 1);
}

TEST_F(GridTest, CellFormatTableGrowsByTenAndKeepsTheLookWhenFull)
{
    build({0}, {"a"});
    auto& table = GridTestAccess::formats(*grid);
    table.resize(11);
    for (int i = 0; i < 11; ++i) {
        table[static_cast<size_t>(i)].refCount = 1;
        table[static_cast<size_t>(i)].backColor = 1000 + i;
    }
    GridTestAccess::findOrAdd(*grid, 0, 0, GRID_CELL_FORMAT::FormatBackColor, Red);
    EXPECT_EQ(table.size(), 21u);
    EXPECT_EQ(grid->CellBackColor(0, 0), Red);
    EXPECT_EQ(table[11].backColor, Red);

    // 32,761 entries all in use: a new look is not recorded, the cell keeps its own.
    table.assign(32761, GridCellFormat{});
    for (size_t i = 0; i < table.size(); ++i) {
        table[i].refCount = 1;
        table[i].backColor = static_cast<int32_t>(i) + 5000;
    }
    GridTestAccess::findOrAdd(*grid, 0, 0, GRID_CELL_FORMAT::FormatBackColor, Green);
    EXPECT_EQ(table.size(), 32761u);
    EXPECT_NE(grid->CellBackColor(0, 0), Green);
}

TEST_F(GridTest, RowsGrowByTheCacheIncrement)
{
    build({0});
    EXPECT_EQ(grid->RowArray().size(), 1u);
    grid->AddItem(QStringLiteral("1"));
    EXPECT_EQ(grid->RowArray().size(), 1u);
    grid->AddItem(QStringLiteral("2"));
    EXPECT_EQ(grid->RowArray().size(), 12u);
    for (int i = 3; i <= 12; ++i)
        grid->AddItem(QString::number(i));
    EXPECT_EQ(grid->RowArray().size(), 12u);
    grid->AddItem(QStringLiteral("13"));
    EXPECT_EQ(grid->RowArray().size(), 23u);
    EXPECT_EQ(grid->RowOrder().size(), 23u);

    grid->Clear();
    grid->setCacheIncrement(0);
    for (int i = 1; i <= 3; ++i) {
        grid->AddItem(QString::number(i));
        EXPECT_EQ(grid->RowArray().size(), static_cast<size_t>(i));
    }
    grid->setCacheIncrement(-4);
    EXPECT_EQ(grid->CacheIncrement(), 10);
}

TEST_F(GridTest, AddItemPlacesSplitsChecksAndCounts)
{
    // No columns: one default column (500 + 1 twips) comes first.
    EXPECT_EQ(grid->AddItem(QStringLiteral("x")), 0);
    EXPECT_EQ(grid->Cols(), 1);
    EXPECT_FLOAT_EQ(grid->ColWidth(0), 501);

    grid->ClearAll();
    build({0, 1, 3}, {"A", "B", "C"});
    int raised = 0;
    grid->RowCountChanged.connect([&] { ++raised; });
    EXPECT_EQ(grid->AddItem(QStringLiteral("D"), 1), 1);
    EXPECT_EQ(grid->RowOrder()[0], 0);
    EXPECT_EQ(grid->RowOrder()[1], 3);
    EXPECT_EQ(grid->RowOrder()[2], 1);
    EXPECT_EQ(grid->RowOrder()[3], 2);
    EXPECT_EQ(column(0), (QStringList{"A", "D", "B", "C"}));
    for (const int32_t appendAt : {4 /* ListCount */, 40, -3}) {
        const int32_t last = grid->ListCount();
        EXPECT_EQ(grid->AddItem(QStringLiteral("z"), appendAt), last);
    }
    EXPECT_EQ(grid->AddItem(QStringLiteral("top"), 0), 0);
    EXPECT_EQ(grid->AddItem(), 8);
    EXPECT_EQ(raised, 6);

    // Extra parts are dropped; numbers count in any column; Boolean cells check.
    grid->Clear();
    grid->AddItem(QStringLiteral("7\t2,5\t1\textra"));
    grid->AddItem(QStringLiteral("x\t-1\tTRUE"));
    grid->AddItem(QStringLiteral("3\t\t0"));
    grid->AddItem(QStringLiteral("only"));
    EXPECT_DOUBLE_EQ(grid->TotalColumns(0), 10);
    EXPECT_DOUBLE_EQ(grid->TotalColumns(1), 1.5);
    EXPECT_DOUBLE_EQ(grid->TotalColumns(2), 0); // 1 + -1 + 0
    EXPECT_TRUE(grid->CellChecked(0, 2));
    EXPECT_TRUE(grid->CellChecked(1, 2));
    EXPECT_FALSE(grid->CellChecked(2, 2));
    EXPECT_FALSE(grid->CellChecked(3, 2));
    EXPECT_EQ(grid->CellText(3, 1), QString());
    EXPECT_EQ(grid->CellText(0, 1), QStringLiteral("2,5"));

    // Flags, visibility, data; and a reused record starts cleared.
    grid->setRowTag(3, QStringLiteral("old"));
    grid->setRowSelected(3, true);
    grid->RemoveRow(3);
    const int32_t r = grid->AddItem(QStringLiteral("n"), -1, true, true, true, false, 42);
    EXPECT_TRUE(grid->RowChecked(r));
    EXPECT_TRUE(grid->RowAdded(r));
    EXPECT_TRUE(grid->RowLocked(r));
    EXPECT_FALSE(grid->RowVisible(r));
    EXPECT_EQ(grid->RowData(r), 42);
    EXPECT_EQ(grid->RowTag(r), QString());
    EXPECT_FALSE(grid->RowSelected(r));
    EXPECT_FALSE(grid->RowChanged(r));
    EXPECT_FALSE(grid->CellsChanged());
}

// Rows added with texts alone keep them packed together; read, changed,
// moved and counted, they behave as rows whose cells hold records.
TEST_F(GridTest, RowsOfTextsAloneReadAsTheirCellsWereMade)
{
    build({0, 1}, {"a\t1", "b\t2", "c\t3"});
    // Their cells keep the alignment and word wrap their columns had.
    grid->setColAlignment(0, GRID_ALIGNMENT::AlignToRightTop);
    grid->setColWordWrap(1, true);
    grid->AddItem(QStringLiteral("d\t4"));
    EXPECT_EQ(grid->CellAlignment(0, 0), GRID_ALIGNMENT::AlignToLeftCenter);
    EXPECT_EQ(grid->CellAlignment(3, 0), GRID_ALIGNMENT::AlignToRightTop);
    EXPECT_FALSE(grid->CellWordWrap(2, 1));
    EXPECT_TRUE(grid->CellWordWrap(3, 1));

    // Tags of rows and cells, and a text of every length (past 64K units).
    const QString wide(70000, QLatin1Char('w'));
    grid->setRowTag(1, QStringLiteral("linha"));
    grid->setCellTag(1, 1, wide);
    grid->setCellTag(1, 0, QStringLiteral("celula"));
    grid->setCellTag(1, 1, QString());
    grid->setRowTag(2, wide);
    EXPECT_EQ(grid->RowTag(1), QStringLiteral("linha"));
    EXPECT_EQ(grid->CellTag(1, 0), QStringLiteral("celula"));
    EXPECT_EQ(grid->CellTag(1, 1), QString());
    EXPECT_EQ(grid->RowTag(2), wide);
    EXPECT_EQ(column(0), (QStringList{"a", "b", "c", "d"}));

    // Moved by a removal above them, then one changed: the same texts and tags.
    grid->RemoveRow(0);
    grid->setCellText(0, 1, QStringLiteral("20"));
    EXPECT_EQ(column(0), (QStringList{"b", "c", "d"}));
    EXPECT_EQ(column(1), (QStringList{"20", "3", "4"}));
    EXPECT_EQ(grid->RowTag(0), QStringLiteral("linha"));
    EXPECT_EQ(grid->CellTag(0, 0), QStringLiteral("celula"));
    EXPECT_EQ(grid->RowTag(1), wide);
    EXPECT_TRUE(grid->CellChanged(0, 1));
    EXPECT_FALSE(grid->CellChanged(1, 1));
    EXPECT_DOUBLE_EQ(grid->TotalColumns(1), 27);
    grid->RemoveRow(1);
    EXPECT_DOUBLE_EQ(grid->TotalColumns(1), 24);
    EXPECT_EQ(GridTestAccess::formats(*grid)[0].refCount, 4) << "two rows of two cells on the default look";
}

TEST_F(GridTest, ClearKeepsColumnsAndLeavesRedrawOffClearAllRemovesThem)
{
    build({0, 1}, {"a\t1", "b\t2"});
    grid->setRedraw(true);
    grid->setCellBackColor(0, 0, Red);
    grid->setCellText(0, 0, QStringLiteral("changed"));
    grid->RowColSet(1, 1);
    grid->Sort(1);
    grid->Clear();
    EXPECT_EQ(grid->Cols(), 2);
    EXPECT_FLOAT_EQ(grid->ColWidth(1), 1001);
    EXPECT_EQ(grid->ListCount(), 0);
    EXPECT_EQ(grid->Row(), -1);
    EXPECT_EQ(grid->Col(), -1);
    EXPECT_FALSE(grid->Redraw());
    EXPECT_FALSE(grid->CellsChanged());
    EXPECT_EQ(grid->SortColumn1(), -1);
    EXPECT_EQ(grid->CellFormatTable().size(), 1u);
    EXPECT_DOUBLE_EQ(grid->TotalColumns(1), 0);
    grid->ClearAll();
    EXPECT_EQ(grid->Cols(), 0);
    EXPECT_EQ(grid->ListCount(), 0);
    EXPECT_EQ(grid->ColumnOrder().size(), 1u);
}
