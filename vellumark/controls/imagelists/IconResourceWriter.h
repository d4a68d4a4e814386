#pragma once
// An icon resource in memory (40-byte header with the doubled height,
// colour table, colour rows bottom-up, AND mask) of one cell of a
// premultiplied picture. Its depth follows the content: 1, 4 or 8 bits
// when the cell has at most 256 distinct values and no partly see-through
// pixel, 24 bits for more opaque colours, 32 bits (colours straight again)
// with partial alpha.

#include <cstdint>
#include <vector>

namespace vellumark {
class c32bppDIB;
}

namespace vellumark::imagelists {

// Empty when the cell lies outside the picture; `bits` receives the depth.
std::vector<uint8_t> iconResourceOfCell(const c32bppDIB& picture, int32_t cell, int32_t width, int32_t height, int32_t& bits);

} // namespace vellumark::imagelists
