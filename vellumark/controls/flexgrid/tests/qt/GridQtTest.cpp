// Runs under Xvfb with the qt display: the grid as a real window with both
// window bars, turned by the wheel through the window system, and a cell
// edited in place by typing into it. The window goes to GRID_QT_SHOTS.

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QTest>
#include <QWheelEvent>

#include "platform/display/Display.h"
#include "platform/display/QtDisplay.h"
#include "platform/display/QtSurfaceWindow.h"
#include "platform/forms/Form.h"
#include "platform/forms/TextBox.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Painting.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/Testing.h"
#include "platform/win/Window.h"
#include "vellumark/controls/flexgrid/USFlexGrid.h"

namespace {

void pumpGrid(int times = 10)
{
    for (int i = 0; i < times; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        plat::DoEvents();
    }
}

template <typename F>
bool settleGrid(F&& done)
{
    for (int i = 0; i < 500 && !done(); ++i)
        pumpGrid(1);
    return done();
}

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
    static int argc = 1;
    static char name[] = "vellumark_controls_flexgrid_qt_tests";
    static char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    plat::testing::resetWindowLayer();
    auto display = std::dynamic_pointer_cast<plat::QtDisplay>(plat::installDisplay(plat::DisplayKind::Qt));
    ASSERT_TRUE(display) << "no Qt display (run under xvfb-run)";
    {
        plat::forms::FormDefinition d;
        d.name = QStringLiteral("FrmGridQt");
        d.properties.WriteProperty(QStringLiteral("Width"), int32_t(520 * 15));
        d.properties.WriteProperty(QStringLiteral("Height"), int32_t(300 * 15));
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
        pumpGrid();
        auto* grid = form.control<vellumark::USFlexGrid>(QStringLiteral("Grid"));
        ASSERT_TRUE(grid);
        for (int col = 0; col < 6; ++col)
            grid->AddColumn(QStringLiteral("Coluna %1").arg(col), 120 * 15);
        for (int row = 0; row < 40; ++row)
            grid->AddItem(QStringLiteral("Download %1\tMP4\tvideos.example\t%2%").arg(row).arg(row * 2));
        grid->setAllowEdit(true);
        grid->setRedraw(true);
        plat::QtSurfaceWindow* window = display->qtWindow(form.hWnd());
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(settleGrid([&] { return window->isExposed(); }));
        EXPECT_TRUE(grid->VerticalScrollBarVisible());
        EXPECT_TRUE(grid->HorizontalScrollBarVisible());

        // One notch towards the user: three rows down.
        int scrolls = 0;
        grid->Scroll.connect([&] { ++scrolls; });
        const QPointF over(10 + 100, 10 + 80);
        QWheelEvent wheel(over, window->mapToGlobal(over), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(window, &wheel);
        EXPECT_TRUE(settleGrid([&] { return scrolls > 0; }));
        EXPECT_EQ(firstRowShown(*grid), 3);

        // An in-place edit: the editor over the cell takes the typed text.
        grid->ForceCellEdit(4, 0);
        ASSERT_TRUE(grid->EditPending());
        ASSERT_TRUE(settleGrid([&] { return grid->txtEdit()->Visible(); }));
        for (char ch : {'N', 'o', 'v', 'o'})
            QTest::keyClick(window, ch);
        EXPECT_TRUE(settleGrid([&] { return grid->txtEdit()->Text() == QStringLiteral("Novo"); })) << grid->txtEdit()->Text().toStdString();
        // What the window shows: its surface, with the bars and the editor over the cell.
        pumpGrid(20);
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
    plat::testing::resetWindowLayer();
}
