#pragma once
// The column-layout text files of the grid: one line a column, "number TAB
// number" ended by CR LF, in the ANSI code page. The widths file pairs a
// column index with its width in twips (the locale's decimal separator, up
// to seven significant digits); the order file a display position with the
// column index shown there.

#include <cstdint>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>

namespace vellumark {

struct GridLayoutFileRead {
    // The lines read, up to the first that cannot be read.
    std::vector<std::pair<int32_t, double>> lines;
    // Why reading stopped early; empty when every line was read.
    QString error;
};

// A line ends at CR LF, CR or LF; the fields are split at TAB (fields after
// the second are ignored). The first field is read as a whole number, the
// second as a number. A line without a TAB, an empty line among the lines
// or a field that is no number (or too large) ends the reading.
GridLayoutFileRead readGridLayoutFile(const QByteArray& bytes);

// The file of the given lines, the second fields as written.
QByteArray gridLayoutFile(const std::vector<std::pair<int32_t, QString>>& lines);

// A width as the grid writes it: up to seven significant digits.
QString gridWidthText(float twips);

// True when `order` holds each number 0 .. order.size() - 1 once.
bool isColumnPermutation(const std::vector<int32_t>& order);

} // namespace vellumark
