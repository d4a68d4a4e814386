#pragma once
// The column-definition text saved with the grid's form: columns separated
// by "|", each eleven fields separated by ";" (neither can be escaped):
// Caption; Width (twips, the locale's decimal separator); Alignment;
// DataType; Format; InputFilter; ImageAlignment; WordWrap; Index (display
// position to insert at, 0 appends); Visible; Locked. Whole numbers round
// half to even; Booleans are a number (not 0 is true) or True/False.

#include <cstdint>
#include <vector>

#include <QString>

namespace vellumark {

struct GridColumnDefinition {
    QString caption;
    float width = 500;
    int32_t alignment = 4;
    int16_t dataType = 0;
    QString format;
    QString inputFilter;
    int32_t imageAlignment = 4;
    bool wordWrap = false;
    int32_t index = 0;
    bool visible = true;
    bool locked = false;

    bool operator==(const GridColumnDefinition&) const = default;
};

// The columns of the text up to the first one with fewer than eleven fields
// or a field that cannot be read (a trailing "|" thus ends it); fields after
// the eleventh are ignored. `complete` tells whether every column was read.
std::vector<GridColumnDefinition> parseGridColumnText(const QString& text, bool* complete = nullptr);
// One column's text; Booleans as -1 or 0, the word-wrap field as 256 or 0.
QString gridColumnText(const GridColumnDefinition& column);

} // namespace vellumark
