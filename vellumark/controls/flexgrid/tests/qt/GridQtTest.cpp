// Runs under Xvfb with the qt display: the grid as a real window with both
// window bars, turned by the wheel through the window system, and a cell
// edited in place by typing into it. The window goes to GRID_QT_SHOTS.

#include <gtest/gtest.h>

#include <QDir>
#include <QTest>
#include <QWheelEvent>

#include "platform/forms/TextBox.h"
#include "platform/win/Painting.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/Window.h"
#include "testing/QtScreen.h"
#include "vellumark/controls/flexgrid/USFlexGrid.h"

using namespace testing_support;

namespace {

int32_t firstRowShown(const vellumark::USFlexGrid& grid)
{
    plat::SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = plat::SIF_POS;
    plat::GetScrollInfo(static_cast<plat::HWND>(grid.hWnd()), plat::SB_VERT, &info);
    return info.nPos;
}

} // namespace

TEST(GridQt, BarsWheelAndAnInPlaceEditOnTheScreen)
{
    QtScreen screen("vellumark_controls_flexgrid_qt_tests");
    ASSERT_TRUE(screen.display()) << "no Qt display (run under xvfb-run)";
    {
        plat::forms::FormDefinition d = formInPixels("FrmGridQt", 520, 300);
        plat::forms::ControlDefinition c;
        c.className = QString::fromLatin1(vellumark::USFlexGrid::ClassName);
        c.name = QStringLiteral("Grid");
        c.left = c.top = 10 * 15;
        c.width = 480 * 15;
        c.height = 240 * 15;
        d.controls.push_back(c);
        plat::forms::Form form(d);
        ASSERT_TRUE(form.Load());
        form.Show();
        pumpQt();
        auto* grid = form.control<vellumark::USFlexGrid>(QStringLiteral("Grid"));
        ASSERT_TRUE(grid);
        for (int col = 0; col < 6; ++col)
            grid->AddColumn(QStringLiteral("Coluna %1").arg(col), 120 * 15);
        for (int row = 0; row < 40; ++row)
            grid->AddItem(QStringLiteral("Download %1\tMP4\tvideos.example\t%2%").arg(row).arg(row * 2));
        grid->setAllowEdit(true);
        grid->setRedraw(true);
        plat::QtSurfaceWindow* window = screen.window(form.hWnd());
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(settleQt([&] { return window->isExposed(); }));
        EXPECT_TRUE(grid->VerticalScrollBarVisible());
        EXPECT_TRUE(grid->HorizontalScrollBarVisible());

        // One notch towards the user: three rows down.
        int scrolls = 0;
        grid->Scroll.connect([&] { ++scrolls; });
        const QPointF over(10 + 100, 10 + 80);
        QWheelEvent wheel(over, window->mapToGlobal(over), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(window, &wheel);
        EXPECT_TRUE(settleQt([&] { return scrolls > 0; }));
        EXPECT_EQ(firstRowShown(*grid), 3);

        // An in-place edit: the editor over the cell takes the typed text.
        grid->ForceCellEdit(4, 0);
        ASSERT_TRUE(grid->EditPending());
        ASSERT_TRUE(settleQt([&] { return grid->txtEdit()->Visible(); }));
        for (char ch : {'N', 'o', 'v', 'o'})
            QTest::keyClick(window, ch);
        EXPECT_TRUE(settleQt([&] { return grid->txtEdit()->Text() == QStringLiteral("Novo"); })) << grid->txtEdit()->Text().toStdString();
        // What the window shows: its surface, with the bars and the editor over the cell.
        pumpQt(20);
        const plat::Surface* shown = plat::GetWindowSurface(form.hWnd());
        ASSERT_TRUE(shown);
        QImage image(shown->width(), shown->height(), QImage::Format_RGB32);
        for (int y = 0; y < shown->height(); ++y)
            for (int x = 0; x < shown->width(); ++x)
                image.setPixel(x, y, shown->pixel(x, y));
        QDir().mkpath(QStringLiteral(GRID_QT_SHOTS));
        image.save(QDir(QStringLiteral(GRID_QT_SHOTS)).filePath(QStringLiteral("qt-grid-edit.png")));
        EXPECT_TRUE(grid->UpdateCell());
        EXPECT_EQ(grid->CellText(4, 0), QStringLiteral("Novo"));
        EXPECT_TRUE(form.Unload());
    }
}
