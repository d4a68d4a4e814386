/*
 * Allows cell editing only while the view settings permit it and a row exists.
 */
#include "vellumark/controls/flexgrid/USFlexGridViewSettings.h"
namespace vellumark {
bool USFlexGrid::CanEditCells() const
{
    return m_view->AllowEdit && m_lastRow >= 0;
}
}
