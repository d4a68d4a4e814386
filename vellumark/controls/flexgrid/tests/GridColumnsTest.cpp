// Columns: the column-definition text (the download list's nine columns and
// broken texts), AddColumn placement and widening, the text the get builds,
// the per-column properties and width fitting.

#include <cmath>
#include <limits>

#include "vellumark/controls/flexgrid/tests/GridFixture.h"

using namespace vellumark;
using gridtest::GridTest;

namespace {

// Columns are parted by "|" and their fields by ";", eleven to a column: heading, width in twips,
// alignment, type, format, input filter, image alignment, word wrap, a ninth that is not checked
// here, visible and locked. Booleans are written 0 and -1, so the "-1;0" closing the first column
// means visible and not locked.
const QString DownloadList = QString::fromUtf8(
    "Título (Duplo-clique para editar);3300;5;0;;;4;0;0;-1;0|Formato (Duplo-clique para editar);4380;5;0;;;4;0;0;-1;0|"
    "Servidor;1500;5;0;;;4;0;0;-1;-1|Status;1530;5;4;;;4;0;0;-1;-1|Caminho do arquivo baixado;5000;5;0;;;4;0;0;0;0|"
    "Arquivo baixado;5000;5;0;;;4;0;0;0;0|Erro?;1000;5;0;;;4;0;0;0;0|Cópia?;1000;5;0;;;4;0;0;0;0|Código tabela;2000;5;0;;;4;0;0;0;0");

} // namespace

TEST_F(GridTest, DownloadListColumnTextGivesNineColumns)
{
    GridTestAccess::setUserMode(*grid, false); // the designer parses on every let
    grid->setHeaderFormatString(DownloadList);
    ASSERT_EQ(grid->Cols(), 9);
    // Holds just what differs from column to column. The alignment 5 and image alignment 4 are the
    // same in all nine columns, so the loop checks them as plain numbers.
    struct Want {
        const char* caption;
        float width;
        int16_t type;
        bool visible, locked;
    };
    // Each width is one twip more than in the text, 3300 giving 3301, because adding a column adds
    // that twip.
    const Want want[] = {
        {"Título (Duplo-clique para editar)", 3301, 0, true, false},
        {"Formato (Duplo-clique para editar)", 4381, 0, true, false},
        {"Servidor", 1501, 0, true, true},
        {"Status", 1531, 4, true, true},
        {"Caminho do arquivo baixado", 5001, 0, false, false},
        {"Arquivo baixado", 5001, 0, false, false},
        {"Erro?", 1001, 0, false, false},
        {"Cópia?", 1001, 0, false, false},
        {"Código tabela", 2001, 0, false, false},
    };
    for (int32_t c = 0; c < 9; ++c) {
        EXPECT_EQ(grid->ColHeading(c), QString::fromUtf8(want[c].caption));
        EXPECT_FLOAT_EQ(grid->ColWidth(c), want[c].width);
        EXPECT_EQ(grid->ColType(c), want[c].type);
        EXPECT_EQ(grid->ColAlignment(c), 5);
        EXPECT_EQ(grid->ColImageAlignment(c), 4);
        EXPECT_EQ(grid->ColVisible(c), want[c].visible);
        EXPECT_EQ(grid->ColLocked(c), want[c].locked);
        // Parsed columns are appended, so place and index agree until a column is inserted between
        // others.
        EXPECT_EQ(grid->ColumnOrder()[static_cast<size_t>(c)], c);
    }
    EXPECT_EQ(grid->ColumnArray()[3].widthPixels, 102); // 1531 / 15 = 102.07
}

TEST_F(GridTest, BrokenColumnTextsStopTheParseKeepingEarlierColumns)
{
    GridTestAccess::setUserMode(*grid, false);
    const QString a = QStringLiteral("A;1500;4;0;;;4;0;0;-1;0");
    const QString b = QStringLiteral("B;1500;4;1;;;4;-1;0;-1;0");
    struct Case {
        QString text;
        int32_t cols;
    };
    // A column needs eleven valid fields. The first one that fails ends the parse, and what was
    // read before it stays. 1e40 is a proper number but lies beyond the largest float, about
    // 3.4e38, so it fails like a word would.
    const Case cases[] = {
        {a + "|" + b, 2},
        {a + "|B;1500;4;0;;;4;0;0;-1", 1},          // ten fields
        {a + "|B;;4;0;;;4;0;0;-1;0", 1},            // empty width
        {a + "|B;wide;4;0;;;4;0;0;-1;0", 1},        // no number
        {a + "|B;1500;4;0;;;4;maybe;0;-1;0", 1},    // no Boolean
        {a + "|B;1e40;4;0;;;4;0;0;-1;0", 1},        // no Single
        {a + "|", 1},                               // trailing separator
        {"A;1500;4;0;;;4;0;0;-1;0;twelfth", 1},     // twelfth field ignored
        {"A;1500,5;4;0;;;4;True;0;-1;False", 1},    // locale decimal, Boolean words
        {"", 0},
    };
    for (const Case& c : cases) {
        // Each text is set over the columns of the case before it, so the counts also show that a
        // parse replaces the old columns: the second case gives 1, not 3.
        grid->setHeaderFormatString(c.text);
        EXPECT_EQ(grid->Cols(), c.cols) << c.text.toStdString();
    }
    // Relies on the empty text being the last case: with no columns left, index 0 is out of range
    // and the width reads 0.
    EXPECT_FLOAT_EQ(grid->ColWidth(0), 0); // no column
    grid->setHeaderFormatString(a + "|" + b);
    // The filter field of b is empty; these characters come from its type 1.
    EXPECT_EQ(grid->ColInputFilter(1), QStringLiteral("1234567890.-,"));
    EXPECT_TRUE(grid->ColWordWrap(1));
    EXPECT_FLOAT_EQ(grid->ColWidth(1), 1501);

    // At run time the let only stores the text.
    GridTestAccess::setUserMode(*grid, true);
    grid->setHeaderFormatString(a);
    EXPECT_EQ(grid->HeaderFormatString(), a);
    // The stored text describes one column, so a count still at 2 shows that it was not parsed.
    EXPECT_EQ(grid->Cols(), 2);
}

TEST_F(GridTest, BuiltColumnTextParsesBackToTheSameColumnsOneTwipWider)
{
    grid->AddColumn(QStringLiteral("Name"), 1000);
    // Position 0 appends the column. The empty filter is filled in from type 1, as in a parsed
    // text.
    grid->AddColumn(QStringLiteral("Size"), 1233.5f, 6, 1, QStringLiteral("#,##0"), {}, 5, true, 0, false, true);
    const QString built = grid->HeaderFormatString();
    // The get writes the held widths, already one twip up, with the locale's decimal comma: 1233.5
    // is held as 1234.5 and written "1234,5". Word wrap given as true is written 256 here, which
    // the parse below reads as true just as it does -1.
    EXPECT_EQ(built, QStringLiteral("Name;1001;4;0;;;4;0;0;-1;0|Size;1234,5;6;1;#,##0;1234567890.-,;5;256;0;0;-1"));
    GridTestAccess::setUserMode(*grid, false);
    grid->setHeaderFormatString(built);
    ASSERT_EQ(grid->Cols(), 2);
    // The parse adds its own twip to the written width, 1000 to 1001 to 1002, so every trip
    // through the text widens the columns and the text is not a fixed point.
    EXPECT_FLOAT_EQ(grid->ColWidth(0), 1002);
    EXPECT_FLOAT_EQ(grid->ColWidth(1), 1235.5f);
    EXPECT_EQ(grid->ColFormat(1), QStringLiteral("#,##0"));
    EXPECT_TRUE(grid->ColWordWrap(1));
    EXPECT_FALSE(grid->ColVisible(1));
    EXPECT_TRUE(grid->ColLocked(1));
}

TEST_F(GridTest, AddColumnPlacesAndWidensRows)
{
    build({0, 0, 0, 0}, {"a", "b", "c"});
    // Gives this one cell a format entry of its own, which the reference count below depends on.
    grid->setCellBackColor(0, 0, 0xFF);
    // The return value is the place in the display order, not the column index: the new column has
    // index 4 and stands at place 2, before the old columns 2 and 3.
    EXPECT_EQ(grid->AddColumn(QStringLiteral("E"), 500, 6, 1, {}, {}, 4, true, 2), 2);
    EXPECT_EQ(grid->ColumnOrder(), (std::vector<int32_t>{0, 1, 4, 2, 3}));
    for (int32_t r = 0; r < 3; ++r) {
        EXPECT_EQ(grid->CellText(r, 4), QString());
        // Rows that already exist get a cell with the new column's alignment, but not its word
        // wrap, although true was passed.
        EXPECT_EQ(grid->CellAlignment(r, 4), 6);
        EXPECT_FALSE(grid->CellWordWrap(r, 4));
        EXPECT_EQ(grid->CellBackColor(r, 4), static_cast<int32_t>(0x80000005u));
    }
    // Twelve cells less the red one, plus one new cell in each of three rows, leaves 14 on the
    // shared entry.
    EXPECT_EQ(grid->CellFormatTable()[0].refCount, 4 * 3 - 1 + 3); // the red cell has its own entry
    // Position 0 again means the end, here place 5; the next call names the end itself, place 6,
    // and is accepted too.
    EXPECT_EQ(grid->AddColumn(QStringLiteral("F"), 500, 4, 0, {}, {}, 4, false, 0), 5);
    EXPECT_EQ(grid->AddColumn(QStringLiteral("G"), 500, 4, 0, {}, {}, 4, false, 6), 6);
    EXPECT_DOUBLE_EQ(grid->TotalColumns(4), 0);

    // The first column of an empty column set empties the grid.
    grid->ClearAll();
    EXPECT_EQ(grid->ListCount(), 0);
}

TEST_F(GridTest, ColumnPropertiesCheckTheirIndexAndHoldWidths)
{
    build({0, 0});
    // Out of range, a read gives a fixed answer (width 0, locked, empty heading) and a write is
    // ignored.
    EXPECT_FLOAT_EQ(grid->ColWidth(7), 0);
    grid->setColWidth(7, 100); // nothing to change
    EXPECT_TRUE(grid->ColLocked(-1));
    EXPECT_EQ(grid->ColHeading(-3), QString());
    // 70000 does not fit 16 bits. It is refused and the old type kept; a plain cast would have
    // left 4464.
    grid->setColType(0, 70000);
    EXPECT_EQ(grid->ColType(0), 0);

    // Unlike AddColumn and the parse, the setter adds no twip. 1234.5 / 15 = 82.3, held as 82
    // pixels.
    grid->setColWidth(0, 1234.5f);
    EXPECT_FLOAT_EQ(grid->ColWidth(0), 1234.5f);
    EXPECT_EQ(grid->ColumnArray()[0].widthPixels, 82);
    // NaN and infinity leave the last good width in place, while finite values out of range are
    // clamped: 1e9 twips stops at 32767 pixels and -50 becomes 0.
    grid->setColWidth(0, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(grid->ColWidth(0), 1234.5f);
    grid->setColWidth(0, std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(grid->ColWidth(0), 1234.5f);
    grid->setColWidth(0, 1e9f);
    EXPECT_EQ(grid->ColumnArray()[0].widthPixels, 32767);
    grid->setColWidth(0, -50);
    EXPECT_FLOAT_EQ(grid->ColWidth(0), 0);

    grid->setColumnHeaderLines(0);
    EXPECT_EQ(grid->ColumnHeaderLines(), 1);
    grid->setColumnHeaderLines(-3);
    EXPECT_EQ(grid->ColumnHeaderLines(), 1);
}

TEST_F(GridTest, ColumnsForceFitScalesVisibleColumnsAndLeavesRedrawOn)
{
    build({0, 0, 0});
    // The visible widths add up to 4000, so the columns must take a quarter and three quarters of
    // the room. The hidden 777 neither counts nor changes.
    grid->setColWidth(0, 1000);
    grid->setColWidth(1, 3000);
    grid->setColWidth(2, 777);
    grid->setColVisible(2, false);
    // Redraw has to be off beforehand, or the check after the fit would prove nothing about the
    // fit turning it on.
    ASSERT_FALSE(grid->Redraw());
    const double visible = grid->VisibleWidth();
    grid->ColumnsForceFit();
    EXPECT_NEAR(grid->ColWidth(0), visible / 4, 0.01);
    EXPECT_NEAR(grid->ColWidth(1), visible * 3 / 4, 0.01);
    EXPECT_FLOAT_EQ(grid->ColWidth(2), 777);
    EXPECT_TRUE(grid->Redraw());

    grid->setRedraw(false);
    // With no visible column there is no sum to scale by, and the call ends without touching
    // Redraw.
    grid->setColVisible(0, false);
    grid->setColVisible(1, false);
    grid->ColumnsForceFit();
    EXPECT_FALSE(grid->Redraw());
}

TEST_F(GridTest, AutoSizeGivesBooleanColumns480AndLeavesEmptyGridsAlone)
{
    build({3, 4, 0});
    // The Boolean width is fixed, so it is set even without rows; the other columns need texts to
    // measure and keep their width.
    grid->SetColumnWidthAutoSize();
    EXPECT_FLOAT_EQ(grid->ColWidth(0), 480);
    EXPECT_FLOAT_EQ(grid->ColWidth(1), 1001);
    EXPECT_FLOAT_EQ(grid->ColWidth(2), 1001); // no rows
    grid->AddItem(QStringLiteral("1\t50%\tsome text"));
    grid->AddItem(QStringLiteral("0\t10%\tsome much longer text here"));
    grid->SetColumnWidthAutoSize(2);
    const float t = 15;
    // The longest text's rounded width plus 15, times 15 twips to the pixel: a text 150 wide would
    // give (150 + 15) * 15 = 2475. The tolerance below is two pixels.
    const float expected = (std::round(grid->TextWidth(QStringLiteral("some much longer text here"))) + t) * t;
    EXPECT_NEAR(grid->ColWidth(2), expected, 2 * t);
    EXPECT_FLOAT_EQ(grid->ColWidth(1), 1001);
}
