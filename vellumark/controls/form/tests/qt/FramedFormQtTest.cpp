// Runs under Xvfb with the qt display (bare, and under a window manager): a
// framed form with a menu bar as a real window — without the desktop's
// frame, shaped by its region in a bitmap theme, moved by a drag of its
// caption — and a menu of the bar popped as a real popup window.
// Screenshots go to FRAME_SHOTS.

#include <gtest/gtest.h>

#include <QDir>
#include <QTest>

#include "platform/forms/FormFile.h"
#include "platform/forms/PopupMenuWindow.h"
#include "platform/win/Messages.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"
#include "testing/DesktopTools.h"
#include "testing/XWindowWatch.h"
#include "testing/QtScreen.h"
#include "vellumark/controls/form/USForm.h"
#include "vellumark/controls/menu/USMenu.h"

using namespace testing_support;

namespace {

const char* FormJson = R"({ "name": "FrmJanela",
  "properties": { "Caption": "Janela - Exemplo", "Left": 1500, "Top": 1500, "Width": 7500, "Height": 4500,
                  "BackColor": 16777215, "ScaleMode": 3, "Font": { "font": { "Name": "Tahoma", "Size": 8.25 } } },
  "controls": [
    { "class": "Vellumark2013.USForm", "name": "USForm1", "height": 465, "extender": { "Align": 1 }, "properties": { "Theme": 0 } },
    { "class": "Vellumark2013.USMenu", "name": "USMenu1", "height": 360, "extender": { "Align": 1 }, "properties": {} },
    { "class": "VB.Menu", "name": "mnuArquivo", "extender": { "Visible": false }, "properties": { "Caption": "&Arquivo" } },
    { "class": "VB.Menu", "name": "mnuAbrir", "container": "mnuArquivo", "properties": { "Caption": "&Abrir" } },
    { "class": "VB.Menu", "name": "mnuSair", "container": "mnuArquivo", "properties": { "Caption": "&Sair" } },
    { "class": "VB.Menu", "name": "mnuAjuda", "extender": { "Visible": false }, "properties": { "Caption": "Aj&uda" } },
    { "class": "VB.Menu", "name": "mnuSobre", "container": "mnuAjuda", "properties": { "Caption": "&Sobre" } } ] })";

} // namespace

TEST(FramedFormQt, FramelessShapedMovedByItsCaptionWithAMenuBar)
{
    QtScreen screen("vellumark_controls_form_qt_tests");
    ASSERT_TRUE(screen.display()) << "no Qt display (run under xvfb-run)";
    const QDir shots(QStringLiteral(FRAME_SHOTS));
    {
        auto def = plat::forms::FormFile::parse(QByteArray(FormJson), QString());
        ASSERT_TRUE(def);
        plat::forms::Form form(def.value());
        form.Show();
        ASSERT_TRUE(form.isLoaded());
        pumpQt();
        auto* frame = form.control<vellumark::USForm>(QStringLiteral("USForm1"));
        auto* bar = form.control<vellumark::USMenu>(QStringLiteral("USMenu1"));
        ASSERT_TRUE(frame && bar);
        ASSERT_TRUE(frame->FrameBuilt());
        bar->AddMenuObj(QStringLiteral("&Arquivo"), form.control(QStringLiteral("mnuArquivo")));
        bar->AddMenuObj(QStringLiteral("Aj&uda"), form.control(QStringLiteral("mnuAjuda")));
        // The frame docks itself in front; the bar goes under it.
        pumpQt();
        EXPECT_EQ(bar->Top(), frame->Height());

        plat::QtSurfaceWindow* window = screen.window(form.hWnd());
        ASSERT_NE(window, nullptr);
        // No desktop frame, and the bitmap theme's region with its cut corners as the window's mask.
        EXPECT_TRUE(window->flags() & Qt::FramelessWindowHint);
        const QRegion mask = window->mask();
        ASSERT_FALSE(mask.isEmpty());
        EXPECT_FALSE(mask.contains(QPoint(0, 0)));
        EXPECT_FALSE(mask.contains(QPoint(499, 0)));
        EXPECT_TRUE(mask.contains(QPoint(4, 0)));
        EXPECT_TRUE(mask.contains(QPoint(250, 150)));

        const QImage shot = grabWindowWhen(window, [](const QImage& s) { return (s.pixel(100, 1) & 0xFFFFFF) == 0xE4EBF6u; });
        ASSERT_FALSE(shot.isNull());
        shot.save(shots.filePath(QStringLiteral("qt-framed-menu.png")));
        EXPECT_EQ(shot.pixel(100, 1) & 0xFFFFFF, 0xE4EBF6u); // the bitmap caption's gradient column
        // The menu bar's theme-2 gradient under the caption, white to grey.
        EXPECT_EQ(shot.pixel(450, 28) & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_EQ(shot.pixel(450, 51) & 0xFFFFFF, 0xE5E5E5u);

        // A drag of the caption moves the window.
        plat::RECT before;
        plat::GetWindowRect(form.hWnd(), &before);
        const QPoint grip(200, 12);
        plat::RECT after;
        if (windowManagerRuns()) {
            // The window manager moves it, following the X server's pointer.
            // It takes the pointer once the window asked it to move; the
            // pointer moves in steps, as a hand moves it, each taken (the
            // window at its place on the server) before the next one and
            // before the button is let go. The program learns the place
            // once the move ended.
            const QPoint from(before.left + grip.x(), before.top + grip.y());
            XWindowWatch server(static_cast<std::uint32_t>(window->winId()));
            const std::optional<QPoint> start = server.place();
            ASSERT_TRUE(server.watching() && start);
            ASSERT_TRUE(runXdotool({QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()), QStringLiteral("mousedown"),
                                 QStringLiteral("1")}));
            bool taken = settleQt([&] { return server.pointerGrabbed(); });
            EXPECT_TRUE(taken) << "the window manager did not take the pointer";
            for (int step = 1; step <= 4 && taken; ++step) {
                const QPoint by(10 * step, 25 * step / 4);
                taken = runXdotool({QStringLiteral("mousemove"), QString::number(from.x() + by.x()), QString::number(from.y() + by.y())})
                        && settleQt([&] { return server.place() == *start + by; });
                EXPECT_TRUE(taken) << "step " << step << " not taken";
            }
            ASSERT_TRUE(runXdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
            settleQt([&] { return plat::GetWindowRect(form.hWnd(), &after) && after.left - before.left == 40 && after.top - before.top == 25; });
        } else {
            // The layer's own loop: once it runs, the pointer moves and lets go.
            const plat::HWND host = form.hWnd();
            const plat::WNDPROC previous = plat::GetWindowProc(host);
            plat::SetWindowProc(host, plat::makeWindowProc([&](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
                if (m == plat::WM_ENTERSIZEMOVE)
                    plat::SetTimer(0, 0, 10, [&](plat::HWND, plat::UINT, plat::UINT_PTR id, plat::DWORD) {
                        plat::KillTimer(0, id);
                        QTest::mouseMove(window, grip + QPoint(40, 25));
                        plat::DoEvents();
                        QTest::mouseRelease(window, Qt::LeftButton, {}, grip);
                    });
                return plat::CallWindowProc(previous, h, m, w, l);
            }));
            QTest::mouseMove(window, grip);
            pumpQt(2);
            QTest::mousePress(window, Qt::LeftButton, {}, grip);
            pumpQt(10);
            plat::SetWindowProc(host, previous);
        }
        plat::GetWindowRect(form.hWnd(), &after);
        EXPECT_EQ(after.left - before.left, 40);
        EXPECT_EQ(after.top - before.top, 25);
        EXPECT_EQ(after.right - after.left, before.right - before.left);

        // A menu of the bar as a real popup window, looked at while it is open.
        QImage popup;
        plat::SetTimer(0, 0, 200, [&](plat::HWND, plat::UINT, plat::UINT_PTR id, plat::DWORD) {
            plat::KillTimer(0, id);
            popup = screen.app().primaryScreen()->grabWindow(0).toImage();
            plat::forms::EndMenu();
        });
        bar->MenuClick(1);
        EXPECT_FALSE(bar->MenuIsOpen());
        ASSERT_FALSE(popup.isNull());
        popup.copy(after.left, after.top, 400, 200).save(shots.filePath(QStringLiteral("qt-menu-open.png")));
        EXPECT_TRUE(form.Unload());
    }
    pumpQt();
}
