/*
 * Reads a SQL script from a device line by line and cuts the lines into statements.
 * ScriptLineReader keeps a byte buffer that fill tops up and readLine consumes, giving each
 * decoded line with its ending. SqlStatementSplitter takes those lines in file order through
 * addLine, which gathers text until scan finds the delimiter. Quote, block comment and nesting
 * state live in members because a statement may span many lines. noteWord tracks that nesting, so
 * that semicolons inside a stored routine's body do not end its statement.
 */
#include "vellumark/util/SqlScriptReader.h"

#include "vellumark/util/MySqlText.h"

namespace vellumark::mysql {

namespace {

constexpr qsizetype ChunkSize = 64 * 1024;

bool isAsciiAlnum(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

bool isWordChar(QChar c)
{
    // Everything from 0x80 up counts, so an accented name stays one word and no keyword is found
    // inside it.
    return isAsciiAlnum(c) || c == QLatin1Char('_') || c == QLatin1Char('$') || c.unicode() >= 0x80;
}

// The word that starts at or after `from` (blanks skipped), upper-cased.
QString peekWord(const QString& text, qsizetype from, qsizetype* wordEnd = nullptr)
{
    // Skips spaces and tabs of this line only; at the end of the text the word is empty.
    qsizetype i = from;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    qsizetype j = i;
    while (j < text.size() && isWordChar(text[j]))
        ++j;
    if (wordEnd != nullptr)
        *wordEnd = j;
    return text.mid(i, j - i).toUpper();
}

} // namespace

bool isStatementLine(const QString& line)
{
    // Text that opens with a blank, a bracket, a quote or a comment sign does not start a
    // statement.
    return !line.isEmpty() && isAsciiAlnum(line.front());
}

bool ScriptLineReader::fill()
{
    if (m_atEnd)
        return false;
    // Dropping the consumed bytes shifts the rest to the front, so an index into m_buffer held
    // across this call goes stale. Callers keep offsets from m_pos instead.
    if (m_pos > 0) {
        m_buffer.remove(0, m_pos);
        m_pos = 0;
    }
    const qsizetype old = m_buffer.size();
    m_buffer.resize(old + ChunkSize);
    const qint64 got = m_device.read(m_buffer.data() + old, ChunkSize);
    // Bytes buffered before the error stay, and readLine can still hand them out.
    if (got < 0) {
        m_failed = true;
        m_atEnd = true;
        m_buffer.resize(old);
        return false;
    }
    m_buffer.resize(old + got);
    if (got == 0)
        m_atEnd = true;
    return got > 0;
}

bool ScriptLineReader::readLine(QString& line, QString* ending)
{
    qsizetype searchFrom = m_pos;
    for (;;) {
        qsizetype end = -1;
        for (qsizetype i = searchFrom; i < m_buffer.size(); ++i) {
            const char c = m_buffer[i];
            if (c == '\r' || c == '\n') {
                end = i;
                break;
            }
        }
        if (end >= 0) {
            // A CR at the end of the buffer may be followed by an LF not read yet.
            if (m_buffer[end] == '\r' && end + 1 == m_buffer.size() && !m_atEnd) {
                // Without this refill, a CR LF pair split between two reads would end two lines,
                // the second one empty. If nothing more arrives, the CR stands alone as the
                // ending.
                const qsizetype offset = end - m_pos;
                fill();
                end = m_pos + offset;
            }
            qsizetype endLength = 1;
            if (m_buffer[end] == '\r' && end + 1 < m_buffer.size() && m_buffer[end + 1] == '\n')
                endLength = 2;
            const QByteArrayView bytes(m_buffer.constData() + m_pos, end - m_pos);
            line = decodeScriptText(bytes);
            if (ending != nullptr)
                *ending = endLength == 2 ? QStringLiteral("\r\n") : QString(QLatin1Char(m_buffer[end]));
            m_bytesRead += bytes.size();
            m_pos = end + endLength;
            return true;
        }
        // Bytes already searched are not searched again, which keeps a line longer than one chunk
        // from being rescanned at each refill.
        searchFrom = m_buffer.size() - m_pos; // offset, restored after fill
        if (!fill()) {
            // A file that ends with a line end gives no extra empty line, and an empty file gives
            // none at all.
            if (m_pos >= m_buffer.size())
                return false;
            // The last line has no line end.
            const QByteArrayView bytes(m_buffer.constData() + m_pos, m_buffer.size() - m_pos);
            line = decodeScriptText(bytes);
            if (ending != nullptr)
                ending->clear();
            m_bytesRead += bytes.size();
            m_pos = m_buffer.size();
            return true;
        }
        searchFrom += m_pos;
    }
}

void SqlStatementSplitter::beginStatement()
{
    // m_delimiter and m_commentBetween are left alone, as they outlive a single statement.
    m_open = true;
    m_statement.clear();
    m_quote = QChar();
    m_blockComment = false;
    m_words = 0;
    m_firstWord.clear();
    m_compound = false;
    m_depth = 0;
}

qsizetype SqlStatementSplitter::skipComment(const QString& line, qsizetype from)
{
    const qsizetype close = line.indexOf(QLatin1String("*/"), from);
    if (close < 0) {
        m_commentBetween = true;
        return -1;
    }
    m_commentBetween = false;
    return close + 2;
}

void SqlStatementSplitter::noteWord(const QString& text, qsizetype start, qsizetype& end)
{
    const QString word = text.mid(start, end - start).toUpper();
    ++m_words;
    if (m_words == 1) {
        m_firstWord = word;
        // BEGIN alone starts a transaction and ends at its semicolon; BEGIN NOT opens a block, so
        // its depth is counted here.
        if (word == QLatin1String("BEGIN") && peekWord(text, end) == QLatin1String("NOT")) {
            m_compound = true;
            ++m_depth;
        }
        return;
    }
    // Words such as CASE and END change the depth only once the statement is known to be compound.
    // In CREATE DEFINER=x PROCEDURE the deciding word comes late, so each word is tried until one
    // matches.
    if (!m_compound) {
        if (m_firstWord == QLatin1String("CREATE")
            && (word == QLatin1String("PROCEDURE") || word == QLatin1String("FUNCTION") || word == QLatin1String("TRIGGER")
                || word == QLatin1String("EVENT")))
            m_compound = true;
        return;
    }
    if (word == QLatin1String("BEGIN") || word == QLatin1String("CASE")) {
        ++m_depth;
    } else if (word == QLatin1String("END")) {
        qsizetype nextEnd = end;
        const QString next = peekWord(text, end, &nextEnd);
        // IF, LOOP, WHILE, REPEAT and FOR were not counted when they opened, so their END must not
        // lower the depth.
        if (next == QLatin1String("IF") || next == QLatin1String("LOOP") || next == QLatin1String("WHILE")
            || next == QLatin1String("REPEAT") || next == QLatin1String("FOR"))
            return;
        if (next == QLatin1String("CASE"))
            end = nextEnd; // END CASE closes the one CASE
        // Moving end past CASE above keeps scan from counting that word as a new opening. A plain
        // END closes a BEGIN or a CASE expression.
        if (m_depth > 0)
            --m_depth;
    }
}

// Returns the index just past the delimiter, or -1 when the line runs out first. In CREATE
// PROCEDURE p() BEGIN SELECT 1; END; the first semicolon is met at depth 1 and passed over, END
// brings the depth to 0, and the second one ends the statement.
qsizetype SqlStatementSplitter::scan(const QString& text, qsizetype from)
{
    const bool semicolon = m_delimiter == QLatin1String(";");
    const qsizetype n = text.size();
    qsizetype i = from;
    while (i < n) {
        const QChar c = text[i];
        if (m_blockComment) {
            if (c == QLatin1Char('*') && i + 1 < n && text[i + 1] == QLatin1Char('/')) {
                m_blockComment = false;
                i += 2;
            } else {
                ++i;
            }
            continue;
        }
        if (!m_quote.isNull()) {
            // A backslash hides the next character, so \' does not close the string; between
            // backquotes it is an ordinary character. A doubled quote closes and reopens at once,
            // which leaves the state right.
            if (c == QLatin1Char('\\') && m_quote != QLatin1Char('`'))
                i += 2;
            else {
                if (c == m_quote)
                    m_quote = QChar();
                ++i;
            }
            continue;
        }
        // With a custom delimiter, semicolons are plain text and the depth plays no part.
        if (!semicolon && text.mid(i, m_delimiter.size()) == m_delimiter)
            return i + m_delimiter.size();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            m_quote = c;
            ++i;
        } else if (c == QLatin1Char('#')
                   || (c == QLatin1Char('-') && i + 1 < n && text[i + 1] == QLatin1Char('-')
                       && (i + 2 >= n || text[i + 2].unicode() <= ' '))) {
            // The two dashes need a blank or the line's end after them, so 5--3 is still
            // arithmetic.
            return -1; // the comment runs to the end of the line
        } else if (c == QLatin1Char('/') && i + 1 < n && text[i + 1] == QLatin1Char('*')) {
            m_blockComment = true;
            i += 2;
        } else if (semicolon && c == QLatin1Char(';') && m_depth == 0) {
            return i + 1;
        } else if (isWordChar(c)) {
            // In t.end or @case the word is a name, not a keyword.
            const bool qualified = i > 0 && (text[i - 1] == QLatin1Char('.') || text[i - 1] == QLatin1Char('@'));
            qsizetype end = i;
            while (end < n && isWordChar(text[end]))
                ++end;
            if (!qualified)
                noteWord(text, i, end);
            // noteWord may have moved end past a following CASE.
            i = end;
        } else {
            ++i;
        }
    }
    return -1;
}

void SqlStatementSplitter::addLine(const QString& line, const QString& ending, QStringList& statements)
{
    qsizetype from = 0;
    if (!m_open) {
        if (m_commentBetween) {
            // The rest of a line that closes a comment is not taken as a statement.
            skipComment(line, 0);
            return;
        }
        if (line.startsWith(QLatin1String("/*"))) {
            skipComment(line, 2);
            return;
        }
        if (line.size() > 9 && line.left(9).compare(QLatin1String("DELIMITER"), Qt::CaseInsensitive) == 0
            && (line[9] == QLatin1Char(' ') || line[9] == QLatin1Char('\t'))) {
            // Must come before the isStatementLine test, which would take the word for a
            // statement. Only the first token counts, and the new delimiter holds until another
            // such line.
            const QString rest = line.mid(10).trimmed();
            const QString delimiter = rest.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('\t'), 0, 0);
            if (!delimiter.isEmpty())
                m_delimiter = delimiter;
            return;
        }
        if (!isStatementLine(line))
            return;
        beginStatement();
    }

    QString text = line;
    for (;;) {
        const qsizetype stop = scan(text, from);
        if (stop < 0) {
            // The statement stays open, and the next addLine call goes on with the quote, comment
            // and depth reached here.
            m_statement += text;
            // CR LF is the file's form of a line feed (the dump writer turns
            // each line feed of a create statement into a CR LF line end).
            m_statement += ending == QLatin1String("\r") ? QLatin1Char('\r') : QLatin1Char('\n');
            return;
        }
        QString statement = m_statement + text.left(stop);
        // A semicolon stays in the statement, but a custom delimiter is cut off with the blanks
        // before it: with // set, "SELECT 1 //" gives "SELECT 1".
        if (m_delimiter != QLatin1String(";")) {
            statement.chop(m_delimiter.size());
            while (!statement.isEmpty() && statement.back().isSpace())
                statement.chop(1);
        }
        m_open = false;
        m_statement.clear();
        if (!statement.trimmed().isEmpty())
            statements.append(statement);
        // What follows the delimiter on the same line may be another statement.
        QString rest = text.mid(stop);
        qsizetype lead = 0;
        while (lead < rest.size() && rest[lead].isSpace())
            ++lead;
        rest = rest.mid(lead);
        if (!isStatementLine(rest))
            return;
        // For "SELECT 1; SELECT 2;" the first pass stops at 9, and the loop scans "SELECT 2;" with
        // fresh state.
        beginStatement();
        text = rest;
        from = 0;
    }
}

} // namespace vellumark::mysql
