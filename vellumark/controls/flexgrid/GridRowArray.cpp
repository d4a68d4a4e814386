#include "vellumark/controls/flexgrid/GridRowArray.h"

#include <algorithm>

namespace vellumark {

void GridRowArray::resize(size_t n)
{
    const size_t blocks = (n + kBlockRows - 1) / kBlockRows;
    // Only the last block there was and the blocks after it change.
    const size_t from = std::min(m_blocks.size(), blocks);
    m_blocks.resize(blocks);
    for (size_t b = from == 0 ? 0 : from - 1; b < blocks; ++b) {
        const size_t want = b + 1 < blocks ? kBlockRows : n - b * kBlockRows;
        std::vector<GridRow>& block = m_blocks[b];
        if (want > block.capacity())
            block.reserve(std::min(kBlockRows, std::max(want, 2 * block.capacity())));
        block.resize(want);
    }
    m_size = n;
}

} // namespace vellumark
