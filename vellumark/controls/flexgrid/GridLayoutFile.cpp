/*
 * Reads and writes grid layout text made of lines with a number, a TAB and a second value, in
 * Windows-1252. Reading turns both values into numbers and stops at the first bad line; writing
 * takes the second value as ready text. Two helpers format a width for such text and check a
 * column order.
 */
#include "vellumark/controls/flexgrid/GridLayoutFile.h"

#include <cmath>

#include <QLocale>
#include <QStringList>

#include "platform/runtime/Conversions.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/Windows1252.h"

namespace vellumark {

GridLayoutFileRead readGridLayoutFile(const QByteArray& bytes)
{
    // On an error the lines read so far stay in read.lines, so a caller must look at read.error
    // before using them.
    GridLayoutFileRead read;
    const QString text = plat::fromWindows1252(bytes);
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\r') || text[i] == QLatin1Char('\n')) {
            lines << text.mid(start, i - start);
            // CR LF counts as one line end: the LF is skipped, or it would yield an empty line.
            if (text[i] == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    // Keeps a last line without a line end; a final line end adds no empty line.
    if (start < text.size())
        lines << text.mid(start);
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString where = QStringLiteral("Line %1: ").arg(n + 1);
        const QStringList fields = lines[n].split(QLatin1Char('\t'));
        // Fields after the second are ignored.
        if (fields.size() < 2) {
            read.error = where + (lines[n].isEmpty() ? QStringLiteral("the line is empty") : QStringLiteral("no TAB between the two numbers"));
            return read;
        }
        const auto first = plat::CDbl(fields[0]);
        const auto index = first ? plat::roundToInt32(*first) : std::nullopt;
        if (!index) {
            read.error = where + QStringLiteral("\"%1\" is not a whole number").arg(fields[0].left(40));
            return read;
        }
        const auto second = plat::CDbl(fields[1]);
        if (!second || !std::isfinite(*second)) {
            read.error = where + QStringLiteral("\"%1\" is not a number").arg(fields[1].left(40));
            return read;
        }
        read.lines.emplace_back(*index, *second);
    }
    return read;
}

QByteArray gridLayoutFile(const std::vector<std::pair<int32_t, QString>>& lines)
{
    QString text;
    for (const auto& [first, second] : lines)
        text += QString::number(first) + QLatin1Char('\t') + second + QStringLiteral("\r\n");
    return plat::toWindows1252(text);
}

QString gridWidthText(float twips)
{
    if (!std::isfinite(twips))
        return QStringLiteral("0");
    // Seven significant digits: 10000000 becomes "1e+07", then "1E+07". With a decimal comma 1.5
    // becomes "1,5".
    QString text = QString::number(static_cast<double>(twips), 'g', 7);
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    if (e >= 0)
        text[e] = QLatin1Char('E');
    text.replace(QLatin1Char('.'), QLocale().decimalPoint());
    return text;
}

// With as many entries as columns, range and duplicate checks suffice: {2, 0, 1} passes, {0, 0, 2}
// fails. An empty order passes.
bool isColumnPermutation(const std::vector<int32_t>& order)
{
    std::vector<bool> seen(order.size(), false);
    for (const int32_t c : order) {
        if (c < 0 || static_cast<size_t>(c) >= order.size() || seen[static_cast<size_t>(c)])
            return false;
        seen[static_cast<size_t>(c)] = true;
    }
    return true;
}

} // namespace vellumark
