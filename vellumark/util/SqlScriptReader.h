#pragma once
// Reading SQL script files for VL_MYSQL.
//
// ScriptLineReader gives the lines of a file: a line ends at CR LF, at a lone
// CR or at a lone LF; each line is decoded by decodeScriptText().
//
// SqlStatementSplitter joins lines into statements:
// - a statement starts at a line whose first character is an ASCII letter or
//   digit; other lines outside a statement (empty lines, "--" comments, lines
//   starting with a blank or a parenthesis, "/* ... */" comments over several
//   lines) are passed over;
// - a line "DELIMITER xx" outside a statement sets the delimiter; a statement
//   ends at the delimiter outside quotes and comments (the delimiter is left
//   out unless it is ";", which stays as the statement's last character);
// - with the ";" delimiter, the body of a stored procedure, function,
//   trigger or event (BEGIN ... END and CASE ... END, nested) does not end
//   at the semicolons inside it, so dumps without DELIMITER lines load too;
// - the lines of a statement are joined with line breaks (a CR LF or LF line
//   end gives LF, a lone CR gives CR), so comments and multi-line texts inside
//   a statement keep their meaning and a dumped routine body comes back as
//   it was.

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

namespace vellumark::mysql {

// True when the line's first character is an ASCII letter or digit.
bool isStatementLine(const QString& line);

class ScriptLineReader {
public:
    explicit ScriptLineReader(QIODevice& device) : m_device(device) {}

    // The next line without its end, or false at the end of the file or on a
    // read failure (see failed()).
    bool readLine(QString& line, QString* ending = nullptr);
    bool failed() const { return m_failed; }
    // Bytes of the lines read so far, line ends not counted.
    qint64 bytesRead() const { return m_bytesRead; }

private:
    bool fill();

    QIODevice& m_device;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_atEnd = false;
    bool m_failed = false;
    qint64 m_bytesRead = 0;
};

class SqlStatementSplitter {
public:
    // Feeds one line and the line end that followed it; completed statements
    // are appended to `statements`.
    void addLine(const QString& line, const QString& ending, QStringList& statements);
    bool hasOpenStatement() const { return m_open; }
    QString openStatement() const { return m_statement; }
    QString delimiter() const { return m_delimiter; }

private:
    void beginStatement();
    // Scans `text` from `from` as part of the open statement; returns the
    // index just past the delimiter that ends it, or -1.
    qsizetype scan(const QString& text, qsizetype from);
    void noteWord(const QString& text, qsizetype start, qsizetype& end);
    // Looks for the end of a "/* ... */" comment between statements from
    // `from`; returns where the line goes on, or -1 when the comment runs past it.
    qsizetype skipComment(const QString& line, qsizetype from);

    QString m_delimiter = QStringLiteral(";");
    QString m_statement;
    bool m_open = false;
    bool m_commentBetween = false;
    // Scanner state inside a statement.
    QChar m_quote;
    bool m_blockComment = false;
    int m_words = 0;
    QString m_firstWord;
    bool m_compound = false;
    int m_depth = 0;
};

} // namespace vellumark::mysql
