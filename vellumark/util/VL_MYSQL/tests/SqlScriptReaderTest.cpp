/*
 * Checks how script bytes become lines, how lines become statements, and how names and values are
 * written into SQL text. The splitter cases run through a real ScriptLineReader, so they also
 * cover how line ends pass from one class to the other. The reader and the escaping functions then
 * get tests of their own, with expected results given byte for byte or character for character.
 */
#include <gtest/gtest.h>

#include <QBuffer>

#include "vellumark/util/MySqlText.h"
#include "vellumark/util/SqlScriptReader.h"

using namespace vellumark::mysql;

namespace {

// Runs a whole script through reader and splitter and returns the finished statements. Text still
// waiting for its terminator comes last with "<open>" in front, so a case can tell an unfinished
// statement from a complete one.
QStringList split(const QByteArray& script)
{
    QBuffer buffer;
    buffer.setData(script);
    buffer.open(QIODevice::ReadOnly);
    ScriptLineReader reader(buffer);
    SqlStatementSplitter splitter;
    QStringList out;
    QString line, ending;
    // The ending is handed on with each line because the splitter puts it back between the lines
    // of one statement.
    while (reader.readLine(line, &ending))
        splitter.addLine(line, ending, out);
    if (splitter.hasOpenStatement())
        out << QStringLiteral("<open>") + splitter.openStatement();
    return out;
}

} // namespace

TEST(SqlStatementSplitter, SplitsScriptsIntoStatements)
{
    struct Case {
        const char* name;
        QByteArray script;
        QStringList statements;
    };
    // In the expected texts CR LF has become LF, while a lone CR stays CR. A ";" stays on its
    // statement, but a terminator set by DELIMITER is dropped: "END //" gives "END".
    const Case cases[] = {
        {"comments and empty lines only", "-- a\r\n\r\n--  Fim\r\n", {}},
        {"one statement per line", "SET A=1;\r\nDROP TABLE IF EXISTS `t`;\r\n", {"SET A=1;", "DROP TABLE IF EXISTS `t`;"}},
        {"insert line joined with its row line", "INSERT INTO `t` VALUES \r\n(1),(2);\r\n",
         {"INSERT INTO `t` VALUES \n(1),(2);"}},
        {"line starting with a blank or parenthesis is skipped", " SELECT 1;\r\n(1);\r\nSELECT 2;\r\n", {"SELECT 2;"}},
        {"semicolons inside quotes and comments",
         "INSERT INTO t VALUES ('a;b', \"c;\", 'it\\'s;', `x;y`)\r\n-- ; not here\r\n;\r\n",
         {"INSERT INTO t VALUES ('a;b', \"c;\", 'it\\'s;', `x;y`)\n-- ; not here\n;"}},
        {"multi-line text keeps its line breaks", "INSERT INTO t VALUES ('a\r\nb;\nc');\n", {"INSERT INTO t VALUES ('a\nb;\nc');"}},
        {"procedure body without DELIMITER",
         "CREATE PROCEDURE p()\r\nBEGIN\r\n  SELECT 1;\r\n  -- comment; with END;\r\n  IF 1 THEN SELECT 2; END IF;\r\n  "
         "BEGIN\r\n    SELECT CASE WHEN 1 THEN 2 END;\r\n  END;\r\nEND;\r\nSELECT 3;\r\n",
         {"CREATE PROCEDURE p()\nBEGIN\n  SELECT 1;\n  -- comment; with END;\n  IF 1 THEN SELECT 2; END IF;\n  "
          "BEGIN\n    SELECT CASE WHEN 1 THEN 2 END;\n  END;\nEND;",
          "SELECT 3;"}},
        {"definer and CASE statement",
         "CREATE DEFINER=`root`@`%` FUNCTION f(x INT) RETURNS INT\nBEGIN\n CASE x WHEN 1 THEN RETURN 1; ELSE RETURN 2; END CASE;\nEND;\n",
         {"CREATE DEFINER=`root`@`%` FUNCTION f(x INT) RETURNS INT\nBEGIN\n CASE x WHEN 1 THEN RETURN 1; ELSE RETURN 2; END CASE;\nEND;"}},
        {"DELIMITER blocks",
         "DELIMITER //\nCREATE PROCEDURE p()\nBEGIN\n  SELECT 1;\nEND //\nDELIMITER ;\nSELECT 2;\n",
         {"CREATE PROCEDURE p()\nBEGIN\n  SELECT 1;\nEND", "SELECT 2;"}},
        {"two statements on one line", "SELECT 1; SELECT 2;\r\n", {"SELECT 1;", "SELECT 2;"}},
        {"comment block over several lines", "/*\nCreates the tables;\n*/\nSELECT 1;\n", {"SELECT 1;"}},
        {"lone CR line ends", "SELECT\r1;\rSELECT 2;", {"SELECT\r1;", "SELECT 2;"}},
        {"last statement without its semicolon", "SELECT 1;\r\nSELECT 2\r\n", {"SELECT 1;", "<open>SELECT 2\n"}},
        {"BEGIN as a transaction", "BEGIN;\nSELECT 1;\n", {"BEGIN;", "SELECT 1;"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(split(c.script), c.statements) << c.name;
}

TEST(ScriptLineReader, DecodesUtf8AndFallsBackToWindows1252)
{
    // The encoding is chosen line by line. In the second line the byte e3 is followed by "o",
    // which is not valid UTF-8, so that line alone is read as Windows-1252, where e3 is "ã" and 80
    // is "€".
    const QByteArray script = "SELECT 'S\xc3\xa3o \xe2\x82\xac';\r\nSELECT 'S\xe3o \x80';\r\nSELECT '\xf0\x9f\x98\x80';";
    QBuffer buffer;
    buffer.setData(script);
    buffer.open(QIODevice::ReadOnly);
    ScriptLineReader reader(buffer);
    QString line;
    QStringList lines;
    while (reader.readLine(line))
        lines << line;
    EXPECT_EQ(lines, QStringList({QStringLiteral("SELECT 'São €';"), QStringLiteral("SELECT 'São €';"),
                                  QStringLiteral("SELECT '\U0001F600';")}));
    // The count leaves out line ends: two CR LF pairs make the 4 bytes.
    EXPECT_EQ(reader.bytesRead(), script.size() - 4);
}

TEST(MySqlText, QuotesNamesAndEscapesValues)
{
    EXPECT_EQ(quoteName(QStringLiteral("a`b")), QStringLiteral("`a``b`"));
    QByteArray out;
    // The length is given because the text holds a zero byte, where a plain C string would end.
    appendEscaped(out, QByteArray("O'Brien C:\\dir a\r\nb\x1a\0z", 22));
    EXPECT_EQ(out, QByteArray("O\\'Brien C:\\\\dir a\\r\\nb\\Z\\0z"));
    out.clear();
    appendHex(out, QByteArray("\x00\xff\x10", 3));
    EXPECT_EQ(out, QByteArray("00ff10"));
}
