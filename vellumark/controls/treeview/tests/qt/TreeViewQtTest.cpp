// Runs under Xvfb with the qt display: a form with a tree view whose rows
// overflow it, so its vertical window bar shows in the skinned look; a
// click on a row through the window system selects that row.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>

#include "platform/display/Display.h"
#include "platform/display/QtDisplay.h"
#include "platform/display/QtSurfaceWindow.h"
#include "platform/forms/Form.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Testing.h"
#include "platform/win/Window.h"
#include "vellumark/controls/treeview/IAPP_ScrollBars.h"
#include "vellumark/controls/treeview/USTreeView.h"

namespace {

// Each pass first runs the pending Qt events, for at most 20 ms, and then the layer's own message
// loop, as a click or a repaint may need both to take effect.
void pump(int times = 10)
{
    for (int i = 0; i < times; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        plat::DoEvents();
    }
}

// Polls `done`, running one pass of both loops between calls, and stops as soon as it holds. The
// limit is 500 passes, not a time, and the last call gives the result, so a condition met by the
// final pass still counts. `done` runs many times and must not change what it tests.
template <typename F>
bool settle(F&& done)
{
    for (int i = 0; i < 500 && !done(); ++i)
        pump(1);
    return done();
}

} // namespace

TEST(TreeViewQt, RowsAndWindowBarsOnTheScreen)
{
    // QGuiApplication keeps a reference to argc and uses argv for as long as it lives, so both
    // need storage that outlasts it.
    static int argc = 1;
    static char name[] = "vellumark_controls_treeview_qt_tests";
    static char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    plat::testing::resetWindowLayer();
    auto display = std::dynamic_pointer_cast<plat::QtDisplay>(plat::installDisplay(plat::DisplayKind::Qt));
    ASSERT_TRUE(display) << "no Qt display (run under xvfb-run)";
    {
        plat::forms::FormDefinition d;
        d.name = QStringLiteral("FrmTreeQt");
        // Form measures are twips, 15 to the pixel here: 320 * 15 = 4800.
        d.properties.WriteProperty(QStringLiteral("Width"), int32_t(320 * 15));
        d.properties.WriteProperty(QStringLiteral("Height"), int32_t(240 * 15));
        plat::forms::ControlDefinition c;
        c.className = QString::fromLatin1(vellumark::USTreeView::ClassName);
        c.name = QStringLiteral("tree");
        c.left = c.top = 10 * 15;
        c.width = 250 * 15;
        c.height = 180 * 15;
        d.controls.push_back(c);
        // The form lives in this inner block, so it is gone before the window layer is reset
        // below.
        plat::forms::Form form(d);
        ASSERT_TRUE(form.Load());
        form.Show();
        pump();
        auto* tree = form.control<vellumark::USTreeView>(QStringLiteral("tree"));
        ASSERT_TRUE(tree);
        for (int i = 0; i < 30; ++i)
            tree->Nodes()->AddNode(QStringLiteral("Download %1").arg(i), QString::number(i));
        tree->RefreshData();
        plat::QtSurfaceWindow* window = display->qtWindow(form.hWnd());
        ASSERT_NE(window, nullptr);
        // The click goes through the real window, which must be on the screen first.
        ASSERT_TRUE(settle([&] { return window->isExposed(); }));
        ASSERT_TRUE(tree->scrollBars());
        EXPECT_TRUE(tree->scrollBars()->Visible(1));

        const auto third = tree->rowNode(3);
        ASSERT_TRUE(third);
        // The row's rectangle counts from the control's corner, while the click counts from the
        // window's. The control stands at 150 twips, which is 10 pixels, hence the 10 on both
        // axes; 20 and 3 move the point inside the row.
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(10 + third->ItemRect.left + 20, 10 + third->ItemRect.top + 3));
        EXPECT_TRUE(settle([&] { return tree->SelectedNode() == third; }));
        EXPECT_TRUE(form.Unload());
    }
    plat::testing::resetWindowLayer();
}
