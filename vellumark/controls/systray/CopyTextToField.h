#pragma once
// Text into a fixed field of the notification record: at most N - 1 UTF-16
// code units from the start, every position after them NUL; a cut never
// splits a surrogate pair (the pair goes whole). An empty text clears the
// field, so no earlier text stays in it.

#include <algorithm>
#include <array>

#include <QString>

namespace vellumark {

template <size_t N>
void CopyTextToField(std::array<char16_t, N>& field, const QString& text)
{
    field.fill(0);
    size_t n = std::min(static_cast<size_t>(text.size()), N - 1);
    if (n > 0 && n < static_cast<size_t>(text.size()) && text.at(static_cast<qsizetype>(n - 1)).isHighSurrogate())
        --n;
    std::copy_n(reinterpret_cast<const char16_t*>(text.utf16()), n, field.begin());
}

} // namespace vellumark
