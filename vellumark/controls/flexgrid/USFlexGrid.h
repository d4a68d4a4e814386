#pragma once
// The grid control: the download queue, the history and every file list.
//
// Its data half keeps columns, rows and cells (records in GridRecords.h), a
// shared reference-counted table of cell looks, running column totals and
// the totals-line settings; sorts, searches and filters the rows through the
// row-order map; saves and loads column widths and order; exports CSV; fills
// itself from a record set; and keeps its design-time properties.
//
// Addressing: every public row argument is a display row and every public
// column argument a column index; in the cell and row members -1 names the
// current row or column, while the per-column properties take the column
// index unchanged. The current column Col is a display position. Column
// widths are twips; every other measure is pixels.
//
// Every member checks the indexes it is given; a failing step is skipped
// and the member goes on (or ends where its comment says). No member
// throws; getters give their type's empty value for what does not exist.
//
// Painting: data members end in DrawGrid (now while painting is on, else
// only a pending mark) or RequestRedraw. DrawGrid paints the whole control
// into its persistent image in one pass, then pumps the message queue once,
// so host handlers run inside setters; the grid checks that it still exists
// after every pump and event.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>
#include <QVariant>

#include "platform/forms/Event.h"
#include "platform/forms/UserControl.h"
#include "platform/win/ScrollBars.h"
#include "vellumark/controls/flexgrid/GridRecords.h"
#include "vellumark/controls/flexgrid/GridRowArray.h"
#include "vellumark/controls/flexgrid/IFlexGrid.h"
#include "vellumark/controls/form/IThemedControl.h"
#include "vellumark/controls/form/TaskBarMembers.h"

namespace plat::data {
class Recordset;
}
namespace plat::forms {
class DataObject;
class PictureBox;
class TextBox;
}

namespace vellumark {

class IImageList;
class USSubClass;
class ppgUSFlexGrid;

class USFlexGrid : public plat::forms::UserControl, public IFlexGrid, public IThemedControl, public TaskBarMembers {
public:
    static constexpr const char* ClassName = "Vellumark2013.USFlexGrid";
    using OleColor = plat::forms::OleColor;

    USFlexGrid();
    ~USFlexGrid() override;

    // Opens the page "General" for this grid.
    bool ShowPropertyPage();
    ppgUSFlexGrid* propertyPage() const { return m_page.get(); }

    // ---- Events ----
    plat::forms::Event<> RowCountChanged;
    plat::forms::Event<> SelectionChanged;
    plat::forms::Event<> RowColChanged;
    plat::forms::Event<> Scroll;
    plat::forms::Event<> SortComplete;
    plat::forms::Event<int32_t, int32_t> ColumnOrderChanged; // ToCol, FromCol
    // Ascending, Col, Value1, Value2, Swap: copies, but Swap is read back.
    plat::forms::Event<bool&, int32_t&, QString&, QString&, bool&> CustomSort;
    // The painting reached the end of the rows (-1: there are none).
    plat::forms::Event<int32_t> RequestRowData;

    // ---- Tips, editing, commit, lifecycle and events ----
    // Rows are display rows and Col a column number, except in CellClick,
    // whose Col is a display position. By-reference arguments are read back.
    plat::forms::Event<> Click;
    plat::forms::Event<> DblClick;
    plat::forms::Event<int16_t&, int16_t&> KeyDown; // KeyCode, Shift
    plat::forms::Event<int16_t&> KeyPress;          // KeyAscii
    plat::forms::Event<int16_t&, int16_t&> KeyUp;   // KeyCode, Shift
    plat::forms::Event<int16_t&, int16_t&, float&, float&> MouseDown; // Button, Shift, x, y (pixels)
    plat::forms::Event<int16_t&, int16_t&, float&, float&> MouseMove;
    plat::forms::Event<int16_t&, int16_t&, float&, float&> MouseUp;
    plat::forms::Event<int32_t, int32_t> CellButtonClick;         // Row, Col
    plat::forms::Event<int32_t, int32_t> CellImageClick;          // Row, Col
    plat::forms::Event<int32_t, int32_t, int16_t&> CellHandClick; // Row, Col, Shift
    plat::forms::Event<int32_t, int32_t, int16_t&> CellClick;     // Row, display position, Shift
    plat::forms::Event<int32_t> ColumnClick;
    plat::forms::Event<int32_t, int32_t> ColumnSizeChanged;       // Col, MoveControl
    // Data, Effect, Button, Shift, x, y.
    plat::forms::Event<plat::forms::DataObject&, int32_t&, int16_t&, int16_t&, float&, float&> OLEDragDrop;
    // The RowChecked event (Row); the name is the row property's.
    plat::forms::Event<int32_t> RowCheckedEvent;
    plat::forms::Event<> MouseEnter;
    plat::forms::Event<> MouseExit;
    plat::forms::Event<int32_t, int16_t&> EditKeyPress;              // Col, KeyAscii (0: nothing typed)
    plat::forms::Event<int32_t, int32_t, bool&> BeforeEdit;          // Row, Col, Cancel
    plat::forms::Event<int32_t, int32_t, QString&, bool&> AfterEdit; // Row, Col, vNewValue, Cancel
    plat::forms::Event<int32_t, bool&> BeforeDelete;                 // Row, Cancel
    plat::forms::Event<> AfterDelete;
    plat::forms::Event<int32_t, bool&> BeforeInsert;                 // Row, Cancel
    plat::forms::Event<int32_t> AfterInsert;                         // Row

    // Binds a control of the host form to column number vCol as its editor
    // (null unbinds); MoveControl: GRID_MOVE_CONTROL bits of what follows the
    // cell. Colours and Enabled reach it through IGridEditor when it has it.
    void BindControl(int32_t vCol, plat::forms::Control* Ctrl, int32_t MoveControl = GRID_MOVE_CONTROL::MoveAll);
    // Moves to the cell and opens an edit there, also while AllowEdit is False.
    void ForceCellEdit(int32_t lNewRow = -1, int32_t lNewCol = -1, bool bBlankCell = false);
    // Ends the open edit; False when the host's AfterEdit cancelled (the edit stays open).
    bool UpdateCell(bool bAllowMove = false);
    bool EditPending() const { return m_editPending; }
    int32_t EditTrigger() const;
    void setEditTrigger(int32_t value);
    int32_t EditMove() const;
    void setEditMove(int32_t value);
    bool Enabled() const;
    void setEnabled(bool value);
    bool AutoToolTips() const;
    void setAutoToolTips(bool value);
    // The inner editor and the tip box (null until the control is sited).
    plat::forms::TextBox* txtEdit() const { return m_txtEdit; }
    plat::forms::PictureBox* picToolTip() const { return m_picToolTip; }

    // ---- IFlexGrid ----
    int32_t ListCount() const override { return m_lastRow + 1; }
    QString CellText(int32_t row, int32_t column) const override;
    void setCellText(int32_t row, int32_t column, const QString& text) override;
    int32_t RowData(int32_t row) const override;

    // ---- Column definitions ----
    QString HeaderFormatString() const;
    void setHeaderFormatString(const QString& value);
    int32_t AddColumn(const QString& Caption = {}, float Width = 500, int32_t Alignment = GRID_ALIGNMENT::AlignToLeftCenter,
                      int16_t DataType = GRID_DATA_TYPE::TypeString, const QString& Format = {}, const QString& InputFilter = {},
                      int32_t ImageAlignment = GRID_ALIGNMENT::AlignToLeftCenter, bool WordWrap = false, int32_t Index = 0,
                      bool bVisible = true, bool bLocked = false);

    // ---- Rows ----
    int32_t AddItem(const QString& vstrItem = {}, int32_t vRow = -1, bool vbRowChecked = false, bool vbMarkAsNew = false,
                    bool vbRowLocked = false, bool vbRowVisible = true, int32_t vRowData = 0);
    void Clear();
    void ClearAll();
    void ClearEx(bool ForceFit = true);
    void RemoveRow(int32_t vRow = -1);
    // Removes the rows of those display indexes (any order; outside ones and
    // repeats ignored) in one pass, as RemoveRow would one after another.
    void RemoveRows(const std::vector<int32_t>& vRows);
    void DeleteSelected();
    int32_t Rows() const { return m_lastRow + 1; }
    // Counts the changes of which row stands where: a removal, a clear, a
    // sort, a row put in above others (a row added at the end is none).
    // Whoever walks the rows by index across calls that let the loop run
    // compares it to know that the indexes it holds still name those rows.
    uint64_t RowOrderChanges() const { return m_rowOrderChanges; }

    // ---- Current cell ----
    int32_t Row() const { return m_row; }
    void setRow(int32_t value) { RowColSet(value, -1); }
    int32_t Col() const { return m_col; }
    void setCol(int32_t value) { RowColSet(-1, value); }
    void RowColSet(int32_t lNewRow = -1, int32_t lNewCol = -1);
    int32_t Cols() const { return LastColIndex() + 1; }
    int32_t RowFirstVisible() const { return m_rowFirstVisible; }
    int32_t RowLastVisible() const { return m_rowLastVisible; }

    // ---- Cell properties ----
    int32_t CellAlignment(int32_t vRow, int32_t vCol) const;
    void setCellAlignment(int32_t vRow, int32_t vCol, int32_t value);
    int32_t CellBackColor(int32_t vRow, int32_t vCol) const;
    void setCellBackColor(int32_t vRow, int32_t vCol, int32_t value);
    int32_t CellForeColor(int32_t vRow, int32_t vCol) const;
    void setCellForeColor(int32_t vRow, int32_t vCol, int32_t value);
    QString CellFontName(int32_t vRow, int32_t vCol) const;
    void setCellFontName(int32_t vRow, int32_t vCol, const QString& value);
    bool CellHandPointer(int32_t vRow, int32_t vCol) const;
    void setCellHandPointer(int32_t vRow, int32_t vCol, bool value);
    bool CellFontBold(int32_t vRow, int32_t vCol) const { return cellFlag(vRow, vCol, GridCellFlag::Bold); }
    void setCellFontBold(int32_t vRow, int32_t vCol, bool value) { setCellFlag(vRow, vCol, GridCellFlag::Bold, value); }
    bool CellFontItalic(int32_t vRow, int32_t vCol) const { return cellFlag(vRow, vCol, GridCellFlag::Italic); }
    void setCellFontItalic(int32_t vRow, int32_t vCol, bool value) { setCellFlag(vRow, vCol, GridCellFlag::Italic, value); }
    bool CellFontUnderline(int32_t vRow, int32_t vCol) const { return cellFlag(vRow, vCol, GridCellFlag::Underline); }
    void setCellFontUnderline(int32_t vRow, int32_t vCol, bool value) { setCellFlag(vRow, vCol, GridCellFlag::Underline, value); }
    bool CellFontStrikethrough(int32_t vRow, int32_t vCol) const { return cellFlag(vRow, vCol, GridCellFlag::Strikethrough); }
    void setCellFontStrikethrough(int32_t vRow, int32_t vCol, bool value) { setCellFlag(vRow, vCol, GridCellFlag::Strikethrough, value); }
    bool CellWordWrap(int32_t vRow, int32_t vCol) const { return cellFlag(vRow, vCol, GridCellFlag::WordWrap); }
    void setCellWordWrap(int32_t vRow, int32_t vCol, bool value) { setCellFlag(vRow, vCol, GridCellFlag::WordWrap, value); }
    bool CellChecked(int32_t vRow = -1, int32_t vCol = -1) const { return cellFlag(vRow, vCol, GridCellFlag::Checked); }
    void setCellChecked(int32_t vRow, int32_t vCol, bool value);
    bool CellChanged(int32_t vRow, int32_t vCol) const { return cellFlag(vRow, vCol, GridCellFlag::Changed); }
    QString CellTag(int32_t vRow = -1, int32_t vCol = -1) const;
    void setCellTag(int32_t vRow, int32_t vCol, const QString& value);
    int32_t CellData(int32_t vRow = -1, int32_t vCol = -1) const;
    void setCellData(int32_t vRow, int32_t vCol, int32_t value);
    bool CellsChanged() const { return m_cellsChanged; }
    int32_t CheckedCount() const;
    bool CenterRowImage() const { return m_centerRowImage; }
    void setCenterRowImage(bool value);
    OleColor ProgressBarColor1() const { return m_progressBarColor1; }
    void setProgressBarColor1(OleColor value);
    OleColor ProgressBarColor2() const { return m_progressBarColor2; }
    void setProgressBarColor2(OleColor value);
    OleColor ProgressBarBorderColor() const { return m_progressBarBorderColor; }
    void setProgressBarBorderColor(OleColor value);

    // ---- Cell contents ----
    QString CellTextAt(int32_t vRow = -1, int32_t vCol = -1) const { return CellText(vRow, vCol); }
    QVariant CellValue(int32_t vRow = -1, int32_t vCol = -1) const;
    void setCellValue(int32_t vRow, int32_t vCol, const QVariant& value);
    int16_t CellProgressValue(int32_t vRow, int32_t vCol) const;
    void setCellProgressValue(int32_t vRow, int32_t vCol, int32_t value);
    QVariant CellImage(int32_t vRow, int32_t vCol) const;
    void setCellImage(int32_t vRow, int32_t vCol, const QVariant& value);
    void CellPicture(const plat::forms::PictureRef& vNewValue, int32_t vRow = -1, int32_t vCol = -1);
    plat::forms::PictureRef CellPictureGet(int32_t vRow = -1, int32_t vCol = -1) const;

    // ---- Row properties ----
    bool RowChecked(int32_t vRow = -1) const { return rowFlag(vRow, GridRowFlag::Checked); }
    void setRowChecked(int32_t vRow, bool value) { setRowFlag(vRow, GridRowFlag::Checked, value); }
    bool RowSelected(int32_t vRow = -1) const { return rowFlag(vRow, GridRowFlag::Selected); }
    void setRowSelected(int32_t vRow, bool value) { setRowFlag(vRow, GridRowFlag::Selected, value); }
    bool RowLocked(int32_t vRow = -1) const;
    void setRowLocked(int32_t vRow, bool value) { setRowFlag(vRow, GridRowFlag::Locked, value); }
    void setRowData(int32_t vRow, int32_t value);
    QString RowTag(int32_t vRow = -1) const;
    void setRowTag(int32_t vRow, const QString& value);
    int16_t RowGroupHeader(int32_t vRow = -1) const;
    void setRowGroupHeader(int32_t vRow, int16_t value);
    bool RowVisible(int32_t vRow = -1) const;
    void setRowVisible(int32_t vRow, bool value);
    float RowHeight(int32_t vRow = -1) const;
    void setRowHeight(int32_t vRow, double value);
    QVariant RowImage(int32_t vRow = -1) const;
    void setRowImage(int32_t vRow, const QVariant& value);
    void setRowBackColor(int32_t vRow, int32_t value);
    void setRowForeColor(int32_t vRow, int32_t value);
    void setRowFontBold(int32_t vRow, bool value);
    void setRowFontItalic(int32_t vRow, bool value);
    void setRowFontUnderline(int32_t vRow, bool value);
    void setRowFontStrikethrough(int32_t vRow, bool value);
    bool RowAdded(int32_t vRow) const;
    bool RowChanged(int32_t vRow) const;
    bool RowCheckBoxes() const { return m_rowCheckBoxes; }
    void setRowCheckBoxes(bool value);

    // ---- Column properties (column index, used unchanged) ----
    int32_t ColAlignment(int32_t vCol) const;
    void setColAlignment(int32_t vCol, int32_t value);
    QString ColFormat(int32_t vCol) const;
    void setColFormat(int32_t vCol, const QString& value);
    QString ColHeading(int32_t vCol) const;
    void setColHeading(int32_t vCol, const QString& value);
    int32_t ColImageAlignment(int32_t vCol) const;
    void setColImageAlignment(int32_t vCol, int32_t value);
    QString ColInputFilter(int32_t vCol) const;
    void setColInputFilter(int32_t vCol, const QString& value);
    bool ColLocked(int32_t vCol) const;
    void setColLocked(int32_t vCol, bool value);
    QString ColTag(int32_t vCol) const;
    void setColTag(int32_t vCol, const QString& value);
    int16_t ColType(int32_t vCol) const;
    void setColType(int32_t vCol, int32_t value);
    bool ColVisible(int32_t vCol) const;
    void setColVisible(int32_t vCol, bool value);
    float ColWidth(int32_t vCol) const;
    // Non-finite widths are refused; others are held to 0..32767 pixels.
    void setColWidth(int32_t vCol, float value);
    bool ColWordWrap(int32_t vCol) const;
    void setColWordWrap(int32_t vCol, bool value);
    int16_t ColumnHeaderLines() const { return m_columnHeaderLines; }
    void setColumnHeaderLines(int16_t value);
    bool ColumnHeaders() const { return m_columnHeaders; }
    void setColumnHeaders(bool value);
    bool ColumnHeaderSmall() const { return m_columnHeaderSmall; }
    void setColumnHeaderSmall(bool value);
    void ColumnsForceFit();
    void SetColumnWidthAutoSize(int32_t vCol = -1);

    // ---- Layout persistence ----
    void RestoreColumnOrder();
    void SaveColumnWidthsToFile(const QString& FileName, QString* ErrDescription = nullptr);
    void LoadColumnWidthsFromFile(const QString& FileName, QString* ErrDescription = nullptr);
    void SaveColumnWidthsToRegistry(const QString& UniqueGridName, QString* ErrDescription = nullptr);
    void LoadColumnWidthsFromRegistry(const QString& UniqueGridName, QString* ErrDescription = nullptr);
    void SaveColumnOrderToFile(const QString& FileName, QString* ErrDescription = nullptr);
    void LoadColumnOrderFromFile(const QString& FileName, QString* ErrDescription = nullptr);
    void SaveColumnOrderToRegistry(const QString& UniqueGridName, QString* ErrDescription = nullptr);
    void LoadColumnOrderFromRegistry(const QString& UniqueGridName, QString* ErrDescription = nullptr);

    // ---- Search, filter, sort ----
    int32_t FindItem(const QString& SearchText, int32_t SearchColumn = -1, int32_t SearchMode = GRID_SEARCH_MODE::SearchEqual,
                     bool MatchCase = false, int32_t StartingRow = 0) const;
    void FilterOn(const QString& FilterText, int32_t SearchColumn, int32_t SearchMode = GRID_SEARCH_MODE::SearchEqual,
                  bool MatchCase = false, int32_t StartingRow = 0);
    void FilterOff(int32_t StartingRow = 0);
    void Sort(int32_t vCol1 = -1, int32_t vCol1SortType = -1, int32_t vCol2 = -1, int32_t vCol2SortType = -1);

    // ---- Range formatting ----
    void FormatCells(int32_t RowFrom = 0, int32_t RowTo = -1, int32_t ColFrom = 0, int32_t ColTo = -1,
                     int32_t Mode = GRID_CELL_FORMAT::FormatImage, const QString& vNewValue = {},
                     int32_t vNewAlign = GRID_ALIGNMENT::AlignToLeftCenter);
    void FormatCellsAlignment(int32_t RowFrom = 0, int32_t RowTo = -1, int32_t ColFrom = 0, int32_t ColTo = -1,
                              int32_t vAlignment = GRID_ALIGNMENT::AlignToLeftCenter);
    QVariant ExpandRowImage() const;
    void setExpandRowImage(const QVariant& value);

    // ---- Totals line ----
    double TotalColumns(int32_t vCol) const;
    int32_t TotalLineColAlignment(int32_t Index) const;
    void setTotalLineColAlignment(int32_t Index, int32_t value);
    bool TotalLineColAvg(int32_t Index) const;
    void setTotalLineColAvg(int32_t Index, bool value);
    QString TotalLineCaption(int32_t Index) const;
    void setTotalLineCaption(int32_t Index, const QString& value);
    bool TotalLineColInvisible(int32_t Index) const;
    void setTotalLineColInvisible(int32_t Index, bool value);
    int32_t TotalLineForeColor(int32_t Index) const;
    void setTotalLineForeColor(int32_t Index, int32_t value);
    bool TotalLineShow() const { return m_totalLineShow; }
    void setTotalLineShow(bool value);
    // The text of a column's totals cell as the line shows it ("" when invisible).
    QString TotalLineText(int32_t vCol) const;

    // ---- Export and fill ----
    void ExportGridToCsv(const QString& strGridName, bool vbVisibleColsOnly = true, bool vbVisibleRowsOnly = false,
                         bool vbBooleanAsText = true);
    // Rows from the record set's current record to its end, a value a cell
    // (a TAB inside a value stays in its cell; a null leaves the cell empty);
    // the set's position is given back afterwards.
    void FillGridFromQuery(plat::data::Recordset& ActiveRecordset, bool AddColumns = false, bool AddedColumnWidthAutoSize = false,
                           bool FitColumnWidth = false);

    // ---- Properties of the view that the data half reads ----
    bool Redraw() const { return m_redrawSetting; }
    void setRedraw(bool value);
    void Refresh();
    QString Caption() const { return m_caption; }
    void setCaption(const QString& value);
    int32_t CaptionHeight() const { return m_captionHeight; }
    void setCaptionHeight(int32_t value);
    int32_t CacheIncrement() const { return m_cacheIncrement; }
    void setCacheIncrement(int32_t value);
    int32_t SearchColumn() const { return m_searchColumn; }
    void setSearchColumn(int32_t value);
    int32_t MultiSelect() const { return m_multiSelect; }
    void setMultiSelect(int32_t value);
    bool AllowWordWrap() const { return m_allowWordWrap; }
    void setAllowWordWrap(bool value);
    bool DisplayEllipsis() const { return m_displayEllipsis; }
    void setDisplayEllipsis(bool value);
    int32_t MaxLineCount() const { return m_maxLineCount; }
    void setMaxLineCount(int32_t value);
    int32_t MinRowHeight() const { return m_minRowHeight; }
    void setMinRowHeight(int32_t value);
    int32_t MinVerticalOffset() const { return m_minVerticalOffset; }
    void setMinVerticalOffset(int32_t value);
    OleColor GridBackColor() const { return m_backColor; }
    void setGridBackColor(OleColor value);
    OleColor GridForeColor() const { return m_foreColor; }
    void setGridForeColor(OleColor value);
    const plat::forms::FontRef& GridFont() const { return m_font; }
    void setGridFont(const plat::forms::FontRef& font);
    const plat::forms::FontRef& FontHeader() const { return m_fontHeader; }
    void setFontHeader(const plat::forms::FontRef& font);
    // The image list rows and cells draw from (not owned); null for none.
    IImageList* ImageList() const { return m_imageList; }
    void setImageList(IImageList* list);
    int16_t BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(int16_t value);
    // Usable width and height in twips (the control's size less the bars).
    int32_t VisibleWidth() const;
    int32_t VisibleHeight() const;
    // 0 horizontal only, 1 vertical only, 2 both, 3 none.
    int32_t ScrollBars() const;
    void setScrollBars(int32_t value);
    bool ScrollTrack() const;
    void setScrollTrack(bool value);
    bool VerticalScrollBarVisible();
    bool HorizontalScrollBarVisible();

    // ---- What the view and tests read ----
    const GridLayoutMetrics& LayoutMetrics() const { return m_metrics; }
    int32_t DefaultRowHeight() const { return m_defaultRowHeight; }
    int32_t LastColIndex() const { return static_cast<int32_t>(m_columns.size()) - 1; }
    int32_t LastRowIndex() const { return m_lastRow; }
    const std::vector<GridColumn>& ColumnArray() const { return m_columns; }
    const std::vector<int32_t>& ColumnOrder() const { return m_columnOrder; }
    const GridRowArray& RowArray() const { return m_rows; }
    // A cell of a stored row as it reads, or none outside the grid.
    std::optional<GridCell> StoredCell(int32_t storedRow, int32_t col) const;
    const std::vector<int32_t>& RowOrder() const { return m_rowOrder; }
    const std::vector<GridCellFormat>& CellFormatTable() const { return m_formats; }
    int32_t SortColumn1() const { return m_sortColumn1; }
    int32_t SortColumn2() const { return m_sortColumn2; }
    // DrawGrid passes that painted, and whether a repaint waits.
    int64_t PaintCount() const { return m_paintCount; }
    float RowNumberWidth() const { return m_rowNumberWidth; }

    // ---- Appearance (the view's properties) ----
    // The form's theme push reaches the grid through IThemedControl; a value
    // outside the stored 16-bit range changes nothing.
    int32_t Theme() const override;
    void setTheme(int32_t value) override;
    // The colours mixed per channel, Ratio/255 of the first (rounded half to even).
    static int32_t BlendColors(int32_t Colour1, int32_t Colour2, int32_t Ratio);
    // Each channel moved by `amount`, held to 0..255.
    static int32_t ShiftColor(int32_t color, int32_t amount);
    bool ShowRowNumbers() const;
    void setShowRowNumbers(bool value);
    bool ShowRowNumbersVary() const;
    void setShowRowNumbersVary(bool value);
    int32_t GridLines() const;
    void setGridLines(int32_t value);
    int32_t GridLineWidth() const;
    void setGridLineWidth(int32_t value);
    OleColor GridColor() const;
    void setGridColor(OleColor value);
    int16_t FreezeAtCol() const;
    void setFreezeAtCol(int16_t value);
    int32_t FocusRectMode() const;
    void setFocusRectMode(int32_t value);
    int32_t FocusRectStyle() const;
    void setFocusRectStyle(int32_t value);
    bool FocusRowHighlight() const;
    void setFocusRowHighlight(bool value);
    int32_t FocusRowHighlightStyle() const;
    void setFocusRowHighlightStyle(int32_t value);
    OleColor BackColorBackground() const;
    void setBackColorBackground(OleColor value);
    OleColor ForeColorSelected() const;
    void setForeColorSelected(OleColor value);
    bool AllowColumnSort() const;
    void setAllowColumnSort(bool value);
    bool AllowColumnSwap() const;
    void setAllowColumnSwap(bool value);
    bool AllowColumnDrag() const;
    void setAllowColumnDrag(bool value);
    bool AllowEdit() const;
    void setAllowEdit(bool value);
    bool RedrawPending() const { return m_redrawPending; }

    // Navigation, mouse, selection, keys and header gestures
    // The column number under the pointer (-1 none; 0 without columns) and
    // the display row under it (-1 none).
    int32_t MouseCol() const;
    int32_t MouseRow() const { return m_mouseRow; }
    void SelectAllRows();
    void UnselectAllRows();
    // Clears every row's flag; neither repaints nor raises an event.
    void SelectedClearAll();
    int32_t SelectedCount() const;
    // Appearance and behaviour settings of the view.
    bool AllowColumnResizing() const;
    void setAllowColumnResizing(bool value);
    bool AllowDelete() const;
    void setAllowDelete(bool value);
    bool AllowInsert() const;
    void setAllowInsert(bool value);
    bool AllowRowResizing() const;
    void setAllowRowResizing(bool value);
    bool AllowColumnHover() const;
    void setAllowColumnHover(bool value);
    OleColor BackColorEdit() const;
    void setBackColorEdit(OleColor value);
    OleColor BackColorEvenRows() const;
    void setBackColorEvenRows(OleColor value);
    bool BackColorEvenRowsEnabled() const;
    void setBackColorEvenRowsEnabled(bool value);
    OleColor FocusRectColor() const;
    void setFocusRectColor(OleColor value);
    OleColor ForeColorEdit() const;
    void setForeColorEdit(OleColor value);
    bool AlphaBlendSelection() const;
    void setAlphaBlendSelection(bool value);
    bool FocusRowHighlightKeepTextForeColor() const;
    void setFocusRowHighlightKeepTextForeColor(bool value);
    OleColor ArrowColor() const;
    void setArrowColor(OleColor value);
    bool ApplySelectionToImages() const;
    void setApplySelectionToImages(bool value);
    OleColor BackColorSelected1() const;
    void setBackColorSelected1(OleColor value);
    OleColor BackColorSelected2() const;
    void setBackColorSelected2(OleColor value);
    OleColor HeaderGradientColor1() const;
    void setHeaderGradientColor1(OleColor value);
    OleColor HeaderGradientColor2() const;
    void setHeaderGradientColor2(OleColor value);
    OleColor HeaderGradientColorDown1() const;
    void setHeaderGradientColorDown1(OleColor value);
    OleColor HeaderGradientColorDown2() const;
    void setHeaderGradientColorDown2(OleColor value);
    OleColor HeaderGradientColorOver1() const;
    void setHeaderGradientColorOver1(OleColor value);
    OleColor HeaderGradientColorOver2() const;
    void setHeaderGradientColorOver2(OleColor value);
    OleColor HeaderBorderColorDown() const;
    void setHeaderBorderColorDown(OleColor value);
    OleColor HeaderBorderColorOver() const;
    void setHeaderBorderColorOver(OleColor value);
    int32_t CaptionAlignment() const;
    void setCaptionAlignment(int32_t value);
    bool CaptionWordWrap() const;
    void setCaptionWordWrap(bool value);
    OleColor CaptionGradientColor1() const;
    void setCaptionGradientColor1(OleColor value);
    OleColor CaptionGradientColor2() const;
    void setCaptionGradientColor2(OleColor value);
    OleColor ForeColorHeader() const;
    void setForeColorHeader(OleColor value);
    OleColor ForeColorHeaderOver() const;
    void setForeColorHeaderOver(OleColor value);
    OleColor BorderColor() const;
    void setBorderColor(OleColor value);
    bool FocusRectHide() const;
    void setFocusRectHide(bool value);

protected:
    void UserControl_MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y) override;
    void UserControl_MouseMove(int16_t& Button, int16_t& Shift, float& X, float& Y) override;
    void UserControl_MouseUp(int16_t& Button, int16_t& Shift, float& X, float& Y) override;
    void UserControl_Click() override;
    void UserControl_DblClick() override;
    void UserControl_KeyDown(int16_t& KeyCode, int16_t& Shift) override;
    void UserControl_KeyPress(int16_t& KeyAscii) override;
    void UserControl_KeyUp(int16_t& KeyCode, int16_t& Shift) override;
    void UserControl_GotFocus() override;

private:
    friend struct GridInputAccess; // the scripted-input tests
    const GridColumn* columnAtPosition(int32_t position) const;
    // The column number shown at `position`; -1 for none.
    int32_t columnNumberAt(int32_t position) const;
    // The column shown at `position` is visible and unlocked.
    bool columnTakesFocus(int32_t position) const;
    int32_t NextVisibleCol(bool bFromEdge);
    int32_t PreviousVisibleCol(bool bFromEdge);
    static bool IsValidCell(int32_t row, int32_t col) { return row >= 0 && col >= 0; }
    int32_t GetScrollMin(int32_t bar) const;
    // A row flag set or cleared without a repaint (display row).
    void markRow(int32_t displayRow, int16_t bit, bool on);
    // Hit tests in surface pixels: display column (0 without columns) and display row, -1 none.
    int32_t ColumnFromX(float x) const;
    int32_t RowFromY(float y) const;
    // Upward from `row`, the first visible row that no longer fits on a page ending there; -1 none.
    int32_t PageStartRow(int32_t row) const;
    // Run mode: the surface's MouseIcon becomes the pointing hand that hand cells show.
    void loadHandPointer();
    void SetHandPointer(bool show);
    bool IsHandPointerShown() const;
    const GridCellFormat* cellFormatAt(int32_t row, int32_t position) const;
    // The text of a cell changed as an edit changes it: totals, text, check,
    // height, and the cell, its row and the grid marked changed; no repaint.
    // The display row and column number are taken as they stand (no -1, no
    // clamping), so a row a host handler removed takes nothing. False when
    // there is no such cell.
    bool storeCellText(int32_t row, int32_t col, const QString& s);
    // The check of a Boolean cell flipped as an edit: BeforeEdit, then
    // AfterEdit with the new text, applied unless cancelled. Locked rows
    // and columns keep theirs. True when applied.
    bool toggleBooleanCell(int32_t row, int32_t col);
    bool cellPress(int32_t hitCol, int16_t& Shift, float X, float Y);
    void cellRelease(float X, float Y);
    void dragSelect(int16_t Shift, float Y);
    void DragAutoScroll(int32_t direction);
    bool autoScrollStep();
    void stopAutoScroll();
    bool headerGesturesOn() const;
    void headerPress(float X);
    void headerFeedback(int16_t Button, float Y);
    void scanEdges(float X, float Y);
    void resizeRowTo(float Y);
    void resizeColumnTo(float X);
    void moveHeader(float X);
    // The release steps of the header band and the edges; false for a release on a row.
    bool headerRelease(int32_t hitCol, int32_t hitRow, int16_t Shift);
    void typeAhead(QChar character);
    // The editor's caret stands at the start (or end) of its text.
    bool caretAtEdge(bool start) const;

    int32_t m_mouseColPosition = -1;
    int32_t m_pressX = 0;
    int16_t m_lastShift = 0;
    int32_t m_autoScrollDir = 0; // 1 up, 2 down
    bool m_autoScrollTimer = false;
    bool m_inAutoScrollStep = false;
    int32_t m_resizeColPos = -1;
    int32_t m_resizeColRef = 0;
    int32_t m_resizeRow = -1;
    int32_t m_resizeRowRef = 0;
    bool m_typeAheadBlocked = false;
    QString m_typeAheadText;
    uint32_t m_typeAheadTick = 0;

public:
    // End of navigation, mouse, selection, keys and header gestures


    // The one conversion of cell texts to numbers.
    static double TextToNumber(const QString& text);
    // The cell text as sort keys, FindItem and FilterOn compare it: each
    // UTF-16 code unit upper-cased on its own, so lengths stay.
    static QString UpperCodeUnits(const QString& text);
    // The date value of a text, or 31 January 9999 23:59:59 for a non-date.
    static double DateSortKey(const QString& text);
    // The user's desktop folder without a trailing "/"; "" when there is none.
    static QString GetDesktopPath();
    // A value as the runtime writes it as text (numbers and dates in the
    // locale's forms, True/False); "" for an empty or null value.
    static QString ValueText(const QVariant& value);
    // The text's digits (with allowDecimals also "," "-" "." "/"), trimmed.
    static QString FilterNumericText(const QVariant& value, bool allowDecimals);
    static int32_t AdjustColor(OleColor color, int16_t amount);
    static int16_t WordToInteger(int32_t value);
    static int32_t TranslateColor(OleColor color);

protected:
    void UserControl_Initialize() override;
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(const plat::forms::PropertyBag& PropBag) override;
    void UserControl_WriteProperties(plat::forms::PropertyBag& PropBag) const override;
    void UserControl_Resize() override;
    void UserControl_Show() override;
    void UserControl_OLEDragDrop(plat::forms::DataObject& Data, int32_t& Effect, int16_t& Button, int16_t& Shift, float& X, float& Y) override;
    void UserControl_Terminate() override;

private:
    friend struct GridTestAccess; // the private routines, for the tests
    // ---- Records and addressing ----
    // The texts of the cells from column 0 on (views into the caller's texts).
    using CellTexts = QVarLengthArray<QStringView, 32>;
    int32_t addRow(const CellTexts& texts, int32_t vRow, bool checked, bool markAsNew, bool locked, bool visible, int32_t rowData);
    bool ResolveCellAddress(int32_t& row, int32_t& col) const;
    GridRow* storedRow(int32_t displayRow);
    // A row that goes: its cells leave the formats they use and the totals.
    void forgetCells(const GridRow& removed);
    // After rows were removed: spare room given back (or the grid cleared
    // when none is left), and the selection moved to the row now at
    // `selectedAt` (-1: no selected row went). True when a multi-select
    // grid lost selected rows (SelectionChanged to raise).
    bool settleAfterRemoval(int32_t selectedAt);
    // Repaint and the events of a removal.
    void announceRemoval(bool raiseSelection);
    const GridRow* storedRow(int32_t displayRow) const;
    // A cell's text, empty outside the grid (a record's text is shared).
    QString textAt(int32_t displayRow, int32_t col) const;
    // A cell as its record reads, or none. A row without records makes one
    // for the caller from its texts and what every new cell gets; without
    // `withTexts` its text, tag and total state stay empty (a reader of
    // looks and flags: the texts lie elsewhere in memory).
    std::optional<GridCell> cellAt(int32_t displayRow, int32_t col, bool withTexts = true) const;
    // The record of a cell about to change, or null: its row takes records.
    GridCell* editCell(int32_t displayRow, int32_t col);
    // The resolved cell of (vRow, vCol) with its display row and column, or none.
    std::optional<GridCell> resolvedCell(int32_t vRow, int32_t vCol, bool withTexts = true) const;
    GridCell* editResolvedCell(int32_t& vRow, int32_t& vCol);
    // A cell as it reads: its record, or in a row without records, its
    // text and tag, its column's alignment and word wrap, and the row's look
    // and total state.
    GridCell cellRecord(const GridRow& row, int32_t col, bool withTexts = true) const;
    // A cell's flags, as cellRecord gives them.
    int16_t cellFlags(const GridRow& row, int32_t col) const;
    // The row's records, made first when it has none.
    std::vector<GridCell>& cellRecords(GridRow& row);
    // Every row in use takes records: before a column changes what its cells
    // without records read (their alignment, their word wrap, their number).
    void recordEveryRow();
    void FindOrAddCellFormat(int32_t storedRowIndex, int32_t col, int32_t what, const QVariant& value);
    // The entry of the cell-format table a cell with the look `wanted` takes
    // (the first equal entry, else the first free one, else a new one); -1
    // when the table is full.
    int32_t lookEntry(const GridCellFormat& wanted);
    // The row record of (vRow, column 0) once resolved, or null.
    GridRow* resolvedRow(int32_t vRow);
    const GridRow* resolvedRow(int32_t vRow) const;
    // A cell-format setter: the cell moves to the look with `what` replaced, then a repaint.
    void setCellLook(int32_t vRow, int32_t vCol, int32_t what, const QVariant& value);
    // A setter of a header or look setting: the change told, the columns
    // built again in the designer, the metrics (the caption drawn, for its
    // looks) and a repaint.
    void layoutSettingChanged(const char* name, bool drawCaption = false);
    void ParseHeaderFormatString();
    bool cellFlag(int32_t vRow, int32_t vCol, int16_t bit) const;
    void setCellFlag(int32_t vRow, int32_t vCol, int16_t bit, bool on);
    void SetCellChanged(int32_t vRow, int32_t vCol, bool bChanged);
    bool rowFlag(int32_t vRow, int16_t bit) const;
    void setRowFlag(int32_t vRow, int16_t bit, bool on);
    void addToTotal(int32_t col, double amount);
    // A cell's share of its column's total: taken out (its text's number,
    // or nothing while it is pending) and left pending for the text it holds.
    void dropFromTotal(const GridCell& cell, int32_t col);
    void addToTotalLater(const GridCell& cell);
    // Adds the numbers of the pending cells to their totals.
    void settleTotals() const;
    void FitRowHeight(int32_t vRow);
    void AutoSizeColumn(int32_t vCol);
    int32_t FindColumnPosition(int32_t columnIndex) const;
    int32_t FindUnlockedRow(bool backwards);
    int32_t GetRowTop(int32_t row, int32_t startRow = -1) const;
    int32_t GetPageRowCount() const;
    bool matches(const QString& cell, const QString& search, int32_t mode, bool matchCase) const;
    void storeColumnWidth(GridColumn& column, float twips);

    // ---- Sorting ----
    void SortRange(int32_t First, int32_t Last, int32_t Col, int32_t SortState);
    // Calls read(place in the range, stored row) for each row of display
    // rows First..Last, whose column Col it reads.
    template <typename Read>
    void forEachCell(int32_t First, int32_t Last, int32_t Col, Read&& read) const;
    // The kept keys of the range's rows, when they still hold.
    bool keptSortKeys(int32_t First, int32_t Last, int32_t Col, int16_t type, std::vector<double>& keys) const;
    // After one cell's text changed, through which the kept keys held: the
    // key of that cell read again, so that they still hold.
    void keepSortKeysThrough(int32_t displayRow, int32_t col);
    void QuickSortCustom(int32_t First, int32_t Last, int32_t Col, int32_t SortState);
    void SortBySecondColumn();

    // ---- The painter ----
    void paintRows(bool hideFocus, bool& reachedLastRow);
    void paintRowBackground(int32_t r, const GridRow& row, int32_t y, bool plain, int32_t columnsRight, int32_t firstScrolledCol,
                            bool& highlighted);
    void paintTotalsLine(int32_t top, int32_t columnsRight, int32_t firstScrolledCol);
    void paintVerticalLines(int32_t bottom, int32_t firstScrolledCol);
    void paintFocusRect(int32_t columnsRight);
    void keepCurrentRowInView(int32_t& lastPageRow, int32_t pageRows);
    void DrawGridBorder(bool bForce);
    void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour, int32_t width);
    void FillOrFrameRect(const plat::RECT& rect, int32_t colour, bool bFill);
    void GradientFillRect(const plat::RECT& rect, int32_t Colour1, int32_t Colour2, bool Vertical);
    void DrawHeaderCellBackground(plat::RECT& rect, int32_t state, bool bCaption);
    QString FitTextWithEllipsis(const QString& text, int32_t maxWidth, int32_t maxLines);
    // The cell font of the pass: name and style, made once per pass and look.
    void selectCellFont(const QString& name, bool bold, bool italic, bool underline, bool strikethrough);
    void setTextColour(OleColor colour);
    bool inView(int32_t position, int32_t firstScrolledCol) const;
    // ---- Headers and caption ----
    int32_t DrawHeaders(bool flag);
    void DrawColumnHeader(int32_t Pos, int32_t State, bool Spare, bool RowNumberCell);
    void DrawCaption();
    void DrawSortArrow(int32_t X, int32_t Y, int32_t Width, int32_t Height, int32_t SortState);
    // ---- Cell content ----
    void PaintCellContent(int32_t r, int32_t i, int32_t x, int32_t y, bool bHighlighted);
    void drawCheckBox(plat::RECT rect, bool checked);
    void DrawPushButton(plat::RECT& rect, int32_t stateId);
    bool IsRowMarkColumn(int32_t col) const;
    void GetColumnExtent(int32_t col, plat::RECT& rect) const;
    void GetCellContentRect(int32_t row, int32_t col, int32_t top, plat::RECT& rect, int32_t kind) const;
    bool GetScrollBarVisible(int32_t bar) const;
    void ApplyTheme();
    void viewSettingRedraw(const char* name);

    // ---- The view's routines the data half calls ----
    void DrawGrid(bool paint, bool hideFocus = false);
    void RequestRedraw();
    void LockRedraw(bool restore);
    void CalcLayoutMetrics();
    int32_t GetHeaderHeight();
    bool SetCurrentCell(int32_t row, int32_t col, bool scroll, bool select);
    bool SelectRowRange(bool select, int32_t from, int32_t to);
    int32_t NextVisibleRow(int32_t count, bool skipLocked) const;
    int32_t PreviousVisibleRow(int32_t count, bool skipLocked) const;
    int32_t GetScrollValue(int32_t bar) const;
    void AttachScrollBars(uint64_t window);
    bool ReadScrollInfo(int32_t bar, plat::SCROLLINFO& info, uint32_t mask) const;
    void WriteScrollInfo(int32_t bar, plat::SCROLLINFO& info, uint32_t mask);
    int32_t GetScrollMax(int32_t bar) const;
    void SetScrollMax(int32_t bar, int32_t value);
    void SetScrollMin(int32_t bar, int32_t value);
    void SetScrollLargeChange(int32_t bar, int32_t value);
    void UpdateHorizontalScrollBar(bool bUpdateRange);
    void SetScrollValue(int32_t bar, int32_t value);
    void SetScrollBarVisible(int32_t bar, bool show);
    void UpdateScrollBars(bool force);
    float twipsPerPixelX() const;
    float twipsPerPixelY() const;
    int32_t textHeight(const plat::forms::FontRef& font, const QString& text) const;

    // ---- Data ----
    std::vector<GridColumn> m_columns;
    std::vector<int32_t> m_columnOrder{0};
    GridRowArray m_rows;
    std::vector<int32_t> m_rowOrder;
    uint64_t m_rowOrderChanges = 0;
    int32_t m_lastRow = -1;
    std::vector<GridCellFormat> m_formats;
    // Totals of the cells not pending; read through settleTotals.
    mutable std::vector<double> m_totals{0.0};
    mutable int64_t m_pendingTotals = 0; // cells whose number is not yet added
    std::vector<GridTotalLineColumn> m_totalLine;
    int32_t m_sortColumn1 = -1;
    int32_t m_sortColumn2 = -1;
    int32_t m_row = -1;
    int32_t m_col = -1;
    int32_t m_defaultRowHeight = 0;
    int32_t m_cacheIncrement = 10;
    bool m_cellsChanged = false;
    QString m_headerFormatString;
    bool m_userMode = false;
    bool m_shutDown = false;
    bool m_painting = false;      // the painting flag
    bool m_redrawSetting = false; // the Redraw property
    bool m_redrawPending = false;
    int64_t m_paintCount = 0;
    int16_t m_expandRowImage = 0;
    bool m_inCustomSort = false;
    // Number and date keys of the last whole sort, by stored row. They serve
    // again, as the other direction or a re-sort reads no cell, while no
    // cell's text came, went or changed (the stamp), for the same column
    // and type under the same locale and time zone.
    struct SortKeyCache {
        uint64_t stamp = 0;
        int32_t col = -1;
        int16_t type = 0;
        QLocale locale;
        QByteArray zone;
        std::vector<double> byStored;
        bool readUnderTheseSettings() const;
    };
    SortKeyCache m_sortKeys;
    uint64_t m_cellStamp = 1;
    void cellsTouched() { ++m_cellStamp; }

    // ---- Settings the data half reads ----
    GridLayoutMetrics m_metrics;
    bool m_centerRowImage = true;
    OleColor m_progressBarColor1 = 0xFFFFFF;
    OleColor m_progressBarColor2 = 0xE5E5E5;
    OleColor m_progressBarBorderColor = 0xDBC9BA;
    bool m_rowCheckBoxes = false;
    int16_t m_columnHeaderLines = 2;
    bool m_columnHeaders = true;
    bool m_columnHeaderSmall = true;
    bool m_totalLineShow = false;
    QString m_caption;
    int32_t m_captionHeight = 0;
    int32_t m_searchColumn = 0;
    int32_t m_multiSelect = GRID_MULTISELECT::SingleSelect;
    bool m_allowWordWrap = false;
    bool m_displayEllipsis = true;
    int32_t m_maxLineCount = 0;
    int32_t m_minRowHeight = 0;
    int32_t m_minVerticalOffset = 2;
    OleColor m_backColor = 0x80000005u;
    OleColor m_foreColor = 0;
    plat::forms::FontRef m_font;
    plat::forms::FontRef m_fontHeader;
    IImageList* m_imageList = nullptr;
    int16_t m_borderStyle = 1;

    // ---- View state the data half reads or resets ----
    int32_t m_rowFirstVisible = 0;
    int32_t m_rowLastVisible = -1;
    int32_t m_mouseRow = -1;
    bool m_rowMoveRefused = false;
    bool m_colMoveRefused = false;
    int32_t m_lastChosenCol = -1;
    uint64_t m_scrollOwner = 0; // the window whose bars the grid drives
    // ---- Painter and header state ----
    bool m_inPaint = false;         // a pass is running
    bool m_paintSuppressed = false; // set for good when the control ends
    float m_rowNumberWidth = 0;
    int32_t m_hotHeaderPos = -1;
    int32_t m_pressedHeaderPos = -1;
    int32_t m_swapHeaderPos = -1;
    int32_t m_dragHeaderPos = -1;
    int32_t m_lastHeaderPaintState = 1;
    bool m_mouseButtonHeld = false;
    int32_t m_pressRow = -1;
    int32_t m_lastEditKey = 0;
    int32_t m_rowImageX = -1; // the row images' x of this pass, once worked out
    struct PassFont {
        QString name;
        bool bold, italic, underline, strikethrough;
        plat::forms::FontRef font;
    };
    std::vector<PassFont> m_passFonts;
    int32_t m_passFontIndex = -1;
    int32_t m_textColour = -1;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    bool m_scrollVisible[2] = {false, false};
    bool m_editPending = false;

    // ---- Tips, editing, commit, lifecycle and events ----
    // The grid went (or ended) while a host handler or the pump ran.
    static bool ended(const std::weak_ptr<bool>& alive)
    {
        const std::shared_ptr<bool> p = alive.lock();
        return !p || !*p;
    }
    // AllowEdit and at least one row.
    bool CanEditCells() const;
    // The control bound to the column while it is still on the grid's form; null otherwise.
    plat::forms::Control* boundEditor(int32_t columnIndex) const;
    bool ToggleCellEdit(bool bAllowMove);
    void BeginCellEdit(int32_t row, int32_t col);
    void PlaceEditor();
    void prepareInnerEditor(const GridCell& cell, int32_t columnIndex);
    void prepareBoundEditor(plat::forms::Control& editor, const GridCell& cell, int32_t columnIndex);
    // The column number of the edit's display column; -1 for none.
    int32_t editColumnIndex() const;
    // The next display position with a visible column from `position` in
    // `direction` (+1 or -1); -1 when there is none.
    int32_t visibleColumnFrom(int32_t position, int32_t direction) const;
    // Esc: the open edit ends without AfterEdit; the cell keeps its text.
    void CancelCellEdit();
    // Hides the editor of the edit that ends (a bound control goes back to its container).
    void hideEditor();
    // The input filter and EditKeyPress of a character typed into txtEdit.
    void txtEdit_KeyPress(int16_t& KeyAscii);
    // The text a cell shows: formatted by its column's format text.
    static QString shownCellText(const GridColumn& column, const QString& text);
    // The cell a tip may show for (with its column number), or null.
    std::optional<GridCell> tipCell(int32_t row, int32_t col, int32_t& columnIndex) const;
    void StartCellToolTip(int32_t row, int32_t col);
    void ShowCellToolTip(int32_t row, int32_t col);
    void HideCellToolTip();
    // The window-message handler: messages of the grid's window after its own handling.
    // Run mode: the grid's window messages reach USSubClass1_WndProc.
    void startSubclassing();
    // At run time: the window bars bound, one row or column a page.
    void bindScrollBars();
    void USSubClass1_WndProc(uint32_t uMsg, uint64_t wParam, int64_t lParam);
    void handleScrollMessage(uint32_t uMsg, uint64_t wParam);
    int32_t m_editRow = -1;
    int32_t m_editCol = -1;
    uint64_t m_editorParentWindow = 0;
    int64_t m_editorStyleBits = 0;
    plat::forms::TextBox* m_txtEdit = nullptr;
    plat::forms::PictureBox* m_picToolTip = nullptr;
    bool m_toolTipCancel = false;
    bool m_mouseInside = false;
    bool m_scrolling = false;
    bool m_controlShown = false;
    bool m_toolTipFloating = false;
    USSubClass* m_subclass = nullptr;

public:
    // The design-time properties that only the view uses, kept here so that
    // they are saved and restored (their keys and defaults in USFlexGridProperties.cpp).
    struct ViewSettings;
    ViewSettings& viewSettings() { return *m_view; }
    const ViewSettings& viewSettings() const { return *m_view; }

private:
    std::unique_ptr<ViewSettings> m_view;
    std::unique_ptr<ppgUSFlexGrid> m_page;
};

} // namespace vellumark
