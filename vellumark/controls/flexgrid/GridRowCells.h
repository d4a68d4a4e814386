#pragma once
// The cells of one grid row and the row's tag, kept in one of two forms.
//
// Most rows never hold more in their cells than texts and tags: every other
// property of each cell stays what the row was given when it was added.
// Such a row keeps its texts, its tag and its cells' tags one after the
// other in one block of UTF-16, their ends in front, and the grid reads the
// rest of each cell from what every new cell gets (USFlexGrid::cellRecord).
// A long list then costs little more than its texts. The first change to
// anything else of a cell gives the row a record per cell (GridCell), which
// it keeps from then on.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <QString>
#include <QStringView>

#include "platform/forms/StdPicture.h"

namespace vellumark {

struct GridCell {
    int16_t alignment = 0;
    int16_t formatIndex = -1; // entry of the cell-format table; -1 none
    int16_t flags = 0;
    int16_t progress = 0; // CellProgressValue of a progress-bar cell
    QString text;
    QString tag;
    int32_t data = 0;
    // The text's number is not yet in its column's total: it is added when
    // the total is read (totals are read rarely, texts change often).
    mutable bool totalPending = false;
    plat::forms::PictureRef picture;
};

class GridRowCells {
public:
    // The most cells a row keeps in a block; a wider row takes records.
    static constexpr size_t kMostInBlock = 4096;

    GridRowCells() = default;
    // A cell for each text, in a block when they fit one (else records(),
    // whose cells hold the texts and nothing else yet).
    explicit GridRowCells(std::span<const QStringView> texts);
    GridRowCells(const GridRowCells& other);
    GridRowCells& operator=(const GridRowCells& other);
    GridRowCells(GridRowCells&&) noexcept = default;
    GridRowCells& operator=(GridRowCells&&) noexcept = default;

    size_t size() const;
    bool empty() const { return size() == 0; }

    // A record per cell. Without records, each cell holds a text and a tag
    // only; setRecords gives the row the records the grid made of them.
    bool hasRecords() const { return m_records != nullptr; }
    std::vector<GridCell>& records() { return m_records->cells; }
    const std::vector<GridCell>& records() const { return m_records->cells; }
    void setRecords(std::vector<GridCell> records);

    // Where the cells lie, to fetch ahead of reading them.
    const void* storage() const { return m_records ? static_cast<const void*>(m_records.get()) : m_block.get(); }

    // In either form; past the last cell, empty (and a write does nothing).
    QStringView text(size_t cell) const;
    QStringView cellTag(size_t cell) const;
    void setCellTag(size_t cell, QStringView tag);
    QStringView tag() const;
    void setTag(QStringView tag);

private:
    struct Records {
        std::vector<GridCell> cells;
        QString tag;
    };
    // The block's texts by slot: the cells' texts, the row's tag, then the
    // cells' tags when any is given.
    std::vector<QStringView> slotViews() const;
    QStringView slot(size_t index) const;
    size_t slotCount() const;
    void build(std::span<const QStringView> all, size_t cells, bool withTags);

    // [cells][flags][end of each slot, 16 or 32 bits][the slots' text]
    std::unique_ptr<char16_t[]> m_block;
    std::unique_ptr<Records> m_records;
};

} // namespace vellumark
