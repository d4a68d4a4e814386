#pragma once
// The rows array: the row records by stored row, in blocks of a fixed
// number of rows. A long list grows by whole blocks: the rows it has are
// never moved, copied or touched again (one array of all of them would be
// copied, and its new memory faulted in, at every doubling), while the
// rows of a block lie one after another for the walks over all of them.

#include <cstddef>
#include <vector>

#include "vellumark/controls/flexgrid/GridRecords.h"

namespace vellumark {

class GridRowArray {
public:
    static constexpr size_t kBlockRows = 4096;

    size_t size() const { return m_size; }
    GridRow& operator[](size_t i) { return m_blocks[i / kBlockRows][i % kBlockRows]; }
    const GridRow& operator[](size_t i) const { return m_blocks[i / kBlockRows][i % kBlockRows]; }
    // New records start cleared; records past `n` go.
    void resize(size_t n);
    void clear() { resize(0); }

private:
    // Each block but the last holds kBlockRows records.
    std::vector<std::vector<GridRow>> m_blocks;
    size_t m_size = 0;
};

} // namespace vellumark
