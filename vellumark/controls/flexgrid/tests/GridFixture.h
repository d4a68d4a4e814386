/*
 * Gives the grid tests a real grid on a loaded form and lets them reach behind its public
 * interface. gridForm describes the form, GridTest loads it and keeps a plain pointer to the grid,
 * build fills in columns and rows, and column reads the texts back. GridTestAccess forwards
 * straight to the grid's routines and fields, so the caller answers for valid rows and columns. A
 * derived fixture has to call GridTest::SetUp before it uses grid, which is null until then.
 */
#pragma once
// Shared by the grid tests: a headless window layer, a run-mode form with
// one grid on it, and a way into the grid's private routines.

#include <gtest/gtest.h>

#include <QLocale>

#include "platform/display/Display.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/forms/Form.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Testing.h"
#include "testing/GuiApp.h"
#include "testing/TempHome.h"
#include "testing/WindowLayerFixture.h"
#include "vellumark/controls/flexgrid/USFlexGrid.h"

// Readable texts in failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace vellumark {

// Members that assign a field run nothing else in the grid, so a test must itself trigger any
// layout or painting that should follow.
struct GridTestAccess {
    static bool resolve(const USFlexGrid& g, int32_t& row, int32_t& col) { return g.ResolveCellAddress(row, col); }
    static void findOrAdd(USFlexGrid& g, int32_t storedRow, int32_t col, int32_t what, const QVariant& v)
    {
        g.FindOrAddCellFormat(storedRow, col, what, v);
    }
    static void calcMetrics(USFlexGrid& g) { g.CalcLayoutMetrics(); }
    static void setDefaultRowHeight(USFlexGrid& g, int32_t h) { g.m_defaultRowHeight = h; }
    static int32_t headerHeight(USFlexGrid& g) { return g.GetHeaderHeight(); }
    // Hands out the grid's own vector, not a copy; a reference to one of its elements can go stale
    // once findOrAdd adds a format.
    static std::vector<GridCellFormat>& formats(USFlexGrid& g) { return g.m_formats; }
    // Only the two fields change. To go through the grid's own routine, with its scroll and select
    // choices, use setCurrentCell.
    static void setCurrent(USFlexGrid& g, int32_t row, int32_t col)
    {
        g.m_row = row;
        g.m_col = col;
    }
    static void setUserMode(USFlexGrid& g, bool on) { g.m_userMode = on; }
    static int32_t findUnlockedRow(USFlexGrid& g, bool backwards) { return g.FindUnlockedRow(backwards); }
    // The painter's pieces, with the metrics the worked examples assume.
    static void setHeaderBand(USFlexGrid& g, int32_t captionBand, int32_t headerBottom)
    {
        g.m_metrics.CaptionBandHeight = captionBand;
        g.m_metrics.HeaderBottom = headerBottom;
    }
    static void setCaptionBand(USFlexGrid& g, int32_t height) { g.m_metrics.CaptionBandHeight = height; }
    static void setCheckBoxSize(USFlexGrid& g, int32_t size) { g.m_metrics.CheckBoxSize = size; }
    // The index is not checked, so col must name an existing column; the cast would turn -1 into a
    // huge index.
    static void setColumnLeft(USFlexGrid& g, int32_t col, int32_t left) { g.m_columns[static_cast<size_t>(col)].left = left; }
    static int32_t drawHeaders(USFlexGrid& g) { return g.DrawHeaders(false); }
    static void drawCaption(USFlexGrid& g) { g.DrawCaption(); }
    static void drawColumnHeader(USFlexGrid& g, int32_t pos) { g.DrawColumnHeader(pos, 1, false, false); }
    static void drawSortArrow(USFlexGrid& g, int x, int y, int w, int h, int state) { g.DrawSortArrow(x, y, w, h, state); }
    static plat::RECT cellContentRect(USFlexGrid& g, int32_t row, int32_t col, int32_t top, int32_t kind)
    {
        // Zeroed first, so a rectangle the grid does not fill in reads as empty.
        plat::RECT r{};
        g.GetCellContentRect(row, col, top, r, kind);
        return r;
    }
    static QString fit(USFlexGrid& g, const QString& text, int32_t width, int32_t lines) { return g.FitTextWithEllipsis(text, width, lines); }
    // Navigation and selection.
    static bool setCurrentCell(USFlexGrid& g, int32_t row, int32_t col, bool scroll, bool select)
    {
        return g.SetCurrentCell(row, col, scroll, select);
    }
    static int32_t nextCol(USFlexGrid& g, bool fromEdge) { return g.NextVisibleCol(fromEdge); }
    static int32_t previousCol(USFlexGrid& g, bool fromEdge) { return g.PreviousVisibleCol(fromEdge); }
    static int32_t lastChosenCol(const USFlexGrid& g) { return g.m_lastChosenCol; }
    static bool selectRange(USFlexGrid& g, bool select, int32_t from, int32_t to) { return g.SelectRowRange(select, from, to); }
    static int32_t scrollValue(const USFlexGrid& g, int32_t bar) { return g.GetScrollValue(bar); }
    static plat::RECT columnExtent(const USFlexGrid& g, int32_t col)
    {
        plat::RECT r{};
        g.GetColumnExtent(col, r);
        return r;
    }
    // Editing, tips and messages.
    static bool toggleEdit(USFlexGrid& g, bool allowMove) { return g.ToggleCellEdit(allowMove); }
    static void beginEdit(USFlexGrid& g, int32_t row, int32_t col) { g.BeginCellEdit(row, col); }
    static void cancelEdit(USFlexGrid& g) { g.CancelCellEdit(); }
    // Calls the handler directly, and keyAscii comes back as the handler leaves it: 0 for a
    // character the column's filter rejects.
    static void typeIntoEditor(USFlexGrid& g, int16_t& keyAscii) { g.txtEdit_KeyPress(keyAscii); }
    static int32_t editRow(const USFlexGrid& g) { return g.m_editRow; }
    // Top of a display row in the grid's pixels, as the editor is placed.
    static int32_t rowTop(const USFlexGrid& g, int32_t row) { return g.GetRowTop(row, g.GetScrollValue(1)); }
    static int32_t editCol(const USFlexGrid& g) { return g.m_editCol; }
    static uint64_t editorParentWindow(const USFlexGrid& g) { return g.m_editorParentWindow; }
    static int32_t lastEditKey(const USFlexGrid& g) { return g.m_lastEditKey; }
    static void startToolTip(USFlexGrid& g, int32_t row, int32_t col) { g.StartCellToolTip(row, col); }
    static void cancelToolTip(USFlexGrid& g) { g.m_toolTipCancel = true; }
};

namespace gridtest {

// Returns only a description, from which the caller makes and loads the Form. Sizes are pixels
// times 15, so the grid's 400 by 250 pixels become 6000 by 3750, inside a form of 7500 by 4500.
inline plat::forms::FormDefinition gridForm(const std::function<void(plat::forms::PropertyBag&)>& props = {})
{
    plat::forms::FormDefinition d;
    d.name = QStringLiteral("FrmGrid");
    d.properties.WriteProperty(QStringLiteral("Width"), int32_t(500 * 15));
    d.properties.WriteProperty(QStringLiteral("Height"), int32_t(300 * 15));
    plat::forms::ControlDefinition c;
    c.className = QString::fromLatin1(USFlexGrid::ClassName);
    c.name = QStringLiteral("Grid");
    c.left = 0;
    c.top = 0;
    c.width = 400 * 15;
    c.height = 250 * 15;
    // An empty function would throw when called. The call also has to come before push_back, which
    // copies c.
    if (props)
        props(c.properties);
    d.controls.push_back(c);
    return d;
}

class GridTest : public testing_support::WindowLayerFixture {
protected:
    GridTest() : WindowLayerFixture({.qtApplication = true}) {}
    void SetUp() override
    {
        WindowLayerFixture::SetUp();
        previousLocale = QLocale();
        // A fixed locale keeps number texts from depending on the machine; this one writes one and
        // a half as 1,5.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        form = std::make_unique<plat::forms::Form>(gridForm());
        ASSERT_TRUE(form->Load());
        grid = form->control<USFlexGrid>(QStringLiteral("Grid"));
        ASSERT_TRUE(grid);
    }
    void TearDown() override
    {
        // The form goes while the window layer is still up, and the pump then runs what its
        // closing left queued. The layer follows, and the locale is restored last.
        form.reset();
        plat::DoEvents();
        WindowLayerFixture::TearDown();
        QLocale::setDefault(previousLocale);
    }

    // Columns named A, B, C ... of the given types, then rows of TAB-joined texts.
    void build(const std::vector<int16_t>& types, const std::vector<QString>& rows = {})
    {
        // Letters count up from A, so three types give A, B and C. Columns are added to those
        // already there, and they come before the rows whose texts fill them.
        for (size_t i = 0; i < types.size(); ++i)
            grid->AddColumn(QString(QChar(u'A' + static_cast<char16_t>(i))), 1000, GRID_ALIGNMENT::AlignToLeftCenter, types[i]);
        for (const QString& r : rows)
            grid->AddItem(r);
    }
    // The texts of one column in display order.
    QStringList column(int32_t col) const
    {
        QStringList out;
        for (int32_t r = 0; r < grid->ListCount(); ++r)
            out << grid->CellText(r, col);
        return out;
    }

    testing_support::TempHome home; // the settings store and the desktop
    std::unique_ptr<plat::forms::Form> form;
    // Owned by form, so it dangles once form is reset or replaced; a test that loads another form
    // has to fetch it again.
    USFlexGrid* grid = nullptr;
    QLocale previousLocale;
};

} // namespace gridtest
} // namespace vellumark
