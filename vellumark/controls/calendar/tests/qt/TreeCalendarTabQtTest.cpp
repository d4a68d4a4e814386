// Runs under Xvfb with the qt display: a tree view, a calendar and a tab
// control together on one real window. Read back from the X server's screen:
// the tab strip and body as the tab control drew them, the calendar's header
// gradient and its day numbers; the tree's rows overflow it, so its vertical
// window bar shows, and a click on a row through the window system selects
// that row.

#include <gtest/gtest.h>

#include <QTest>

#include "platform/forms/PictureBox.h"
#include "platform/win/Window.h"
#include "testing/QtScreen.h"
#include "vellumark/controls/calendar/USCalendar.h"
#include "vellumark/controls/tab/USTab.h"
#include "vellumark/controls/treeview/IAPP_ScrollBars.h"
#include "vellumark/controls/treeview/USTreeView.h"

using namespace testing_support;

TEST(TreeCalendarTabQt, AllThreeShowWhatTheyDrewAndTheTreeTakesAClick)
{
    QtScreen screen("vellumark_controls_calendar_qt_tests");
    ASSERT_TRUE(screen.display()) << "no Qt display (run under xvfb-run)";
    plat::forms::FormDefinition d = formInPixels("FrmQt", 820, 260, 0xFFFFFF);
    // The tree comes from the form's design, as a host's would.
    plat::forms::ControlDefinition c;
    c.className = QString::fromLatin1(vellumark::USTreeView::ClassName);
    c.name = QStringLiteral("tree");
    c.left = 550 * 15;
    c.top = 10 * 15;
    c.width = 250 * 15;
    c.height = 180 * 15;
    d.controls.push_back(c);
    plat::forms::Form form(d);
    ASSERT_TRUE(form.Load());
    auto* calendar = placeOn<vellumark::USCalendar>(form, "calMes", 10, 10, 192, 155);
    auto* tabs = placeOn<vellumark::USTab>(form, "tabPaginas", 230, 10, 300, 150);
    auto* tree = form.control<vellumark::USTreeView>(QStringLiteral("tree"));
    ASSERT_TRUE(calendar && tabs && tree);
    tabs->setTheme(0);
    for (int i = 0; i < 30; ++i)
        tree->Nodes()->AddNode(QStringLiteral("Download %1").arg(i), QString::number(i));
    tree->RefreshData();
    form.Show();
    plat::QtSurfaceWindow* window = screen.window(form.hWnd());
    ASSERT_NE(window, nullptr);

    const plat::Surface& strip = tabs->surface().Image();
    const int tx = 40, ty = 10; // inside the first tab's fill
    const uint32_t tabPixel = strip.pixel(tx, ty) & 0xFFFFFF;
    const QImage shot = grabWindowWhen(window, [&](const QImage& s) { return (s.pixel(230 + tx, 10 + ty) & 0xFFFFFF) == tabPixel; });
    ASSERT_FALSE(shot.isNull());
    keepScreenshot(shot, QStringLiteral("tree-calendar-tab-qt.png"));
    EXPECT_EQ(shot.pixel(230 + tx, 10 + ty) & 0xFFFFFF, tabPixel) << "the tab strip as the control drew it";
    for (int x : {5, 150, 295})
        EXPECT_EQ(shot.pixel(230 + x, 10 + 100) & 0xFFFFFF, strip.pixel(x, 100) & 0xFFFFFF) << "tab body at " << x;
    // The calendar's header gradient: white at the top, grey at the bottom of the panel.
    auto* header = calendar->control<plat::forms::PictureBox>(QStringLiteral("picHeader"));
    ASSERT_TRUE(header);
    const auto box = header->pixelBox();
    EXPECT_EQ(shot.pixel(10 + box.left + 20, 10 + box.top) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(shot.pixel(10 + box.left + 20, 10 + box.bottom - 1) & 0xFFFFFF, 0xE5E5E5u);
    // Day numbers are ink on the white grid.
    bool inked = false;
    for (int y = 50; y < 140 && !inked; ++y)
        for (int x = 15; x < 195 && !inked; ++x)
            inked = (shot.pixel(x, y) & 0xFFFFFF) != 0xFFFFFFu;
    EXPECT_TRUE(inked) << "day numbers";

    // The tree's vertical window bar, and a row clicked through the window system.
    ASSERT_TRUE(tree->scrollBars());
    EXPECT_TRUE(tree->scrollBars()->Visible(1));
    const auto third = tree->rowNode(3);
    ASSERT_TRUE(third);
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(550 + third->ItemRect.left + 20, 10 + third->ItemRect.top + 3));
    EXPECT_TRUE(settleQt([&] { return tree->SelectedNode() == third; }));
    EXPECT_TRUE(form.Unload());
    pumpQt();
}
