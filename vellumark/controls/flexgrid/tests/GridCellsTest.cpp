// Cells: flags, looks, texts and typed values with the totals kept,
// progress values, images, pictures, and formatting blocks of cells.

#include "platform/forms/StdPicture.h"
#include "vellumark/controls/flexgrid/tests/GridFixture.h"
#include "vellumark/controls/imagelists/IImageList.h"
#include "vellumark/controls/imagelists/USImageListAdapter.h"
#include "vellumark/controls/imagelists/cImageList.h"
#include "vellumark/controls/imagelists/cImageLists.h"
#include "vellumark/controls/imagelists/cListImages.h"

using namespace vellumark;
using gridtest::GridTest;

namespace {

// Three images keyed "one", "two", "three".
class ThreeImages : public IImageList {
public:
    // Height and width differ on purpose of the interface: each has its own value, so a mix-up of
    // the two would be visible.
    int32_t imageHeight() const override { return 16; }
    int32_t imageWidth() const override { return 20; }
    std::optional<ListImage> ListImages(int32_t index) const override
    {
        // Numbers are one-based, so 0 is as invalid as 4; the check also guards the array access
        // below.
        if (index < 1 || index > 3)
            return std::nullopt;
        static const char* keys[] = {"one", "two", "three"};
        return ListImage{static_cast<int16_t>(index), QString::fromLatin1(keys[index - 1])};
    }
    std::optional<ListImage> ListImages(const QString& key) const override
    {
        // The inner lookups cannot come back empty, as the loop stays within 1 to 3. The
        // comparison is exact, and an unknown key gives no image.
        for (int32_t i = 1; i <= 3; ++i)
            if (ListImages(i)->Key == key)
                return ListImages(i);
        return std::nullopt;
    }
    bool Draw(int32_t, plat::HDC, int32_t, int32_t, int32_t) const override { return false; }
};

} // namespace

// Writes to cells that do not exist must be ignored and reads must give empty values, for index 0
// as well as for -1.
TEST_F(GridTest, CellMembersOnAGridWithoutRowsGiveEmptyValues)
{
    build({0, 4});
    grid->setCellText(0, 0, QStringLiteral("x"));
    grid->setCellBackColor(-1, -1, 5);
    EXPECT_EQ(grid->CellText(-1, -1), QString());
    EXPECT_FALSE(grid->CellValue(0, 0).isValid());
    EXPECT_EQ(grid->CellProgressValue(0, 1), 0);
    EXPECT_FALSE(grid->CellPictureGet(0, 0));
    // The format table still has a single entry, so the ignored colour did not leave a new one
    // behind.
    EXPECT_EQ(grid->CellFormatTable().size(), 1u);
    EXPECT_FALSE(grid->CellsChanged());
}

// Bold and italic are set and cleared separately, and a colour or font given to one cell must not
// show up in its neighbours.
TEST_F(GridTest, FlagsAndLooksOfOneCellLeaveOthersAlone)
{
    build({0, 0}, {"a\tb", "c\td"});
    grid->setCellFontBold(0, 1, true);
    grid->setCellFontItalic(0, 1, true);
    grid->setCellFontBold(0, 1, false);
    EXPECT_FALSE(grid->CellFontBold(0, 1));
    EXPECT_TRUE(grid->CellFontItalic(0, 1));
    EXPECT_FALSE(grid->CellFontItalic(1, 1));

    grid->setCellForeColor(1, 0, 0x123456);
    EXPECT_EQ(grid->CellForeColor(1, 0), 0x123456);
    EXPECT_EQ(grid->CellForeColor(0, 0), 0);
    grid->setCellFontName(1, 0, QStringLiteral("Arial"));
    EXPECT_EQ(grid->CellFontName(1, 0), QStringLiteral("Arial"));
    // Changing the font name afterwards must keep the colour set before it, since both belong to
    // the look of the same cell.
    EXPECT_EQ(grid->CellForeColor(1, 0), 0x123456);
    grid->setCellHandPointer(1, 1, true);
    EXPECT_TRUE(grid->CellHandPointer(1, 1));
    EXPECT_FALSE(grid->CellHandPointer(0, 1));

    grid->setCellTag(0, 0, QStringLiteral("t"));
    grid->setCellData(0, 0, 9);
    EXPECT_EQ(grid->CellTag(0, 0), QStringLiteral("t"));
    EXPECT_EQ(grid->CellData(0, 0), 9);
    // Looks, tags and data do not count as changes; the next test shows that a new text does.
    EXPECT_FALSE(grid->CellsChanged());
    // 70000 is beyond a 16-bit integer, whose largest value is 32767. The alignment reads 4
    // afterwards.
    grid->setCellAlignment(0, 0, 70000);
    EXPECT_EQ(grid->CellAlignment(0, 0), 4);

    grid->setRowChecked(0, true);
    grid->setRowChecked(1, true);
    grid->setCellChecked(0, 1, true);
    // Checking a cell of a checked row adds nothing: the count is of the two rows.
    EXPECT_EQ(grid->CheckedCount(), 2);
}

// The columns are numeric, Boolean, progress and text, in that order, so each step below can pick
// the type it needs by column number.
TEST_F(GridTest, TextsAndValuesKeepTotalsChecksAndChangedMarks)
{
    build({1, 3, 4, 0}, {"10\t0\t\t", "\t1\t\t"});
    EXPECT_DOUBLE_EQ(grid->TotalColumns(0), 10);
    grid->setCellText(1, 0, QStringLiteral("7"));
    EXPECT_DOUBLE_EQ(grid->TotalColumns(0), 17);
    // The old value has to leave the total before the new one enters: 17 - 7 + 3 = 13. Adding
    // alone would give 20.
    grid->setCellText(1, 0, QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(grid->TotalColumns(0), 13);
    EXPECT_TRUE(grid->CellChanged(1, 0));
    EXPECT_TRUE(grid->RowChanged(1));
    EXPECT_FALSE(grid->RowChanged(0));
    EXPECT_TRUE(grid->CellsChanged());

    // Boolean cells: the check follows the text; the value reads the check.
    for (const char* text : {"TRUE", "1", "-1"}) {
        grid->setCellText(0, 1, QString::fromLatin1(text));
        EXPECT_EQ(grid->CellValue(0, 1), QVariant(true)) << text;
    }
    grid->setCellText(0, 1, QStringLiteral("0"));
    EXPECT_EQ(grid->CellValue(0, 1), QVariant(false));
    // The link works both ways: checking the cell writes "True" as its text, though only in the
    // Boolean column.
    grid->setCellChecked(0, 1, true);
    EXPECT_EQ(grid->CellText(0, 1), QStringLiteral("True"));
    grid->setCellChecked(0, 3, true);
    EXPECT_EQ(grid->CellText(0, 3), QString()); // text column: text stays

    struct Case {
        int32_t col;
        QVariant value;
        const char* text;
    };
    // Typed values become text: a percent sign is dropped, true turns into -1 and a fraction is
    // written with a comma. Progress texts are not clamped, so 150 stays "150". In column 3, text
    // that is not a number becomes "0".
    const Case cases[] = {
        {2, QStringLiteral("45%"), "45"},
        {2, 150, "150"},
        {3, QStringLiteral("abc"), "0"},
        {3, true, "-1"},
        {3, false, "0"},
        {3, 12.5, "12,5"},
        {0, QStringLiteral("2,5"), "2,5"},
    };
    for (const Case& c : cases) {
        grid->setCellValue(0, c.col, c.value);
        EXPECT_EQ(grid->CellText(0, c.col), QString::fromLatin1(c.text)) << c.value.toString().toStdString();
    }
    // The last case changed the first row from 10 to 2.5 and the second row still holds 3, which
    // makes 5.5.
    EXPECT_DOUBLE_EQ(grid->TotalColumns(0), 5.5);
    EXPECT_EQ(grid->CellValue(0, 0), QVariant(2.5));

    // After a reorder the change marks the row that holds the cell.
    grid->AddItem(QStringLiteral("1"), 0);
    // Row 0 is now the row just inserted at the top, so the mark must follow the shown position
    // and not the cell's earlier place.
    grid->setCellText(0, 3, QStringLiteral("x"));
    EXPECT_TRUE(grid->RowChanged(0));
}

// The progress value is held to 0 to 100 and stored apart from the text: writing "70%" leaves the
// 60 in place.
TEST_F(GridTest, ProgressValuesAreClampedAndKeptApartFromFlags)
{
    build({4, 1}, {"50%\t1"});
    grid->setCellProgressValue(0, 0, 150);
    EXPECT_EQ(grid->CellProgressValue(0, 0), 100);
    grid->setCellProgressValue(0, 0, -5);
    EXPECT_EQ(grid->CellProgressValue(0, 0), 0);
    grid->setCellProgressValue(0, 0, 60);
    grid->setCellText(0, 0, QStringLiteral("70%")); // sets the changed flag
    EXPECT_EQ(grid->CellProgressValue(0, 0), 60);
    EXPECT_TRUE(grid->CellChanged(0, 0));
    EXPECT_EQ(grid->CellText(0, 0), QStringLiteral("70%"));
    // Column 1 is numeric, not a progress column, so the value is dropped and reads 0.
    grid->setCellProgressValue(0, 1, 50);
    EXPECT_EQ(grid->CellProgressValue(0, 1), 0);
}

TEST_F(GridTest, ImagesByNumberOrKeyAndPictures)
{
    build({0}, {"a", "b"});
    // Without an image list a key cannot be resolved and gives 0, while a plain number is stored
    // unchecked, as the 3 below shows.
    grid->setCellImage(0, 0, QStringLiteral("two")); // no image list
    EXPECT_EQ(grid->CellImage(0, 0), QVariant::fromValue<short>(0));
    grid->setCellImage(0, 0, 3);
    EXPECT_EQ(grid->CellImage(0, 0), QVariant::fromValue<short>(3));
    // 40000 does not fit the 16-bit image number, so the cell ends up with no image.
    grid->setCellImage(0, 0, 40000);
    EXPECT_EQ(grid->CellImage(0, 0), QVariant::fromValue<short>(0));

    ThreeImages list;
    grid->setImageList(&list);
    grid->setCellImage(1, 0, QStringLiteral("three"));
    EXPECT_EQ(grid->CellImage(1, 0), QVariant::fromValue<short>(3));
    grid->setRowImage(0, QStringLiteral("two"));
    // A row image given by key is kept as the negative image number, -2 for "two". The sign makes
    // RowImage answer with the key instead of the number.
    EXPECT_EQ(grid->RowArray()[0].image, -2);
    EXPECT_EQ(grid->RowImage(0), QVariant(QStringLiteral("two")));
    grid->setRowImage(0, QStringLiteral("none"));
    EXPECT_EQ(grid->RowImage(0), QVariant(0));
    grid->setExpandRowImage(QStringLiteral("three"));
    EXPECT_EQ(grid->ExpandRowImage(), QVariant::fromValue<short>(3));
    // A negative number counts as a key reference here too: -3 reads back as "three".
    grid->setExpandRowImage(-3);
    EXPECT_EQ(grid->ExpandRowImage(), QVariant(QStringLiteral("three")));
    // An unknown key leaves the expand image as it was, unlike the row image above, which goes to
    // 0.
    grid->setExpandRowImage(QStringLiteral("none"));
    EXPECT_EQ(grid->ExpandRowImage(), QVariant(QStringLiteral("three")));
    // "2" is no key in the list, so the text is taken as a number.
    grid->setExpandRowImage(QStringLiteral("2"));
    EXPECT_EQ(grid->ExpandRowImage(), QVariant::fromValue<short>(2));
    // The list is a local object, so the grid has to let go of it before the test ends.
    grid->setImageList(nullptr);

    auto picture = plat::forms::StdPicture::empty();
    grid->CellPicture(picture, 1, 0);
    EXPECT_EQ(grid->CellPictureGet(1, 0), picture);
    // A null picture takes away the one stored for the cell.
    grid->CellPicture(nullptr, 1, 0);
    EXPECT_FALSE(grid->CellPictureGet(1, 0));
}

TEST_F(GridTest, FormatCellsAppliesOneModeToABlock)
{
    build({0, 0, 0}, {"a", "b", "c"});
    // -1 as the last row or column means up to the end, so this call covers the whole three by
    // three grid.
    grid->FormatCells(0, -1, 0, -1, GRID_CELL_FORMAT::FormatFontBold, QStringLiteral("TRUE"));
    for (const char* on : {"1", "-3", "true"}) {
        // Bold is cleared before each word, so the check below can pass only through the word
        // under test.
        grid->FormatCells(0, -1, 0, -1, GRID_CELL_FORMAT::FormatFontBold, QStringLiteral("0"));
        grid->FormatCells(0, -1, 0, -1, GRID_CELL_FORMAT::FormatFontBold, QString::fromLatin1(on));
        EXPECT_TRUE(grid->CellFontBold(2, 2)) << on;
    }
    for (const char* off : {"FALSE", "0", "", "abc"}) {
        grid->FormatCells(0, -1, 0, -1, GRID_CELL_FORMAT::FormatFontBold, QStringLiteral("1"));
        grid->FormatCells(0, -1, 0, -1, GRID_CELL_FORMAT::FormatFontBold, QString::fromLatin1(off));
        EXPECT_FALSE(grid->CellFontBold(1, 1)) << off;
    }
    // The block is cut to the grid: rows 1 to 100 and columns 1 to 9 become rows 1 to 2 and
    // columns 1 to 2. Row 0 and column 0 stay as they were.
    grid->FormatCells(1, 100, 1, 9, GRID_CELL_FORMAT::FormatBackColor, QStringLiteral("255"));
    EXPECT_EQ(grid->CellBackColor(2, 2), 255);
    EXPECT_EQ(grid->CellBackColor(1, 1), 255);
    EXPECT_NE(grid->CellBackColor(0, 1), 255);
    EXPECT_NE(grid->CellBackColor(1, 0), 255);
    grid->FormatCells(0, -1, 0, -1, GRID_CELL_FORMAT::FormatFontName, QStringLiteral("   "));
    EXPECT_NE(grid->CellFontName(0, 0), QStringLiteral("   "));
    grid->FormatCells(0, -1, 0, -1, 36, QStringLiteral("1"));
    EXPECT_FALSE(grid->CellFontItalic(0, 0));
    // The alignment comes from the last argument, so the text may be empty.
    grid->FormatCells(0, 0, 0, 0, GRID_CELL_FORMAT::FormatAlignment, {}, 10);
    EXPECT_EQ(grid->CellAlignment(0, 0), 10);
    grid->FormatCells(0, 0, 0, 0, GRID_CELL_FORMAT::FormatFontStrikethrough, QStringLiteral("1"));
    EXPECT_TRUE(grid->CellFontStrikethrough(0, 0));

    // Stored rows: after a sort the same numbers name other rows.
    grid->Sort(0, GRID_SORT_TYPE::SortDescending);
    // Descending order shows c, b, a. Row 0 here is the stored row "a", which CellAlignment,
    // counting shown rows, finds at 2.
    grid->FormatCellsAlignment(0, 0, 0, 0, 9);
    EXPECT_EQ(grid->CellAlignment(2, 0), 9); // "a", added first, now shown last
    grid->FormatCellsAlignment(5, 9, 7, 9, 9); // outside the arrays: nothing
}

// Repeats the key lookups with a real image list behind the adapter, instead of the stand-alone
// class above.
TEST_F(GridTest, ImagesFromOneKeyedListOfAnImageList)
{
    auto lists = cImageLists::create();
    auto list = lists->Add(16, 16, QStringLiteral("icons"));
    plat::Surface pixels(16, 16);
    // The surface is turned into PNG bytes because the images are added from a stream; what they
    // look like does not matter. Both additions are asserted, as the numbers and keys below depend
    // on them.
    const QByteArray png = plat::forms::StdPicture::fromSurface(pixels)->toPng();
    ASSERT_TRUE(list->Images()->AddImage_fromStream(png, {}, QStringLiteral("a")));
    ASSERT_TRUE(list->Images()->AddImage_fromStream(png, {}, QStringLiteral("b")));
    USImageListAdapter adapter(list);
    EXPECT_EQ(adapter.imageWidth(), 16);
    EXPECT_EQ(adapter.ListImages(QStringLiteral("b"))->Index, 2);
    EXPECT_EQ(adapter.ListImages(1)->Key, QStringLiteral("a"));
    EXPECT_FALSE(adapter.ListImages(3));
    EXPECT_FALSE(adapter.ListImages(QStringLiteral("c")));
    EXPECT_FALSE(adapter.Draw(3, 0, 0, 0, 0));

    build({0}, {"x"});
    grid->setImageList(&adapter);
    grid->setCellImage(0, 0, QStringLiteral("b"));
    EXPECT_EQ(grid->CellImage(0, 0), QVariant::fromValue<short>(2));
    grid->setRowImage(0, QStringLiteral("a"));
    // The cell gives back the image number and the row gives back the key, though both were set by
    // key.
    EXPECT_EQ(grid->RowImage(0), QVariant(QStringLiteral("a")));
    grid->setImageList(nullptr);
}
