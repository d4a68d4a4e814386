/*
 * Keeps a row's texts and tags in one UTF-16 block, or in a record per cell when no block was made
 * or the grid hands records over. build writes the block with the slots' ends in front, and slot
 * finds a text again from those ends. The tag setters never edit a block in place: they gather
 * views of the old slots, build another block and swap it in. The public readers look at m_records
 * first, and no setter turns records back into a block.
 */
#include "vellumark/controls/flexgrid/GridRowCells.h"

#include <algorithm>
#include <limits>

namespace vellumark {

namespace {

// The block's header: the number of cells, the flags, then the ends.
constexpr size_t kCellsAt = 0, kFlagsAt = 1, kEndsAt = 2;
constexpr char16_t kWideEnds = 1; // ends take two units each (texts of 64K units or more)
constexpr char16_t kCellTags = 2; // the cells' tags follow the row's tag

} // namespace

GridRowCells::GridRowCells(std::span<const QStringView> texts)
{
    if (texts.empty())
        return;
    if (texts.size() <= kMostInBlock) {
        std::vector<QStringView> all(texts.begin(), texts.end());
        all.emplace_back(); // the row's tag
        build(all, texts.size(), false);
    }
    // build makes no block when the texts are too long together, and a row wider than kMostInBlock
    // never reaches it; both take records.
    if (m_block)
        return;
    std::vector<GridCell> cells(texts.size());
    for (size_t c = 0; c < texts.size(); ++c)
        cells[c].text = texts[c].toString();
    setRecords(std::move(cells));
}

GridRowCells::GridRowCells(const GridRowCells& other)
{
    *this = other;
}

GridRowCells& GridRowCells::operator=(const GridRowCells& other)
{
    // Without this test the reset below would free the very block the copy is to be built from.
    if (this == &other)
        return *this;
    m_records = other.m_records ? std::make_unique<Records>(*other.m_records) : nullptr;
    m_block.reset();
    if (other.m_block) {
        const std::vector<QStringView> all = other.slotViews();
        build(all, other.size(), (other.m_block[kFlagsAt] & kCellTags) != 0);
    }
    return *this;
}

size_t GridRowCells::size() const
{
    if (m_records)
        return m_records->cells.size();
    return m_block ? m_block[kCellsAt] : 0;
}

// Three cells give 4 slots, the row's tag being slot 3, or 7 when the cells' tags follow in slots
// 4 to 6.
size_t GridRowCells::slotCount() const
{
    if (!m_block)
        return 0;
    const size_t cells = m_block[kCellsAt];
    return cells + 1 + ((m_block[kFlagsAt] & kCellTags) ? cells : 0);
}

QStringView GridRowCells::slot(size_t index) const
{
    const size_t count = slotCount();
    if (index >= count)
        return {};
    const char16_t* b = m_block.get();
    const bool wide = (b[kFlagsAt] & kWideEnds) != 0;
    auto end = [&](size_t i) -> size_t {
        return wide ? (static_cast<size_t>(b[kEndsAt + 2 * i]) << 16) | b[kEndsAt + 2 * i + 1] : b[kEndsAt + i];
    };
    const char16_t* text = b + kEndsAt + count * (wide ? 2 : 1);
    // Only ends are stored, so a slot starts where the one before it ended. Texts "ab", "" and
    // "cde" with an empty row tag have the ends 2, 2, 5, 5, and slot 2 runs from 2 to 5.
    const size_t from = index == 0 ? 0 : end(index - 1);
    return QStringView(text + from, static_cast<qsizetype>(end(index) - from));
}

std::vector<QStringView> GridRowCells::slotViews() const
{
    // The views point into m_block and go stale once it is replaced.
    std::vector<QStringView> all(slotCount());
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = slot(i);
    return all;
}

// Leaves m_block as it was when the texts are too long, so callers test for a block to learn
// whether it worked.
void GridRowCells::build(std::span<const QStringView> all, size_t cells, bool withTags)
{
    size_t total = 0;
    for (const QStringView s : all)
        total += static_cast<size_t>(s.size());
    // Beyond 32-bit ends: records.
    if (total > std::numeric_limits<uint32_t>::max())
        return;
    // The last end equals total, so total alone decides the width: 65,535 units still fit 16-bit
    // ends, 65,536 do not.
    const bool wide = total > std::numeric_limits<uint16_t>::max();
    const size_t header = kEndsAt + all.size() * (wide ? 2 : 1);
    auto block = std::make_unique_for_overwrite<char16_t[]>(header + total);
    block[kCellsAt] = static_cast<char16_t>(cells);
    block[kFlagsAt] = static_cast<char16_t>((wide ? kWideEnds : 0) | (withTags ? kCellTags : 0));
    char16_t* text = block.get() + header;
    size_t end = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        std::copy_n(all[i].utf16(), all[i].size(), text + end);
        end += static_cast<size_t>(all[i].size());
        if (wide) {
            block[kEndsAt + 2 * i] = static_cast<char16_t>(end >> 16);
            block[kEndsAt + 2 * i + 1] = static_cast<char16_t>(end & 0xFFFF);
        } else {
            block[kEndsAt + i] = static_cast<char16_t>(end);
        }
    }
    m_block = std::move(block);
}

void GridRowCells::setRecords(std::vector<GridCell> records)
{
    // The row's tag is copied before the old storage goes, because tag() reads from it. The cells'
    // tags are not carried over: the records passed in must already hold them.
    auto made = std::make_unique<Records>();
    made->cells = std::move(records);
    made->tag = tag().toString();
    m_records = std::move(made);
    m_block.reset();
}

QStringView GridRowCells::text(size_t cell) const
{
    if (m_records)
        return cell < m_records->cells.size() ? QStringView(m_records->cells[cell].text) : QStringView();
    return cell < size() ? slot(cell) : QStringView();
}

QStringView GridRowCells::cellTag(size_t cell) const
{
    if (m_records)
        return cell < m_records->cells.size() ? QStringView(m_records->cells[cell].tag) : QStringView();
    const size_t cells = size();
    return cell < cells && (m_block[kFlagsAt] & kCellTags) ? slot(cells + 1 + cell) : QStringView();
}

void GridRowCells::setCellTag(size_t cell, QStringView tag)
{
    if (m_records) {
        if (cell < m_records->cells.size())
            m_records->cells[cell].tag = tag.toString();
        return;
    }
    const size_t cells = size();
    // Past this check m_block is set, since a row with neither form has size 0.
    if (cell >= cells)
        return;
    std::vector<QStringView> all = slotViews();
    const bool hadTags = (m_block[kFlagsAt] & kCellTags) != 0;
    if (!hadTags)
        all.resize(2 * cells + 1);
    all[cells + 1 + cell] = tag;
    // Clearing the last tag drops the tag slots again, so three cells go from 7 slots back to 4.
    const bool withTags = std::any_of(all.begin() + static_cast<std::ptrdiff_t>(cells) + 1, all.end(), [](QStringView t) { return !t.isEmpty(); });
    if (!withTags)
        all.resize(cells + 1);
    GridRowCells made;
    made.build(all, cells, withTags);
    if (made.m_block)
        m_block = std::move(made.m_block);
}

QStringView GridRowCells::tag() const
{
    if (m_records)
        return m_records->tag;
    return m_block ? slot(size()) : QStringView();
}

void GridRowCells::setTag(QStringView tag)
{
    if (m_records) {
        m_records->tag = tag.toString();
        return;
    }
    std::vector<QStringView> all = slotViews();
    // A row without cells can still carry a tag: its block has one slot and size() stays 0.
    if (all.empty())
        all.resize(1);
    const size_t cells = size();
    all[cells] = tag;
    GridRowCells made;
    made.build(all, cells, m_block && (m_block[kFlagsAt] & kCellTags));
    if (made.m_block)
        m_block = std::move(made.m_block);
}

} // namespace vellumark
