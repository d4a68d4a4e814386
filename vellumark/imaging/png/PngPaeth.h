#pragma once
// The Paeth predictor of PNG filter type 4, shared by the reader and the writer.

#include <cstdint>
#include <cstdlib>

namespace vellumark {

// a: the byte to the left, b: above, c: above left. The nearest of the three
// to a + b - c, ties going to a, then b.
inline uint8_t PaethPredictor(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return uint8_t(a);
    return uint8_t(pb <= pc ? b : c);
}

} // namespace vellumark
