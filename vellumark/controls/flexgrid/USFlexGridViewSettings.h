/*
 * Holds the grid's switches, colours and modes for editing, selection, headers and drawing as
 * plain values without any logic. The grid's code reaches them through m_view, for example to
 * decide whether cells can be edited or tool tips start. The type is nested in USFlexGrid but
 * defined here, so code that reads a member through m_view has to include this header.
 */
#pragma once
// The grid's design-time settings that only its view reads: kept with the
// grid so that they are saved and restored with its form.

#include <cstdint>

#include "platform/forms/PropertyBag.h"
#include "vellumark/controls/flexgrid/USFlexGrid.h"

namespace vellumark {

// Every member starts as zero or false, so a fresh object has features such as editing, sorting
// and tool tips switched off until they are set.
struct USFlexGrid::ViewSettings {
    using OleColor = plat::forms::OleColor;
    OleColor ArrowColor = 0;
    bool AllowColumnResizing = false;
    bool AllowDelete = false;
    bool AllowInsert = false;
    bool AllowRowResizing = false;
    bool AlphaBlendSelection = false;
    bool ApplySelectionToImages = false;
    // Tested before a pending tip cancel is looked at, so the cancel stays pending while this is
    // off.
    bool AutoToolTips = false;
    OleColor BackColorBackground = 0;
    OleColor BackColorEdit = 0;
    OleColor BackColorEvenRows = 0;
    bool BackColorEvenRowsEnabled = false;
    OleColor BackColorSelected1 = 0;
    OleColor BackColorSelected2 = 0;
    OleColor BorderColor = 0;
    int32_t CaptionAlignment = 0;
    OleColor CaptionGradientColor1 = 0;
    OleColor CaptionGradientColor2 = 0;
    bool CaptionWordWrap = false;
    bool AllowColumnDrag = false;
    bool AllowColumnSort = false;
    bool AllowColumnSwap = false;
    // Needed but not sufficient for editing: CanEditCells also requires a row.
    bool AllowEdit = false;
    int32_t EditMove = 0;
    int32_t EditTrigger = 0;
    bool Enabled = false;
    OleColor FocusRectColor = 0;
    int32_t FocusRectMode = 0;
    int32_t FocusRectStyle = 0;
    bool FocusRowHighlightKeepTextForeColor = false;
    int32_t FocusRowHighlightStyle = 0;
    OleColor ForeColorEdit = 0;
    OleColor ForeColorHeader = 0;
    OleColor ForeColorHeaderOver = 0;
    OleColor ForeColorSelected = 0;
    // Narrower than the int32_t column positions used by the grid's methods, so values above 32767
    // don't fit.
    int16_t FreezeAtCol = 0;
    bool FocusRowHighlight = false;
    OleColor GridColor = 0;
    int32_t GridLines = 0;
    int32_t GridLineWidth = 0;
    OleColor HeaderBorderColorDown = 0;
    OleColor HeaderBorderColorOver = 0;
    OleColor HeaderGradientColor1 = 0;
    OleColor HeaderGradientColorDown1 = 0;
    OleColor HeaderGradientColorOver1 = 0;
    OleColor HeaderGradientColor2 = 0;
    OleColor HeaderGradientColorDown2 = 0;
    OleColor HeaderGradientColorOver2 = 0;
    bool FocusRectHide = false;
    bool AllowColumnHover = false;
    int32_t ScrollBars = 0;
    bool ScrollTrack = false;
    bool ShowRowNumbers = false;
    bool ShowRowNumbersVary = false;
    int16_t Theme = 0;
};

} // namespace vellumark
