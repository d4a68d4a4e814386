#pragma once
// The download list's grid as the main window's logic uses it: the grid
// control's IFlexGrid and the members the list, the queue and the list file
// use besides. FlexDownloadGrid serves it from the window's USFlexGrid.
//
// Rows and columns count from 0; a row or cell outside the grid reads as an
// empty text, 0 or False, and writing to it does nothing.

#include <cstdint>
#include <vector>

#include <QString>

#include "vellumark/controls/flexgrid/IFlexGrid.h"

namespace vellumark {
class USFlexGrid;
} // namespace vellumark

namespace vidlark {

class IDownloadGrid : public vellumark::IFlexGrid {
public:
    // Appends a row whose cells take the TAB-separated texts, with its key
    // (its row data) from the start; its index, good until the loop runs,
    // which the add itself may let run.
    virtual int32_t AddItem(const QString& cells, int32_t key) = 0;
    virtual void RemoveRow(int32_t row) = 0;
    // The rows of those indexes, in one pass (indexes outside are ignored).
    virtual void RemoveRows(const std::vector<int32_t>& rows) = 0;
    virtual void Clear() = 0;
    // Moves whenever a row's index may name another row than before: a
    // removal, a clear, a sort, a row put in above others (the grid counts
    // them itself, whoever changed it). A row added at the end does not.
    virtual uint64_t RowOrderChanges() const = 0;
    virtual int32_t Cols() const = 0;
    // The current row, -1 for none; an index outside the grid is ignored.
    virtual int32_t Row() const = 0;
    virtual void setRow(int32_t row) = 0;
    virtual QString CellTag(int32_t row, int32_t column) const = 0;
    virtual void setCellTag(int32_t row, int32_t column, const QString& tag) = 0;
    virtual QString RowTag(int32_t row) const = 0;
    virtual void setRowTag(int32_t row, const QString& tag) = 0;
    virtual bool RowChecked(int32_t row) const = 0;
    virtual bool CellFontStrikethrough(int32_t row, int32_t column) const = 0;
    virtual void setRowForeColor(int32_t row, int32_t color) = 0;
    virtual void setRowFontStrikethrough(int32_t row, bool on) = 0;
    virtual int32_t CellAlignment(int32_t row, int32_t column) const = 0;
    virtual void setCellAlignment(int32_t row, int32_t column, int32_t alignment) = 0;
    // Painting: off for bulk changes; on again paints at once.
    virtual bool Redraw() const = 0;
    virtual void setRedraw(bool on) = 0;
    virtual void Refresh() = 0;
    virtual void setAllowColumnSort(bool on) = 0;
    virtual bool VerticalScrollBarVisible() = 0;
    virtual void setColWidth(int32_t column, int32_t twips) = 0;
};

// Painting stays off for a change and comes back as it was (which repaints,
// and so lets the loop run).
class PinturaSuspensa {
public:
    explicit PinturaSuspensa(IDownloadGrid& grid) : m_grid(grid), m_was(grid.Redraw()) { m_grid.setRedraw(false); }
    ~PinturaSuspensa() { m_grid.setRedraw(m_was); }
    PinturaSuspensa(const PinturaSuspensa&) = delete;
    PinturaSuspensa& operator=(const PinturaSuspensa&) = delete;

private:
    IDownloadGrid& m_grid;
    bool m_was;
};

// The window's grid control. Once detached (the window unloads its
// controls) it reads as an empty grid and ignores writes, so work that
// outlives the window ends quietly.
class FlexDownloadGrid final : public IDownloadGrid {
public:
    explicit FlexDownloadGrid(vellumark::USFlexGrid* grid) : m_grid(grid) {}
    void detach() { m_grid = nullptr; }
    vellumark::USFlexGrid* control() const { return m_grid; }

    int32_t ListCount() const override;
    QString CellText(int32_t row, int32_t column) const override;
    void setCellText(int32_t row, int32_t column, const QString& text) override;
    int32_t RowData(int32_t row) const override;
    int32_t AddItem(const QString& cells, int32_t key) override;
    void RemoveRow(int32_t row) override;
    void RemoveRows(const std::vector<int32_t>& rows) override;
    void Clear() override;
    uint64_t RowOrderChanges() const override;
    int32_t Cols() const override;
    int32_t Row() const override;
    void setRow(int32_t row) override;
    QString CellTag(int32_t row, int32_t column) const override;
    void setCellTag(int32_t row, int32_t column, const QString& tag) override;
    QString RowTag(int32_t row) const override;
    void setRowTag(int32_t row, const QString& tag) override;
    bool RowChecked(int32_t row) const override;
    bool CellFontStrikethrough(int32_t row, int32_t column) const override;
    void setRowForeColor(int32_t row, int32_t color) override;
    void setRowFontStrikethrough(int32_t row, bool on) override;
    int32_t CellAlignment(int32_t row, int32_t column) const override;
    void setCellAlignment(int32_t row, int32_t column, int32_t alignment) override;
    bool Redraw() const override;
    void setRedraw(bool on) override;
    void Refresh() override;
    void setAllowColumnSort(bool on) override;
    bool VerticalScrollBarVisible() override;
    void setColWidth(int32_t column, int32_t twips) override;

private:
    // The grid's members take -1 as "the current row or column": the list
    // never means that, so such indexes stop here.
    bool inside(int32_t row) const;

    vellumark::USFlexGrid* m_grid;
};

} // namespace vidlark
