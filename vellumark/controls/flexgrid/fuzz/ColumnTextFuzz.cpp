// libFuzzer target: the grid's column-definition text. Whatever the input,
// parsing stops cleanly, and the text built from the columns read parses
// back to the same columns. Built with clang by run-fuzz.sh.

#include <cstddef>
#include <cstdint>

#include <QString>
#include <QStringList>

#include "vellumark/controls/flexgrid/GridColumnText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto columns = vellumark::parseGridColumnText(text);
    QStringList parts;
    for (const auto& c : columns)
        parts << vellumark::gridColumnText(c);
    bool complete = false;
    const auto again = vellumark::parseGridColumnText(parts.join(QLatin1Char('|')), &complete);
    if (!complete || again.size() != columns.size())
        __builtin_trap();
    for (size_t i = 0; i < columns.size(); ++i) {
        auto want = columns[i];
        // Parsing and building widen nothing; only the word-wrap field is
        // normalised to 256 / 0, which reads back as the same Boolean.
        if (!(again[i] == want))
            __builtin_trap();
    }
    return 0;
}
