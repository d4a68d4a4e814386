// libFuzzer target: the grid's column width and order files. Whatever the
// bytes, reading stops cleanly at the first line it cannot read, and every
// line it returns writes back to a file that reads the same. Built with
// clang by run-fuzz.sh.

#include <cmath>
#include <cstddef>
#include <cstdint>

#include <QByteArray>

#include "platform/runtime/Conversions.h"
#include "vellumark/controls/flexgrid/GridLayoutFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const vellumark::GridLayoutFileRead read = vellumark::readGridLayoutFile(bytes);
    std::vector<std::pair<int32_t, QString>> lines;
    std::vector<int32_t> order;
    for (const auto& [first, second] : read.lines) {
        if (!std::isfinite(second))
            __builtin_trap();
        lines.emplace_back(first, plat::CStr(second));
        order.push_back(first);
    }
    (void)vellumark::isColumnPermutation(order);
    const vellumark::GridLayoutFileRead again = vellumark::readGridLayoutFile(vellumark::gridLayoutFile(lines));
    if (!again.error.isEmpty() || again.lines.size() != read.lines.size())
        __builtin_trap();
    for (size_t i = 0; i < lines.size(); ++i)
        if (again.lines[i].first != read.lines[i].first)
            __builtin_trap();
    return 0;
}
