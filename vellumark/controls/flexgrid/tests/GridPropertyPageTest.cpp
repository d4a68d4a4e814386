// The grid's page "General" as a model: switches and caption loaded and
// applied, the column editor showing one column of the column text,
// Insert, Remove and the steps between columns, and Apply keeping the
// shown column's input filter.

#include "GridFixture.h"

#include <QDir>

#include "platform/forms/CheckBox.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Frame.h"
#include "platform/forms/TextBox.h"
#include "platform/win/Painting.h"
#include "vellumark/controls/flexgrid/USFlexGridViewSettings.h"
#include "vellumark/controls/flexgrid/pages/ppgUSFlexGrid.h"

namespace vellumark {
namespace {

// The tests drive the page as a user would, through its controls and ButtonAction_Click, and read
// the outcome from the grid's column text. The button indexes are 0 for Insert, 1 for Remove, 2
// for the previous column and 3 for the next.
class GridPropertyPage : public gridtest::GridTest {
protected:
    // The page takes its values from the grid as it opens, so a test sets up the grid before
    // calling this.
    ppgUSFlexGrid& open()
    {
        EXPECT_TRUE(grid->ShowPropertyPage());
        return *grid->propertyPage();
    }
    // Joins the ten editor fields into one string for a single comparison. The order is the
    // editor's, not that of the column text, and the input filter is not among them. Check boxes
    // give 1 or 0 where the column text has -1 or 0.
    static QString shown(ppgUSFlexGrid& page)
    {
        return QStringList{page.textBox("txtItemCaption")->Text(), page.textBox("txtItemWidth")->Text(),
                           page.comboBox("txtItemAlignment")->Text(), page.comboBox("txtItemDataType")->Text(),
                           page.textBox("txtItemFormat")->Text(), page.comboBox("txtItemImageAlign")->Text(),
                           page.textBox("txtItemIndex")->Text(), QString::number(page.check(QStringLiteral("ItemWordWrap"))->Value()),
                           QString::number(page.check(QStringLiteral("ItemVisible"))->Value()),
                           QString::number(page.check(QStringLiteral("ItemLocked"))->Value())}
            .join(QLatin1Char('|'));
    }
};

TEST_F(GridPropertyPage, EmptyGridInsertsAColumnOfTheEditorsValues)
{
    ppgUSFlexGrid& page = open();
    EXPECT_EQ(page.columnsFrame()->Caption(), QStringLiteral("Columns"));
    // These are the editor's values with no column to show. The first Insert below turns them into
    // a column: width 3000, AlignLeftCenter as 4, String as 0.
    EXPECT_EQ(shown(page), QStringLiteral("|3000|AlignLeftCenter|String||AlignLeftCenter|0|0|1|0"));
    // Remove, previous and next show the artwork's glyphs, not letters.
    for (int i = 1; i <= 3; ++i) {
        const auto* b = page.control<plat::forms::CommandButton>(QStringLiteral("ButtonAction"), i);
        ASSERT_TRUE(b);
        EXPECT_TRUE(b->Caption().isEmpty());
        ASSERT_TRUE(b->Picture()) << i;
        EXPECT_GT(b->Picture()->Width(), 0) << i;
    }
    // The last column's index, so -1 stands for no columns at all.
    EXPECT_EQ(page.lastColumn(), -1);
    page.check(QStringLiteral("TotalLineShow"))->setValue(plat::forms::vbChecked);
    page.textBox("txtCaption")->setText(QStringLiteral("Fila"));
    EXPECT_TRUE(page.Changed());
    page.apply();
    EXPECT_TRUE(grid->TotalLineShow());
    EXPECT_EQ(grid->Caption(), QStringLiteral("Fila"));
    EXPECT_TRUE(grid->HeaderFormatString().isEmpty()); // no column written

    // Insert writes to the grid at once, without apply(). The empty caption becomes "Column 0",
    // and the frame then shows two zero-based indexes, the shown column's and the last one's.
    page.ButtonAction_Click(0);
    EXPECT_EQ(grid->HeaderFormatString(), QStringLiteral("Column 0;3000;4;0;;;4;0;0;-1;0"));
    EXPECT_EQ(page.columnsFrame()->Caption(), QStringLiteral("Column 0 of 0"));
    EXPECT_TRUE(page.Changed());
    // The second column is named by its own index instead of repeating the caption of the first.
    page.ButtonAction_Click(0);
    EXPECT_EQ(grid->HeaderFormatString(), QStringLiteral("Column 0;3000;4;0;;;4;0;0;-1;0|Column 1;3000;4;0;;;4;0;0;-1;0"));

    // Remove takes the shown column; on the only one it empties the text;
    // with none it writes nothing.
    page.ButtonAction_Click(2);
    // The step back brought column 0 into the editor, so that is the one removed. The survivor
    // keeps the caption "Column 1" although its index is now 0.
    page.ButtonAction_Click(1);
    EXPECT_EQ(grid->HeaderFormatString(), QStringLiteral("Column 1;3000;4;0;;;4;0;0;-1;0"));
    page.ButtonAction_Click(1);
    EXPECT_TRUE(grid->HeaderFormatString().isEmpty());
    EXPECT_EQ(page.columnsFrame()->Caption(), QStringLiteral("Columns"));
    page.ButtonAction_Click(1);
    EXPECT_TRUE(grid->HeaderFormatString().isEmpty());
    page.cancel();
}

TEST_F(GridPropertyPage, LoadsTheLastColumnAndApplyKeepsItsInputFilter)
{
    grid->viewSettings().AllowEdit = true;
    grid->setCaption(QStringLiteral("Downloads"));
    grid->setHeaderFormatString(QStringLiteral("A;1000;4;0;;;4;0;0;-1;0|B;900;5;1;0.00;0-9;4;-1;0;-1;0"));
    ppgUSFlexGrid& page = open();
    // Column 1, the last, is shown on opening. Its text maps to the editor as 5 to
    // AlignCenterCenter, 1 to Numeric and the word wrap's -1 to a checked box; the filter "0-9"
    // appears nowhere.
    EXPECT_EQ(shown(page), QStringLiteral("B|900|AlignCenterCenter|Numeric|0.00|AlignLeftCenter|0|1|1|0"));
    EXPECT_EQ(page.columnsFrame()->Caption(), QStringLiteral("Column 1 of 1"));
    EXPECT_EQ(page.check(QStringLiteral("AllowEdit"))->Value(), plat::forms::vbChecked);
    EXPECT_EQ(page.check(QStringLiteral("AllowDelete"))->Value(), plat::forms::vbUnchecked);
    EXPECT_EQ(page.textBox("txtCaption")->Text(), QStringLiteral("Downloads"));
    // Filling the controls while the page loads must not count as a change by the user.
    EXPECT_FALSE(page.Changed());

    // Only a switch changed: the shown column is written again, its filter kept.
    page.check(QStringLiteral("AllowEdit"))->setValue(plat::forms::vbUnchecked);
    page.textBox("txtItemWidth")->setText(QStringLiteral("1200"));
    page.apply();
    EXPECT_FALSE(grid->viewSettings().AllowEdit);
    // Width 900 has become 1200 while "0-9" is still there. No editor field holds the filter, so
    // apply has to carry it over from the existing column text. Column A stays as it was.
    EXPECT_EQ(grid->HeaderFormatString(), QStringLiteral("A;1000;4;0;;;4;0;0;-1;0|B;1200;5;1;0.00;0-9;4;-1;0;-1;0"));

    // A short column leaves the editor's other fields as they were.
    grid->setHeaderFormatString(QStringLiteral("C;700|B;900;5;1;0.00;;4;-1;0;-1;0"));
    // The column text was replaced on the grid while the page was open; stepping from column 1 to
    // column 0 reads the new text, not the one loaded at opening.
    page.ButtonAction_Click(2);
    EXPECT_EQ(shown(page), QStringLiteral("C|700|AlignCenterCenter|Numeric|0.00|AlignLeftCenter|0|1|1|0"));
    page.cancel();
}

TEST_F(GridPropertyPage, StepsThroughEveryColumn)
{
    QStringList columns;
    // Twelve columns take the indexes past 9, so captions and positions with two digits are
    // covered.
    for (int i = 0; i < 12; ++i)
        columns << QStringLiteral("C%1;500;4;0;;;4;0;0;-1;0").arg(i);
    grid->setHeaderFormatString(columns.join(QLatin1Char('|')));
    ppgUSFlexGrid& page = open();
    EXPECT_EQ(page.shownColumn(), 11);
    // Eleven steps reach column 0 from column 11; the other nine check that stepping back stops
    // there and does not wrap round.
    for (int i = 0; i < 20; ++i)
        page.ButtonAction_Click(2);
    EXPECT_EQ(page.shownColumn(), 0);
    for (int i = 1; i <= 11; ++i) {
        page.ButtonAction_Click(3);
        EXPECT_EQ(page.textBox("txtItemCaption")->Text(), QStringLiteral("C%1").arg(i));
    }
    // One step beyond the end stays on column 11.
    page.ButtonAction_Click(3);
    EXPECT_EQ(page.shownColumn(), 11);
    EXPECT_EQ(page.columnsFrame()->Caption(), QStringLiteral("Column 11 of 11"));
    // Moving between columns alone leaves the page unchanged.
    EXPECT_FALSE(page.Changed());

    // The page as it looks, for the eye.
    plat::InvalidateRect(page.hWnd(), nullptr, true);
    plat::DoEvents();
    // The repaint is requested and the events are run first, so the picture shows the page's
    // current state. The test checks that the file was saved, not what it shows.
    ASSERT_TRUE(display->saveWindowPng(page.hWnd(), QDir::temp().filePath(QStringLiteral("ppgusflexgrid_page.png"))));
    page.cancel();
}

} // namespace
} // namespace vellumark
