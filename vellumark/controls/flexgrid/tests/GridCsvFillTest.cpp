// CSV export to the desktop, read back by Python's csv module; and filling
// the grid from an SQLite record set, compared with the sqlite3 program.

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include "platform/data/SqliteConnection.h"
#include "platform/shell/ChildProcess.h"
#include "platform/shell/Folders.h"
#include "platform/shell/ModalAnswers.h"
#include "vellumark/controls/flexgrid/tests/GridFixture.h"

using namespace vellumark;
using gridtest::GridTest;

namespace {

// Fixture for the export tests. exportAs runs one export and returns the message boxes it raised;
// file gives the raw bytes for exact comparison, and pythonRows the fields as an independent
// reader splits them.
class GridCsv : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        // The queued answers and recorded boxes are not part of the fixture object, so those of an
        // earlier test have to be dropped before this one counts its own.
        plat::clearModalAnswers();
        plat::clearModalRequests();
    }
    // The export adds the folder and ".csv" itself, so tests pass the bare name to both exportAs
    // and this.
    QString csvPath(const QString& name) const { return plat::desktopFolder() + QLatin1Char('/') + name + QStringLiteral(".csv"); }
    QByteArray file(const QString& name) const
    {
        QFile f(csvPath(name));
        // A file that cannot be opened gives the same empty array as an empty file, so compare
        // with actual content or check existence separately.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Exports with an OK ready for a box; the boxes shown as "title|text".
    QStringList exportAs(const QString& name, bool visibleCols = true, bool visibleRows = false, bool booleanAsText = true)
    {
        // Cleared right before the call, so that the returned list holds the boxes of this export
        // alone.
        plat::clearModalRequests();
        plat::queueModalAnswer(plat::ModalAnswer::messageBox(1));
        grid->ExportGridToCsv(name, visibleCols, visibleRows, booleanAsText);
        // A successful export shows no box and leaves the OK unused; left in the queue it would
        // answer some later box.
        plat::clearModalAnswers();
        QStringList boxes;
        for (const plat::ModalRequest& r : plat::modalRequests())
            boxes << r.title + QLatin1Char('|') + r.text;
        return boxes;
    }
    // The rows Python's csv module reads from the file.
    QJsonArray pythonRows(const QString& name, const char* encoding) const
    {
        plat::ChildProcessOptions o;
        o.program = QStringLiteral("python3");
        // newline='' hands line breaks to the csv module untranslated, so a lone CR or LF inside a
        // quoted field comes back as written. json.dumps escapes everything beyond ASCII, so the
        // console's encoding cannot alter the result.
        o.arguments = {QStringLiteral("-c"),
                       QStringLiteral("import csv,json,sys\n"
                                      "with open(sys.argv[1], encoding=sys.argv[2], newline='') as f:\n"
                                      "    print(json.dumps(list(csv.reader(f))))"),
                       csvPath(name), QString::fromLatin1(encoding)};
        auto run = plat::runChildProcess(o);
        EXPECT_TRUE(run.ok());
        // EXPECT does not stop the function, and ASSERT cannot be used in one that returns a
        // value, so the failed run must be left by hand before value() is read.
        if (!run.ok())
            return {};
        EXPECT_EQ(run.value().exitCode, 0) << run.value().standardError.toStdString();
        return QJsonDocument::fromJson(run.value().standardOutput).array();
    }
};

} // namespace

TEST_F(GridCsv, LinesColumnsRowsAndTotalsAsTheGridShowsThem)
{
    build({0, 0});
    // A file already in place shows that the check for rows comes before the export touches its
    // target.
    QFile older(csvPath(QStringLiteral("list")));
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    older.write("older");
    older.close();
    // No rows: the information box, the older file untouched.
    EXPECT_EQ(exportAs(QStringLiteral("list")), (QStringList{"Vellumark2013r|No grid rows to export."}));
    EXPECT_EQ(file(QStringLiteral("list")), QByteArray("older"));

    grid->AddItem(QStringLiteral("x\ty"));
    grid->AddItem(QStringLiteral("z\tw"));
    grid->setColVisible(1, false);
    EXPECT_TRUE(exportAs(QStringLiteral("list")).isEmpty());
    // Every field is followed by a comma, the last one too, so the single visible column gives
    // "x," and not "x".
    EXPECT_EQ(file(QStringLiteral("list")), QByteArray("A,\r\nx,\r\nz,\r\n"));
    exportAs(QStringLiteral("list"), false);
    EXPECT_EQ(file(QStringLiteral("list")), QByteArray("A,B,\r\nx,y,\r\nz,w,\r\n"));
    // Hides the row x,y. It drops out only because the export below asks for visible rows; the
    // hidden column B is still written, since visibleCols is false.
    grid->setRowVisible(0, false);
    grid->setCaption(QStringLiteral("Downloads"));
    exportAs(QStringLiteral("list"), false, true);
    // The caption takes a line of its own ahead of the headings, without the trailing comma.
    EXPECT_EQ(file(QStringLiteral("list")), QByteArray("Downloads\r\nA,B,\r\nz,w,\r\n"));
    QDir().remove(csvPath(QStringLiteral("list")));
}

TEST_F(GridCsv, BooleansAndTheTotalsLine)
{
    build({3, 1}, {"True\t10", "False\t20", "1\t"});
    exportAs(QStringLiteral("b"), true, false, false);
    // With booleanAsText off, Booleans are written as -1 and 0, and the cell "1" counts as true.
    // The empty number gives an empty field, hence the two commas.
    EXPECT_EQ(file(QStringLiteral("b")), QByteArray("A,B,\r\n-1,10,\r\n0,20,\r\n-1,,\r\n"));
    grid->setTotalLineShow(true);
    grid->setTotalLineColAvg(1, true);
    grid->setTotalLineCaption(1, QStringLiteral("Total"));
    grid->setTotalLineCaption(0, QStringLiteral("Sim"));
    // Takes out the row with the empty number, leaving (10 + 20) / 2 = 15 as the average.
    grid->RemoveRow(2);
    exportAs(QStringLiteral("b"));
    // A totals cell is its caption, a space and the figure, or the caption alone where nothing is
    // computed. This last line keeps its trailing comma but has no line break after it.
    EXPECT_EQ(file(QStringLiteral("b")), QByteArray("A,B,\r\nTrue,10,\r\nFalse,20,\r\nSim,Total 15,"));

    // An empty Boolean text is no Boolean: the error box, and the older file stays whole.
    grid->AddItem(QStringLiteral("\t5"));
    // The bad cell sits in the third row, after two that convert. Lines written straight into the
    // target would already have replaced the older content by the time the error came.
    const QStringList boxes = exportAs(QStringLiteral("b"), true, false, false);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Erro ao exportar o grid|Error# 13\r\nType mismatch")));
    EXPECT_EQ(file(QStringLiteral("b")), QByteArray("A,B,\r\nTrue,10,\r\nFalse,20,\r\nSim,Total 15,"));
}

TEST_F(GridCsv, FieldsReadBackByPythonEqualTheCells)
{
    build({0, 0});
    // One text for each thing that needs care: comma, quotes, CRLF, lone CR, lone LF, a leading
    // "=" and accents. The number of texts must stay even, and none may hold a tab, because the
    // rows below are built in pairs joined by one.
    const QStringList cells{"a,b", "say \"hi\"", "two\r\nlines", "bare\rcr", "=1+1", "plain", QString::fromUtf8("Ação"), "lf\nonly"};
    for (qsizetype i = 0; i < cells.size(); i += 2)
        grid->AddItem(cells[i] + QLatin1Char('\t') + cells[i + 1]);
    grid->setColHeading(0, QStringLiteral("Name, first"));
    exportAs(QStringLiteral("fields"));
    const QByteArray bytes = file(QStringLiteral("fields"));
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF")); // Windows-1252 holds every character
    EXPECT_TRUE(bytes.contains("'=1+1,"));          // never run as a formula
    const QJsonArray rows = pythonRows(QStringLiteral("fields"), "cp1252");
    // Four rows and the heading line. Breaks inside quoted fields must not add to the count.
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0].toArray()[0].toString(), QStringLiteral("Name, first"));
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const QJsonArray row = rows[1 + i / 2].toArray();
        ASSERT_EQ(row.size(), 3); // two values and the empty one after the last comma
        EXPECT_EQ(row[i % 2].toString(), cells[i].startsWith(QLatin1Char('=')) ? QLatin1Char('\'') + cells[i] : cells[i]);
    }

    // A character outside Windows-1252: UTF-8 behind its byte-order mark.
    grid->setCellText(0, 1, QString::fromUtf8("中文"));
    exportAs(QStringLiteral("fields"));
    EXPECT_TRUE(file(QStringLiteral("fields")).startsWith("\xEF\xBB\xBF"));
    // One such character changes the encoding of the whole file. The utf-8-sig codec takes the
    // mark off, which would otherwise stick to the first heading.
    EXPECT_EQ(pythonRows(QStringLiteral("fields"), "utf-8-sig")[1].toArray()[1].toString(), QString::fromUtf8("中文"));
}

TEST_F(GridCsv, TextsASpreadsheetWouldRunAsFormulasAreLedByAnApostrophe)
{
    build({0, 0});
    struct Case {
        QString cell, read;
    };
    // The first character decides: "=", "+", "-", "@", tab and CR get the apostrophe, while "a=b"
    // does not. Texts that are numbers as a whole are left alone despite their sign, including
    // "-1.234,5" in the locale's form.
    const std::vector<Case> cases{
        {"=HYPERLINK(\"http://x\",\"y\")", "'=HYPERLINK(\"http://x\",\"y\")"},
        {"+1+2", "'+1+2"},
        {"-2+3", "'-2+3"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tcmd", "'\tcmd"},
        {"\rcmd", "'\rcmd"},
        {"-12", "-12"},
        {"+3", "+3"},
        {"-1.234,5", "-1.234,5"},
        {"a=b", "a=b"},
        {"", ""},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        // The row is added with an empty first cell and the text set afterwards, since AddItem
        // splits at tabs and would tear "\tcmd" apart.
        grid->AddItem(QStringLiteral("\tx"));
        grid->setCellText(int32_t(i), 0, cases[i].cell);
    }
    // Headings go through the same rule as cells.
    grid->setColHeading(1, QStringLiteral("=cmd"));
    exportAs(QStringLiteral("formulas"));
    const QJsonArray rows = pythonRows(QStringLiteral("formulas"), "cp1252");
    ASSERT_EQ(rows.size(), qsizetype(cases.size() + 1));
    EXPECT_EQ(rows[0].toArray()[1].toString(), QStringLiteral("'=cmd"));
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(rows[qsizetype(i + 1)].toArray()[0].toString(), cases[i].read) << i;
}

TEST_F(GridCsv, NamesOutsideThePlainFormAndAMissingDesktopGiveTheErrorBox)
{
    build({0}, {"x"});
    // Separators, dot names, an empty name and a line break are all refused with error 52 before
    // any file is made, so a name cannot lead out of the desktop folder.
    for (const QString& name : {QStringLiteral("../up"), QStringLiteral("a/b"), QStringLiteral(".."), QStringLiteral("."), QString(),
                                QStringLiteral("new\nline")}) {
        const QStringList boxes = exportAs(name);
        ASSERT_EQ(boxes.size(), 1) << name.toStdString();
        EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Erro ao exportar o grid|Error# 52"))) << name.toStdString();
    }
    EXPECT_EQ(QDir(plat::desktopFolder()).entryList(QDir::Files), QStringList());
    EXPECT_FALSE(QFile::exists(QDir(plat::desktopFolder()).filePath(QStringLiteral("../up.csv"))));

    // A desktop that is a file: the error box, nothing written at the root.
    QFile blocker(home.filePath(QStringLiteral("Desktop")));
    // The folder has to go first, or the file of the same name could not be created.
    ASSERT_TRUE(QDir(home.filePath(QStringLiteral("Desktop"))).removeRecursively());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QStringList boxes = exportAs(QStringLiteral("list"));
    ASSERT_EQ(boxes.size(), 1);
    // Another number than for the names above: here the name is fine and the folder is what fails.
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Erro ao exportar o grid|Error# 76")));
    // This is the path that an empty folder text, joined to the name by a slash, would give.
    EXPECT_FALSE(QFile::exists(QStringLiteral("/list.csv")));
}

namespace {

// Fixture with a small database file in a folder of its own. The tests fill the grid through the
// open connection and let the sqlite3 program read the same file for comparison.
class GridFill : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        auto opened = plat::data::SqliteConnection::open(dir.filePath(QStringLiteral("fill.db")));
        ASSERT_TRUE(opened.ok());
        db = std::move(opened).value();
        ASSERT_TRUE(db->execute(QStringLiteral("CREATE TABLE t (Title TEXT, Year INTEGER, Note TEXT, Score REAL)")));
        // The rows mix the values that are easily confused: nulls in each kind of column, a year
        // of 0 that must not turn blank, a tab inside a text and a negative fraction.
        const QVariantList rows[] = {
            {QStringLiteral("Alpha"), 1999, QStringLiteral("tab\tinside"), 2.5},
            {QVariant(), 2001, QStringLiteral("no title"), QVariant()},
            {QString::fromUtf8("Ação"), QVariant(), QVariant(), -1.25},
            {QStringLiteral("Last"), 0, QString(), 10.0},
        };
        for (const QVariantList& r : rows)
            ASSERT_TRUE(db->execute(QStringLiteral("INSERT INTO t VALUES (?, ?, ?, ?)"), r));
    }
    std::unique_ptr<plat::data::Recordset> query(const char* sql)
    {
        auto rs = db->execute(QString::fromLatin1(sql));
        EXPECT_TRUE(rs.ok());
        return rs.ok() ? std::move(rs).value() : nullptr;
    }
    // sqlite3's own lines for the statement, fields joined by `separator`.
    QStringList sqliteLines(const char* sql, const QString& separator) const
    {
        plat::ChildProcessOptions o;
        o.program = QStringLiteral("sqlite3");
        o.arguments = {QStringLiteral("-batch"), QStringLiteral("-noheader"), QStringLiteral("-separator"), separator,
                       dir.filePath(QStringLiteral("fill.db")), QString::fromLatin1(sql)};
        auto run = plat::runChildProcess(o);
        EXPECT_TRUE(run.ok());
        if (!run.ok())
            return {};
        QString out = QString::fromUtf8(run.value().standardOutput);
        // The final line break would otherwise give one empty line too many and upset the row
        // count.
        if (out.endsWith(QLatin1Char('\n')))
            out.chop(1);
        return out.split(QLatin1Char('\n'));
    }
    QTemporaryDir dir;
    // Declared after dir so that it is destroyed first: the connection closes before the folder is
    // removed.
    std::unique_ptr<plat::data::SqliteConnection> db;
};

} // namespace

TEST_F(GridFill, EachValueInItsCellAsSqliteWritesItTheBookmarkGivenBack)
{
    auto rs = query("SELECT Title, Year, Note, Score FROM t");
    ASSERT_TRUE(rs);
    grid->FillGridFromQuery(*rs, true);
    ASSERT_EQ(grid->Cols(), 4);
    EXPECT_EQ(grid->ColHeading(3), QStringLiteral("Score"));
    // Columns made from the fields are 500 twips wide, plus the twip that adding a column brings.
    EXPECT_FLOAT_EQ(grid->ColWidth(0), 501);
    // A control character that none of the values holds; a tab would not do, since one of the
    // notes contains it.
    const QString sep = QString(QChar(0x1F));
    // Score is left out because sqlite3 writes 2.5 where the grid writes "2,5"; it is checked on
    // its own below.
    const QStringList want = sqliteLines("SELECT Title, Year, Note FROM t", sep);
    ASSERT_EQ(grid->ListCount(), want.size());
    for (int32_t r = 0; r < grid->ListCount(); ++r)
        EXPECT_EQ(grid->CellText(r, 0) + sep + grid->CellText(r, 1) + sep + grid->CellText(r, 2), want[r]) << r;
    EXPECT_EQ(grid->CellText(0, 2), QStringLiteral("tab\tinside"));
    EXPECT_EQ(column(3), (QStringList{"2,5", "", "-1,25", "10"})); // the locale's form
    // The null and the 0 add nothing, so the sum is 4000.
    EXPECT_DOUBLE_EQ(grid->TotalColumns(1), 1999 + 2001);

    // From the second record; the set stands there again afterwards. Fewer
    // grid columns than fields: the later values are dropped.
    rs->moveTo(2);
    // Removes the four columns of the first fill, so that the two built next are the only ones and
    // Note and Score have nowhere to go.
    grid->ClearAll();
    build({0, 0});
    grid->FillGridFromQuery(*rs, false, false, true);
    // Alpha is missing because the fill begins at the current record, not at the first.
    EXPECT_EQ(column(0), (QStringList{"", QString::fromUtf8("Ação"), "Last"}));
    EXPECT_EQ(column(1), (QStringList{"2001", "", "0"}));
    EXPECT_EQ(rs->absolutePosition(), 2);
    EXPECT_TRUE(grid->Redraw()); // fitted

    // An empty set: no rows; with AddColumns no columns either.
    auto empty = query("SELECT Title FROM t WHERE Year = 12345");
    // The order matters: this call empties the rows but keeps both columns, which the next one,
    // with AddColumns, then removes.
    grid->FillGridFromQuery(*empty, false);
    EXPECT_EQ(grid->Cols(), 2);
    EXPECT_EQ(grid->ListCount(), 0);
    grid->FillGridFromQuery(*empty, true);
    EXPECT_EQ(grid->Cols(), 0);
}
