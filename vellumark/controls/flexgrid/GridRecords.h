#pragma once
// The records of the grid's data half, the public enumerations and the pixel
// measurements the view paints from.
//
// Four kinds of index: a column index numbers the columns array (every
// public column argument); a display position numbers the display-order
// array (the current column Col); a display row numbers the row-order map
// (every public row argument); a stored row numbers the rows array and is
// reached only through the row-order map.

#include <cstdint>
#include <vector>

#include <QString>

#include "vellumark/controls/flexgrid/GridRowCells.h"

namespace plat::forms {
class Control;
}

namespace vellumark {

// Horizontal part 0/1/2 plus vertical part 0/4/8 (DrawText flags).
namespace GRID_ALIGNMENT {
enum : int32_t {
    AlignToLeftTop = 0,
    AlignToCenterTop = 1,
    AlignToRightTop = 2,
    AlignToLeftCenter = 4,
    AlignToCenterCenter = 5,
    AlignToRightCenter = 6,
    AlignToLeftBottom = 8,
    AlignToCenterBottom = 9,
    AlignToRightBottom = 10,
};
}

namespace GRID_DATA_TYPE {
enum : int16_t {
    TypeString = 0,
    TypeNumeric = 1,
    TypeDate = 2,
    TypeBoolean = 3,
    TypeProgressBar = 4,
    TypeCustom = 5,
    TypeButton = 6,
};
}

namespace GRID_CELL_FORMAT {
enum : int32_t {
    FormatBackColor = 1,
    FormatForeColor = 4,
    FormatImage = 8,
    FormatFontName = 16,
    FormatFontBold = 32,
    FormatFontItalic = 64,
    FormatFontUnderline = 128,
    FormatFontStrikethrough = 256,
    FormatHandPointer = 512,
    FormatAlignment = 1024,
};
}

namespace GRID_SEARCH_MODE {
enum : int32_t {
    SearchEqual = 0,
    SearchGreaterEqual = 1,
    SearchLike = 2,
    SearchNavigate = 4,
    SearchBeginsWith = 5,
    SearchEndsWith = 6,
};
}

namespace GRID_SORT_TYPE {
enum : int32_t {
    SortNormal = 0,
    SortAscending = 1,
    SortDescending = 2,
};
}

namespace GRID_MULTISELECT {
enum : int32_t {
    SingleSelect = 0,
    MultiStandard = 1,
    MultiLatch = 2,
};
}

namespace GRID_EDIT_TRIGGER {
enum : int32_t {
    NoneEdit = 0,
    OnEnterKey = 2,
    OnF2Key = 4,
    OnMouseClick = 8,
    OnMouseDblClick = 16,
    OnAnyKey = 32,
    OnF2OrDblClick = 52,
};
}

namespace GRID_EDIT_MOVE {
enum : int32_t { DontMove = 0, MoveRight = 1, MoveDown = 2 };
}

namespace GRID_MOVE_CONTROL {
enum : int32_t { MoveNone = 0, MoveHeight = 1, MoveWidth = 2, MoveLeft = 4, MoveTop = 8, MoveAll = 15 };
}

// Bits of a row's flags word.
namespace GridRowFlag {
enum : int16_t { Checked = 2, Selected = 4, Changed = 8, Added = 512, Locked = 1024 };
}
// Bits of a cell's flags word.
namespace GridCellFlag {
enum : int16_t { Checked = 2, Changed = 8, Bold = 16, Italic = 32, Underline = 64, Strikethrough = 128, WordWrap = 256 };
}

struct GridColumn {
    plat::forms::Control* boundControl = nullptr; // the editor given to BindControl
    float width = 0;                                // twips
    int32_t widthPixels = 0;
    int32_t left = 0; // as last painted
    int32_t alignment = GRID_ALIGNMENT::AlignToLeftCenter;
    int32_t imageAlignment = GRID_ALIGNMENT::AlignToLeftCenter;
    int32_t sortState = 0; // 0 none, 2 ascending, 1 descending
    int16_t dataType = GRID_DATA_TYPE::TypeString;
    int16_t flagsTemplate = 0; // bit 256: word wrap
    int16_t moveFlags = 0;
    bool visible = true;
    QString caption;
    QString format;
    QString inputFilter;
    QString tag;
    bool locked = false;
};

struct GridRow {
    int32_t height = 0; // pixels
    int32_t image = 0;  // >= 0 an image number; -n the image of index n given by key
    int32_t rowData = 0;
    int16_t flags = 0;
    int16_t groupHeader = 0;
    bool visible = false;
    // Of the cells without records: every non-empty text's number is not
    // yet in its column's total.
    mutable bool totalsPending = false;
    // Of the cells without records: the entry of the cell-format table each
    // of them takes (-1 none).
    int16_t look = -1;
    GridRowCells cells; // by column index; and the row's tag
};

struct GridCellFormat {
    int32_t backColor = 0; // OLE colours
    int32_t foreColor = 0;
    QString fontName;
    bool handPointer = false;
    int32_t refCount = 0; // 0: free
    int16_t image = 0;
};

struct GridTotalLineColumn {
    int32_t alignment = GRID_ALIGNMENT::AlignToLeftTop;
    bool average = false;
    QString caption;
    bool invisible = false;
    int32_t foreColor = 0;
};

struct GridLayoutMetrics {
    uint32_t EllipsisFlag = 0;
    int32_t CheckBoxSize = 0;
    bool HasImageList = false;
    int32_t ImageHeight = 0;
    int32_t ImageWidth = 0;
    int32_t RowImageLeft = 0;
    int32_t FirstColumnTextLeft = 0;
    int32_t HeaderBottom = 0;
    int32_t HeaderTextHeight = 0;
    int32_t CaptionBandHeight = 0;
};

} // namespace vellumark
