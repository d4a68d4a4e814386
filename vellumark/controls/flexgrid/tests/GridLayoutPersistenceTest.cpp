// Column widths and order saved to and loaded from files and the settings
// store: the files byte for byte, the store's keys, orders that name no
// permutation and widths that are no numbers refused.

#include <QFile>
#include <QTemporaryDir>

#include "platform/shell/ProgramSettings.h"
#include "vellumark/controls/flexgrid/tests/GridFixture.h"

using namespace vellumark;
using gridtest::GridTest;

namespace {

// Each test gets a fresh fixture: its own temporary folder, which QTemporaryDir deletes with it,
// and orderEvents back at zero. Files and counts therefore do not carry over between tests.
class GridLayout : public GridTest {
protected:
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // A file that cannot be opened gives empty bytes, the same as an empty file; the comparisons
    // below expect text and so fail on either.
    QByteArray read(const char* name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Opened without QIODevice::Text, so the CRLF, LF and lone CR in the cases reach the disk
    // unchanged. ASSERT_TRUE needs a void function and leaves only this helper: after a failed
    // open the calling test still runs on.
    void write(const char* name, const QByteArray& bytes) const
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Ordered by column number, not by the position shown: a fourth column shown at position 1
    // still comes last here.
    std::vector<float> widths() const
    {
        std::vector<float> w;
        for (int32_t c = 0; c < grid->Cols(); ++c)
            w.push_back(grid->ColWidth(c));
        return w;
    }
    QTemporaryDir dir;
    int orderEvents = 0;
};

} // namespace

TEST_F(GridLayout, WidthAndOrderFilesByteForByte)
{
    // Holds text beforehand, so the empty string expected below proves that a successful save
    // clears it.
    QString err = QStringLiteral("earlier");
    grid->SaveColumnWidthsToFile(path("none.txt"), &err);
    EXPECT_EQ(read("none.txt"), QByteArray("0\t0\r\n")); // a grid without columns
    EXPECT_EQ(err, QString());

    build({0, 0, 0});
    grid->setColWidth(0, 1500);
    grid->setColWidth(1, 2000);
    grid->setColWidth(2, 1234.5f);
    grid->SaveColumnWidthsToFile(path("widths.txt"), &err);
    // Column, TAB, width, CRLF. The decimal sign is a comma, and whole widths have no decimals.
    EXPECT_EQ(read("widths.txt"), QByteArray("0\t1500\r\n1\t2000\r\n2\t1234,5\r\n"));

    grid->AddColumn(QStringLiteral("D"), 500, 4, 0, {}, {}, 4, false, 1); // shown at position 1
    grid->SaveColumnOrderToFile(path("order.txt"), &err);
    // Here the left number is the position and the right one the column. D is column 3 at position
    // 1, which moves columns 1 and 2 on to positions 2 and 3.
    EXPECT_EQ(read("order.txt"), QByteArray("0\t0\r\n1\t3\r\n2\t1\r\n3\t2\r\n"));
    EXPECT_EQ(err, QString());

    // Loading: back to the saved widths; a file for more columns sets those
    // that exist without an error.
    grid->setColWidth(0, 1);
    // Four columns exist by now, 0 to 3, so the line for 9 has no target and is passed over.
    write("more.txt", "0\t700\r\n1\t800\r\n9\t900\r\n");
    grid->LoadColumnWidthsFromFile(path("more.txt"), &err);
    EXPECT_EQ(err, QString());
    EXPECT_FLOAT_EQ(grid->ColWidth(0), 700);
    EXPECT_FLOAT_EQ(grid->ColWidth(1), 800);
    grid->LoadColumnWidthsFromFile(path("widths.txt"), &err);
    // The file was saved before D was added, so column 3 keeps its own width, 501 after the 500
    // given to AddColumn.
    EXPECT_EQ(widths(), (std::vector<float>{1500, 2000, 1234.5f, 501}));

    // A file that cannot be written leaves no file and says why.
    grid->SaveColumnWidthsToFile(dir.filePath(QStringLiteral("missing/widths.txt")), &err);
    EXPECT_FALSE(err.isEmpty());
    grid->LoadColumnWidthsFromFile(path("absent.txt"), &err);
    EXPECT_FALSE(err.isEmpty());
}

TEST_F(GridLayout, WidthLinesThatAreNoNumbersStopTheLoadKeepingEarlierLines)
{
    build({0, 0});
    struct Case {
        QByteArray file;
        std::vector<float> widths;
        bool error;
    };
    // Lines before the bad one stay applied: in the third case column 0 gets 300, the empty line
    // stops the load and the 400 never arrives. 1E+39 is too large for a float and ends at 32767
    // pixels of 15 units each, 491505. The last case shows that text after a second TAB is
    // ignored, that a lone CR ends a line and that the last line needs no line end.
    const Case cases[] = {
        {"0\t100\r\n1\tnan\r\n", {100, 1001}, true},
        {"0\t200\r\n1 300\r\n", {200, 1001}, true},        // no TAB
        {"0\t300\r\n\r\n1\t400\r\n", {300, 1001}, true},   // an empty line among them
        {"x\t400\r\n", {1001, 1001}, true},
        {"0\t1E+39\n1\t-5\n", {32767 * 15, 0}, false},     // held to 0..32767 pixels
        {"0\t12,5\t\textra\r1\t7", {12.5f, 7}, false},
    };
    for (const Case& c : cases) {
        // No file holds 1001, so a column still at 1001 after the load was not set by it.
        grid->setColWidth(0, 1001);
        grid->setColWidth(1, 1001);
        write("w.txt", c.file);
        QString err;
        grid->LoadColumnWidthsFromFile(path("w.txt"), &err);
        EXPECT_EQ(widths(), c.widths) << c.file.toStdString();
        EXPECT_EQ(!err.isEmpty(), c.error) << c.file.toStdString() << " " << err.toStdString();
    }
}

TEST_F(GridLayout, AnOrderIsAppliedOnlyWhenItNamesEveryColumnOnce)
{
    build({0, 0, 0});
    // A change of the whole order is told as (0, 0), not as the move of one column.
    grid->ColumnOrderChanged.connect([this](int32_t to, int32_t from) {
        EXPECT_EQ(std::make_pair(to, from), std::make_pair(0, 0));
        ++orderEvents;
    });
    struct Case {
        QByteArray file;
        std::vector<int32_t> order;
        bool error;
    };
    // Unlike widths, a refused order leaves nothing behind: 0 to 2 followed by position 5 does not
    // keep its first line. In the fourth case position 2 is not named and keeps column 2, so 1, 0
    // becomes 1, 0, 2.
    const Case cases[] = {
        {"0\t2\r\n1\t0\r\n2\t1\r\n", {2, 0, 1}, false},
        {"0\t1\r\n1\t1\r\n2\t0\r\n", {0, 1, 2}, true},  // column 1 twice
        {"0\t1\r\n1\t7\r\n2\t0\r\n", {0, 1, 2}, true},  // no such column
        {"0\t1\r\n1\t0\r\n", {1, 0, 2}, false},         // two lines, still a permutation
        {"0\t2\r\n5\t0\r\n", {0, 1, 2}, true},          // position outside
        {"0\t2\r\n1 0\r\n", {0, 1, 2}, true},           // no TAB
    };
    int events = 0;
    for (const Case& c : cases) {
        // Without this, the order of an accepted case would still stand when the next file is
        // refused.
        grid->RestoreColumnOrder();
        ++events;
        write("o.txt", c.file);
        QString err;
        grid->LoadColumnOrderFromFile(path("o.txt"), &err);
        ++events;
        EXPECT_EQ(grid->ColumnOrder(), c.order) << c.file.toStdString();
        EXPECT_EQ(!err.isEmpty(), c.error) << c.file.toStdString();
    }
    // Two events a case, twelve for the six: one from the restore and one from the load, which
    // tells even when it refuses the file.
    EXPECT_EQ(orderEvents, events);
}

TEST_F(GridLayout, StoreKeysAndCountAndTheirRefusals)
{
    const QString app = QStringLiteral("Vellumark2013r");
    const QString section = QStringLiteral("LayoutTestGrid");
    build({0, 0, 0});
    grid->setColWidth(1, 1234.5f);
    grid->AddColumn(QStringLiteral("D"), 500, 4, 0, {}, {}, 4, false, 1);
    QString err = QStringLiteral("earlier");
    grid->SaveColumnWidthsToRegistry(section, &err);
    EXPECT_EQ(err, QString());
    grid->SaveColumnOrderToRegistry(section, &err);
    EXPECT_EQ(plat::GetSetting(app, section, QStringLiteral("W1")), QStringLiteral("1234,5"));
    EXPECT_EQ(plat::GetSetting(app, section, QStringLiteral("W3")), QStringLiteral("501"));
    // Count holds the highest column index, not the number of columns: four columns give 3. The
    // plain number keys are positions, so key 1 holds column 3, while W1 and W3 go by column.
    EXPECT_EQ(plat::GetSetting(app, section, QStringLiteral("Count")), QStringLiteral("3"));
    EXPECT_EQ(plat::GetSetting(app, section, QStringLiteral("1")), QStringLiteral("3"));

    grid->setColWidth(1, 10);
    grid->RestoreColumnOrder();
    err = QStringLiteral("kept");
    grid->LoadColumnWidthsFromRegistry(section, &err);
    EXPECT_EQ(err, QStringLiteral("kept")); // left as given
    EXPECT_FLOAT_EQ(grid->ColWidth(1), 1234.5f);
    // A section with no kept widths changes nothing.
    grid->LoadColumnWidthsFromRegistry(QStringLiteral("NoSuchGrid"), &err);
    EXPECT_FLOAT_EQ(grid->ColWidth(1), 1234.5f);

    // Connected after RestoreColumnOrder above, so that only the load is counted.
    grid->ColumnOrderChanged.connect([this](int32_t, int32_t) { ++orderEvents; });
    grid->LoadColumnOrderFromRegistry(section, &err);
    EXPECT_EQ(grid->ColumnOrder(), (std::vector<int32_t>{0, 3, 1, 2}));
    EXPECT_EQ(err, QString());
    EXPECT_EQ(orderEvents, 1);

    // Saved for another column count: nothing changes, and the reason is given.
    grid->AddColumn(QStringLiteral("E"));
    // Five columns now need a Count of 4, but 3 is kept. This refusal raises no event, unlike that
    // of a file.
    grid->LoadColumnOrderFromRegistry(section, &err);
    EXPECT_FALSE(err.isEmpty());
    EXPECT_EQ(orderEvents, 1);
    // A kept order that names a column twice is refused.
    plat::SaveSetting(app, section, QStringLiteral("Count"), QStringLiteral("4"));
    // Count was set to 4 first, so that the repeated column is the reason for the refusal and not
    // the count.
    for (int p = 0; p < 5; ++p)
        plat::SaveSetting(app, section, QString::number(p), QStringLiteral("1"));
    grid->LoadColumnOrderFromRegistry(section, &err);
    EXPECT_FALSE(err.isEmpty());
    EXPECT_EQ(grid->ColumnOrder(), (std::vector<int32_t>{0, 3, 1, 2, 4}));
}

TEST_F(GridLayout, RestoreColumnOrderGivesTheNaturalOrder)
{
    grid->ColumnOrderChanged.connect([this](int32_t, int32_t) { ++orderEvents; });
    grid->RestoreColumnOrder(); // no columns: still told
    EXPECT_EQ(orderEvents, 1);
    build({0});
    grid->RestoreColumnOrder(); // one column: nothing
    EXPECT_EQ(orderEvents, 1);
    grid->AddColumn(QStringLiteral("B"));
    grid->AddColumn(QStringLiteral("C"), 500, 4, 0, {}, {}, 4, false, 1);
    grid->AddColumn(QStringLiteral("D"), 500, 4, 0, {}, {}, 4, false, 1);
    // C goes in at position 1 and then D before it, giving 0, 3, 2, 1. Were the order natural
    // already, the restore below would prove nothing.
    ASSERT_NE(grid->ColumnOrder(), (std::vector<int32_t>{0, 1, 2, 3}));
    grid->RestoreColumnOrder();
    EXPECT_EQ(grid->ColumnOrder(), (std::vector<int32_t>{0, 1, 2, 3}));
    // One event for the whole restore; adding columns at a position raised none.
    EXPECT_EQ(orderEvents, 2);
}
