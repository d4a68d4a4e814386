// Layout metrics, the colour and word helpers, and the totals line.

#include "vellumark/controls/flexgrid/tests/GridFixture.h"
#include "platform/runtime/Numbers.h"
#include "vellumark/controls/imagelists/IImageList.h"

using namespace vellumark;
using gridtest::GridTest;

namespace {

// Gives a size and nothing else: the layout needs only the width of 24, so there are no images to
// look up and drawing reports failure.
class SizedList : public IImageList {
public:
    int32_t imageHeight() const override { return 16; }
    int32_t imageWidth() const override { return 24; }
    std::optional<ListImage> ListImages(int32_t) const override { return std::nullopt; }
    std::optional<ListImage> ListImages(const QString&) const override { return std::nullopt; }
    bool Draw(int32_t, plat::HDC, int32_t, int32_t, int32_t) const override { return false; }
};

} // namespace

TEST_F(GridTest, LayoutMetricsFromRowHeightCheckBoxesImagesAndHeaders)
{
    build({0}, {"a", "b"});
    // A reference to the grid's own metrics, so the checks below see new values after each pass
    // without fetching it again.
    const GridLayoutMetrics& m = grid->LayoutMetrics();
    struct Case {
        int32_t rowHeightBefore;
        bool checkBoxes;
        int32_t checkBox, imageLeft;
    };
    // The check box size follows the row height before the pass: 16 gives 12, 17 and 30 give 16.
    // With check boxes shown the image starts 2 past the box, at 12 + 2 = 14 or 16 + 2 = 18;
    // without them it stays at 3.
    for (const Case c : {Case{16, false, 12, 3}, Case{17, false, 16, 3}, Case{16, true, 12, 14}, Case{30, true, 16, 18}}) {
        // Set for each case because calcMetrics works out the default row height anew and would
        // leave its own result for the next one.
        GridTestAccess::setDefaultRowHeight(*grid, c.rowHeightBefore);
        grid->setRowCheckBoxes(c.checkBoxes);
        GridTestAccess::calcMetrics(*grid);
        EXPECT_EQ(m.CheckBoxSize, c.checkBox) << c.rowHeightBefore;
        EXPECT_EQ(m.RowImageLeft, c.imageLeft);
        EXPECT_EQ(m.FirstColumnTextLeft, c.imageLeft);
    }
    grid->setRowCheckBoxes(false);
    SizedList list;
    grid->setImageList(&list);
    GridTestAccess::calcMetrics(*grid);
    EXPECT_TRUE(m.HasImageList);
    EXPECT_EQ(m.FirstColumnTextLeft, 3); // no row has an image
    // One row with an image moves the text of the first column for the whole grid: 3 + 24 + 2 =
    // 29. Image 0 further down means none, and the text goes back to 3.
    grid->setRowImage(1, 2);
    GridTestAccess::calcMetrics(*grid);
    EXPECT_EQ(m.FirstColumnTextLeft, 3 + 24 + 2);
    grid->setRowImage(1, 0);
    GridTestAccess::calcMetrics(*grid);
    EXPECT_EQ(m.FirstColumnTextLeft, 3);
    // The list is a local of this test while the grid belongs to the fixture and outlives it, so
    // the pointer is taken back here.
    grid->setImageList(nullptr);

    // The text height depends on the font, so the heights below are written in terms of it. From
    // here on the header setters bring HeaderBottom up to date without a call to calcMetrics.
    const int32_t t = m.HeaderTextHeight;
    ASSERT_GT(t, 0);
    grid->setColumnHeaders(false);
    EXPECT_EQ(m.HeaderBottom, 0);
    grid->setCaptionHeight(20);
    grid->setCaption(QStringLiteral("Downloads"));
    EXPECT_EQ(m.HeaderBottom, 20);
    grid->setCaption(QString());
    grid->setColumnHeaders(true);
    grid->setColumnHeaderLines(2);
    grid->setColumnHeaderSmall(true);
    // Two header lines add 2 * t to the first t, and small headers cut that addition to a third. A
    // t of 13 would give 13 + 26 / 3 = 21.67, so 22, against 39 with full headers.
    EXPECT_EQ(m.HeaderBottom, static_cast<int32_t>(plat::roundHalfEven(t + t * 2 / 3.0)));
    grid->setColumnHeaderSmall(false);
    EXPECT_EQ(m.HeaderBottom, 3 * t);

    // A minimum below the text height gives the text height plus the offsets;
    // passes with unchanged settings agree.
    grid->setMinVerticalOffset(2);
    grid->setMinRowHeight(15); // one pixel
    GridTestAccess::calcMetrics(*grid);
    EXPECT_EQ(grid->DefaultRowHeight(), t + 2 * 2 + 2);
    // A second pass must not add the offsets to its own earlier result, or rows would grow with
    // each layout.
    GridTestAccess::calcMetrics(*grid);
    EXPECT_EQ(grid->DefaultRowHeight(), t + 6);
    grid->setMinRowHeight(60 * 15);
    // The minimum is given in units of 15 to the pixel and is itself raised by the offsets: 60 + 2
    // * 2 + 2 = 66.
    EXPECT_EQ(grid->DefaultRowHeight(), 60 + 6);
    grid->setDisplayEllipsis(true);
    GridTestAccess::calcMetrics(*grid);
    EXPECT_EQ(m.EllipsisFlag, 0x40000u);
}

TEST(GridHelpers, ColoursAndWords)
{
    EXPECT_EQ(USFlexGrid::AdjustColor(0xFFFFFF, 10), 0xFFFFFF);
    // Each channel is shifted and held to 0..255 on its own: 10 - 50 stops at 0, 200 becomes 150
    // and 255 becomes 205, with no borrowing between bytes.
    EXPECT_EQ(USFlexGrid::AdjustColor(10 + 200 * 256 + 255 * 65536, -50), 0 + 150 * 256 + 205 * 65536);
    EXPECT_EQ(USFlexGrid::TranslateColor(0x123456), 0x123456);
    // The high bit marks a system colour and the rest is its index; 0xFF names none and gives -1,
    // while 0x0F does.
    EXPECT_EQ(USFlexGrid::TranslateColor(0x800000FFu), -1);
    EXPECT_NE(USFlexGrid::TranslateColor(0x8000000Fu), -1);
    // Read as a signed 16-bit word: 65280 - 65536 = -256. A number that does not fit into a word
    // gives 0.
    EXPECT_EQ(USFlexGrid::WordToInteger(65280), -256);
    EXPECT_EQ(USFlexGrid::WordToInteger(32767), 32767);
    EXPECT_EQ(USFlexGrid::WordToInteger(100000), 0);
    EXPECT_EQ(USFlexGrid::FilterNumericText(QStringLiteral(" 45,5% "), true), QStringLiteral("45,5"));
    // The minus sign and the slash are both dropped and the digits close up, so -4/5 reads 45.
    EXPECT_EQ(USFlexGrid::FilterNumericText(QStringLiteral("-4/5"), false), QStringLiteral("45"));
}

// The totals come out the same whether they are read after every change or
// only at the end (the numbers of changed texts are added when read).
TEST_F(GridTest, TotalsReadLateEqualTotalsReadAfterEveryChange)
{
    using Step = std::function<void()>;
    // Kept as a list of calls because the same changes run twice, each starting from an empty
    // grid.
    const std::vector<Step> steps = {
        [&] { grid->AddItem(QStringLiteral("10\t1\t40%\t0")); },
        [&] { grid->AddItem(QStringLiteral("2,5\tx\t\t1")); },
        [&] { grid->AddItem(QStringLiteral("abc\t3\t7\t-1"), 0); },
        [&] { grid->setCellText(1, 0, QStringLiteral("4")); },
        [&] { grid->setCellText(1, 0, QStringLiteral("5")); },
        [&] { grid->setCellText(2, 1, QString()); },
        [&] { grid->setCellValue(0, 2, QStringLiteral("45%")); }, // adds the number of the text given
        [&] { grid->setCellValue(1, 1, 6); },
        [&] { grid->setCellChecked(0, 3, true); },
        [&] { grid->setCellText(0, 3, QStringLiteral("0")); },
        [&] { grid->RemoveRow(2); },
        [&] { grid->AddItem(QStringLiteral("100\t&H10\t50\tTRUE")); },
        [&] { grid->setColType(1, GRID_DATA_TYPE::TypeBoolean); },
        [&] { grid->setCellChecked(0, 1, true); }, // the total keeps the number of the text it replaced
        [&] { grid->RemoveRow(0); },
    };
    auto totals = [&] {
        std::vector<double> out;
        for (int32_t c = 0; c < 4; ++c)
            out.push_back(grid->TotalColumns(c));
        return out;
    };
    build({GRID_DATA_TYPE::TypeNumeric, GRID_DATA_TYPE::TypeString, GRID_DATA_TYPE::TypeProgressBar, GRID_DATA_TYPE::TypeBoolean});
    std::vector<std::vector<double>> everyStep;
    for (const Step& step : steps) {
        step();
        everyStep.push_back(totals());
    }
    grid->Clear();
    for (int32_t c = 0; c < 4; ++c)
        EXPECT_DOUBLE_EQ(grid->TotalColumns(c), 0) << c;
    // Clear empties the rows but keeps column types, and a step above turned column 1 into a
    // boolean. Without this the second run would start from other types than the first.
    grid->setColType(1, GRID_DATA_TYPE::TypeString);
    // The reads after the indexes 3, 8 and 14 let several changes pile up unread, and each is
    // compared with the first run at the same step.
    for (size_t i = 0; i < steps.size(); ++i) {
        steps[i]();
        // Read now and then: after the fourth and the ninth change.
        if (i == 3 || i == 8 || i + 1 == steps.size()) {
            const std::vector<double> late = totals();
            for (int32_t c = 0; c < 4; ++c)
                EXPECT_DOUBLE_EQ(late[static_cast<size_t>(c)], everyStep[i][static_cast<size_t>(c)]) << "step " << i << " column " << c;
        }
    }
    // Ties the result to a known number, since two runs wrong in the same way would still agree.
    // In column 0 the 5 and the 100 remain; abc counts as 0, and 10 and 2,5 were replaced or left
    // with their rows.
    EXPECT_DOUBLE_EQ(everyStep.back()[0], 5 + 100);
}

TEST_F(GridTest, TotalsLineTextsFollowTheSettings)
{
    build({1, 0, 1}, {"10\t5\t1", "abc\tx\t2", "2,5\t\t3"});
    EXPECT_DOUBLE_EQ(grid->TotalColumns(0), 12.5);
    // A text column has a total too: 5 counts, while x and the empty text add nothing.
    EXPECT_DOUBLE_EQ(grid->TotalColumns(1), 5);
    EXPECT_EQ(grid->TotalLineText(0), QStringLiteral("12,5"));
    grid->setTotalLineColAvg(0, true);
    // Divided by the three rows, the one with abc included: 12.5 / 3, to 15 digits and with a
    // comma.
    EXPECT_EQ(grid->TotalLineText(0), QString::number(12.5 / 3, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(',')));
    grid->setTotalLineCaption(1, QStringLiteral("Itens"));
    EXPECT_EQ(grid->TotalLineText(1), QStringLiteral("Itens")); // text column: the caption alone
    grid->setTotalLineCaption(2, QStringLiteral("Total"));
    grid->setTotalLineColAvg(2, true);
    // Makes the sum 1 + 2 + 27 = 30, and the average of three rows 10.
    grid->setCellText(2, 2, QStringLiteral("27"));
    EXPECT_EQ(grid->TotalLineText(2), QStringLiteral("Total 10"));
    grid->setColFormat(2, QStringLiteral("0.00"));
    EXPECT_EQ(grid->TotalLineText(2), QStringLiteral("Total 10,00"));
    // Hides the text only; the sum behind it is still kept, and falls from 30 to 3 when the row
    // with 27 goes.
    grid->setTotalLineColInvisible(2, true);
    EXPECT_EQ(grid->TotalLineText(2), QString());
    EXPECT_DOUBLE_EQ(grid->TotalColumns(2), 30);
    grid->RemoveRow(2);
    EXPECT_DOUBLE_EQ(grid->TotalColumns(2), 3);

    grid->setRedraw(true);
    const int64_t painted = grid->PaintCount();
    grid->setTotalLineCaption(99, QStringLiteral("x"));
    EXPECT_EQ(grid->TotalLineCaption(99), QString());
    // A column that does not exist stores no caption, yet the call still repaints exactly once.
    EXPECT_EQ(grid->PaintCount(), painted + 1);
    grid->setTotalLineShow(true);
    EXPECT_TRUE(grid->TotalLineShow());

    // The average of no rows has no number.
    grid->Clear();
    // Column 0 still shows its average and has no caption, so nothing is left. Column 2 is empty
    // for another reason, being invisible; once shown, it has its caption without a number.
    EXPECT_EQ(grid->TotalLineText(0), QString());
    EXPECT_EQ(grid->TotalLineText(2), QString());
    grid->setTotalLineColInvisible(2, false);
    EXPECT_EQ(grid->TotalLineText(2), QStringLiteral("Total"));
}
