// Random sequences of model operations, checked after every step against a
// plain reference: the texts and back colours row by row in display order,
// the reference counts of the cell looks, the column totals, the row-order
// map and one cell per column in every row.

#include <algorithm>
#include <map>
#include <random>

#include "vellumark/controls/flexgrid/tests/GridFixture.h"

using namespace vellumark;
using gridtest::GridTest;

namespace {

// What the reference knows of a cell. Its rows stand in display order and its cells in the order
// the columns were added. run() fills in the grid's default back colour, so the 0 here is not
// relied on.
struct RefCell {
    QString text;
    int32_t back = 0;
};
using RefRow = std::vector<RefCell>;

// Mixes empty, numeric, hexadecimal, Boolean, accented and plain texts; "10" and "9" sort
// differently as text and as numbers. None may contain a tab, because AddItem splits its argument
// there.
const QString Texts[] = {"", "1", "-2", "3,5", "abc", "TRUE", "&H10", "x y", "10", "9", "Zz", QString::fromUtf8("Ação")};
// Just a few colours, so that cells often share a look and entries of the table are freed and
// taken again.
const int32_t Colours[] = {0xFF, 0xFF00, 0xFF0000, 0x123456};

} // namespace

class GridRandomModel : public GridTest {
protected:
    // Checks the grid's inner bookkeeping first and the visible cells last. A failed ASSERT leaves
    // this method alone, so run() has to ask for the failure itself.
    void check(const std::vector<RefRow>& ref, int32_t cols, int step)
    {
        SCOPED_TRACE(step);
        ASSERT_EQ(grid->ListCount(), static_cast<int32_t>(ref.size()));
        ASSERT_EQ(grid->Cols(), cols);
        const int32_t last = grid->LastRowIndex();
        // The order map can be longer than the number of rows in use, so the part up to the last
        // row is copied. Sorted, a permutation has i at place i: 0, 3, 1, 2 becomes 0, 1, 2, 3,
        // while a doubled or lost index breaks the match.
        std::vector<int32_t> seen(grid->RowOrder().begin(), grid->RowOrder().begin() + last + 1);
        std::sort(seen.begin(), seen.end());
        for (int32_t i = 0; i <= last; ++i)
            ASSERT_EQ(seen[static_cast<size_t>(i)], i) << "row-order map is no permutation";
        std::map<int32_t, int32_t> naming;
        std::vector<double> totals(static_cast<size_t>(std::max(cols, 1)), 0.0);
        // Goes by stored record, not by display row. Counts and totals do not depend on the order
        // of rows.
        for (int32_t s = 0; s <= last; ++s) {
            const GridRow& row = grid->RowArray()[static_cast<size_t>(s)];
            ASSERT_EQ(row.cells.size(), static_cast<size_t>(cols));
            for (int32_t c = 0; c < cols; ++c) {
                const std::optional<GridCell> stored = grid->StoredCell(s, c);
                ASSERT_TRUE(stored);
                const GridCell& cell = *stored;
                if (cell.formatIndex >= 0)
                    ++naming[cell.formatIndex];
                totals[static_cast<size_t>(c)] += USFlexGrid::TextToNumber(cell.text);
            }
        }
        const auto& table = grid->CellFormatTable();
        // For a look that no cell names, the map yields 0, so an entry whose count was not
        // released is caught as well as one counted too low.
        for (size_t i = 0; i < table.size(); ++i)
            ASSERT_EQ(table[i].refCount, naming[static_cast<int32_t>(i)]) << "look " << i;
        // Compared with a tolerance because a floating-point sum can depend on the order of its
        // additions.
        for (int32_t c = 0; c < cols; ++c)
            ASSERT_NEAR(grid->TotalColumns(c), totals[static_cast<size_t>(c)], 1e-6) << "column " << c;
        for (int32_t r = 0; r < static_cast<int32_t>(ref.size()); ++r) {
            for (int32_t c = 0; c < cols; ++c) {
                ASSERT_EQ(grid->CellText(r, c), ref[static_cast<size_t>(r)][static_cast<size_t>(c)].text) << r << "," << c;
                ASSERT_EQ(grid->CellBackColor(r, c), ref[static_cast<size_t>(r)][static_cast<size_t>(c)].back) << r << "," << c;
            }
        }
    }

    // Applies each random operation to the grid and to the reference, then compares them. The
    // generator's sequence is fixed by the C++ standard, so the seed and step in a failure message
    // lead back to the same operations.
    void run(unsigned seed, int steps)
    {
        std::mt19937 rng(seed);
        // Gives 0 to n - 1. n must be above zero, which is why the branches that pick a row ask
        // for n > 0.
        auto pick = [&](int n) { return static_cast<int32_t>(rng() % static_cast<unsigned>(n)); };
        const int32_t defaultBack = static_cast<int32_t>(grid->GridBackColor());
        std::vector<RefRow> ref;
        int32_t cols = 0;
        for (int step = 0; step < steps; ++step) {
            // The limits below are weights out of 100, for example 36 for adding a row and 9 for
            // sorting. With no rows, a draw from 40 to 96 fails the n > 0 tests and ends up at
            // Clear, which so also runs on an empty grid.
            const int op = pick(100);
            const int32_t n = static_cast<int32_t>(ref.size());
            if (op < 4 || cols == 0) { // a column
                const int16_t type = static_cast<int16_t>(pick(3)); // text, numeric, date
                if (cols == 0)
                    ref.clear();
                // The position ranges to one past the end and affects display alone. Cells are
                // addressed by the order in which columns were added, so the reference appends its
                // new cell at the back wherever the column appears.
                grid->AddColumn(QStringLiteral("C"), 800, 4, type, {}, {}, 4, false, pick(cols + 2));
                for (RefRow& row : ref)
                    row.push_back({QString(), defaultBack});
                ++cols;
            } else if (op < 40) { // a row at a position
                QStringList parts;
                RefRow row;
                // Ranges from no text to one more than there are columns: missing cells are
                // expected empty, and the surplus part is expected to be dropped.
                const int32_t given = pick(cols + 2);
                for (int32_t c = 0; c < given; ++c)
                    parts << Texts[pick(std::size(Texts))];
                for (int32_t c = 0; c < cols; ++c)
                    row.push_back({c < given ? parts[c] : QString(), defaultBack});
                // Draws -1 to n + 1. With three rows, 0 to 2 insert at that row, while -1, 3 and 4
                // append at 3.
                const int32_t at = pick(n + 3) - 1;
                const int32_t got = grid->AddItem(parts.join(QLatin1Char('\t')), at);
                const int32_t want = at >= 0 && at < n ? at : n;
                ASSERT_EQ(got, want);
                ref.insert(ref.begin() + want, row);
            } else if (op < 47 && n > 0) { // remove several rows in one call (some outside, some twice)
                std::vector<int32_t> rows;
                // Marks rows by their position before the call, so a row named twice is removed
                // once and positions outside the grid are ignored. The erasing below runs from the
                // last row up, which keeps the positions still to come valid.
                std::vector<bool> gone(ref.size(), false);
                for (int k = pick(4); k >= 0; --k) {
                    const int32_t r = pick(n + 2) - 1;
                    rows.push_back(r);
                    if (r >= 0 && r < n)
                        gone[static_cast<size_t>(r)] = true;
                }
                grid->RemoveRows(rows);
                for (int32_t r = n - 1; r >= 0; --r)
                    if (gone[static_cast<size_t>(r)])
                        ref.erase(ref.begin() + r);
            } else if (op < 55 && n > 0) { // remove a row
                const int32_t r = pick(n + 2) - 1;
                // A negative row means the current row, or row 0 if there is none; a row past the
                // end means the last. Worked out before the removal, since that may move the
                // current row.
                const int32_t at = r < 0 ? (grid->Row() < 0 ? 0 : grid->Row()) : std::min(r, n - 1);
                grid->RemoveRow(r);
                ref.erase(ref.begin() + at);
            } else if (op < 70 && n > 0) { // a text
                const int32_t r = pick(n), c = pick(cols);
                const QString t = Texts[pick(std::size(Texts))];
                grid->setCellText(r, c, t);
                ref[static_cast<size_t>(r)][static_cast<size_t>(c)].text = t;
            } else if (op < 82 && n > 0) { // a colour, or back to the default
                const int32_t r = pick(n), c = pick(cols);
                const int32_t colour = pick(3) == 0 ? defaultBack : Colours[pick(std::size(Colours))];
                grid->setCellBackColor(r, c, colour);
                ref[static_cast<size_t>(r)][static_cast<size_t>(c)].back = colour;
                // The reference does not hold text colours. Setting one still changes the cell's
                // look, so the reference counts in check() are put to the test.
                if (pick(2))
                    grid->setCellForeColor(r, c, Colours[pick(std::size(Colours))]);
            } else if (op < 88 && n > 0) { // a block
                // The block may reach two rows past the last, and the reference stops at n - 1.
                // The columns 0 to -1 stand for the whole row.
                const int32_t from = pick(n), to = from + pick(3), colour = Colours[pick(std::size(Colours))];
                grid->FormatCells(from, to, 0, -1, GRID_CELL_FORMAT::FormatBackColor, QString::number(colour));
                for (int32_t r = from; r <= std::min(to, n - 1); ++r)
                    for (RefCell& cell : ref[static_cast<size_t>(r)])
                        cell.back = colour;
            } else if (op < 97 && n > 0) { // sort: same rows, then follow the grid's order
                grid->Sort(pick(cols), 1 + pick(2));
                std::vector<RefRow> sorted;
                // Matches each grid row with the first equal reference row not yet used, so
                // identical rows pair off one to one. This proves that a sort keeps the rows, not
                // that their order is right; the order is taken over from the grid.
                std::vector<bool> used(ref.size(), false);
                for (int32_t r = 0; r < n; ++r) {
                    for (size_t k = 0; k < ref.size(); ++k) {
                        if (used[k])
                            continue;
                        bool same = true;
                        for (int32_t c = 0; c < cols && same; ++c)
                            same = ref[k][static_cast<size_t>(c)].text == grid->CellText(r, c) &&
                                   ref[k][static_cast<size_t>(c)].back == grid->CellBackColor(r, c);
                        if (same) {
                            used[k] = true;
                            sorted.push_back(ref[k]);
                            break;
                        }
                    }
                }
                ASSERT_EQ(sorted.size(), ref.size()) << "a sort lost or changed rows";
                ref = sorted;
            } else if (op < 99) {
                grid->Clear();
                ref.clear();
            } else {
                grid->ClearAll();
                ref.clear();
                cols = 0;
            }
            check(ref, cols, step);
            // Stops at the first mismatch, as later steps would only repeat it.
            if (HasFatalFailure())
                return;
        }
    }
};

TEST_F(GridRandomModel, OperationsKeepTheModelConsistent)
{
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        // run() starts from an empty reference without columns, so the grid shared by the four
        // seeds has to be emptied to match.
        grid->ClearAll();
        run(seed, 600);
        if (HasFatalFailure())
            return;
    }
}
