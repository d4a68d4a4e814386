#pragma once
// What the main program's list helpers use of the grid control: its rows,
// the text of a cell and the number kept with a row. USFlexGrid implements
// it. Rows and columns count from 0; a cell or row outside the grid reads
// as an empty text or 0, and writing to it does nothing.

#include <cstdint>

#include <QString>

namespace vellumark {

class IFlexGrid {
public:
    virtual ~IFlexGrid() = default;

    // The number of rows.
    virtual int32_t ListCount() const = 0;
    virtual QString CellText(int32_t row, int32_t column) const = 0;
    virtual void setCellText(int32_t row, int32_t column, const QString& text) = 0;
    // The number kept with the row (the main window keeps each download's key there).
    virtual int32_t RowData(int32_t row) const = 0;
};

} // namespace vellumark
