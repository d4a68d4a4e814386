// Runs under Xvfb with the qt display (no window manager): a framed form
// with a menu bar as a real window — without the desktop's frame, shaped by
// its region in a bitmap theme, moved by a drag of its caption — and a menu
// of the bar popped as a real popup window. Screenshots go to FRAME_SHOTS.

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include "platform/display/Display.h"
#include "platform/display/QtDisplay.h"
#include "platform/display/QtSurfaceWindow.h"
#include "platform/forms/Form.h"
#include "platform/forms/FormFile.h"
#include "platform/forms/PopupMenuWindow.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Messages.h"
#include "platform/win/Testing.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"
#include "vellumark/controls/form/USForm.h"
#include "vellumark/controls/menu/USMenu.h"

namespace {

void pump(int times = 10)
{
    for (int i = 0; i < times; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        plat::DoEvents();
    }
}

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
    static int argc = 1;
    static char name[] = "vellumark_controls_form_qt_tests";
    static char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    plat::testing::resetWindowLayer();
    auto display = std::dynamic_pointer_cast<plat::QtDisplay>(plat::installDisplay(plat::DisplayKind::Qt));
    ASSERT_TRUE(display) << "no Qt display (run under xvfb-run)";
    const QDir shots(QStringLiteral(FRAME_SHOTS));
    {
        auto def = plat::forms::FormFile::parse(QByteArray(FormJson), QString());
        ASSERT_TRUE(def);
        plat::forms::Form form(def.value());
        form.Show();
        ASSERT_TRUE(form.isLoaded());
        pump();
        auto* frame = form.control<vellumark::USForm>(QStringLiteral("USForm1"));
        auto* bar = form.control<vellumark::USMenu>(QStringLiteral("USMenu1"));
        ASSERT_TRUE(frame && bar);
        ASSERT_TRUE(frame->FrameBuilt());
        bar->AddMenuObj(QStringLiteral("&Arquivo"), form.control(QStringLiteral("mnuArquivo")));
        bar->AddMenuObj(QStringLiteral("Aj&uda"), form.control(QStringLiteral("mnuAjuda")));
        // The frame docks itself in front; the bar goes under it.
        pump();
        EXPECT_EQ(bar->Top(), frame->Height());

        plat::QtSurfaceWindow* window = display->qtWindow(form.hWnd());
        ASSERT_NE(window, nullptr);
        // No desktop frame, and the bitmap theme's region with its cut corners as the window's mask.
        EXPECT_TRUE(window->flags() & Qt::FramelessWindowHint);
        const QRegion mask = window->mask();
        ASSERT_FALSE(mask.isEmpty());
        EXPECT_FALSE(mask.contains(QPoint(0, 0)));
        EXPECT_FALSE(mask.contains(QPoint(499, 0)));
        EXPECT_TRUE(mask.contains(QPoint(4, 0)));
        EXPECT_TRUE(mask.contains(QPoint(250, 150)));

        QImage shot;
        for (int tries = 0; tries < 100; ++tries) {
            shot = app.primaryScreen()->grabWindow(window->winId()).toImage();
            if (!shot.isNull() && (shot.pixel(100, 1) & 0xFFFFFF) == 0xE4EBF6u)
                break;
            pump(2);
        }
        ASSERT_FALSE(shot.isNull());
        shot.save(shots.filePath(QStringLiteral("qt-framed-menu.png")));
        EXPECT_EQ(shot.pixel(100, 1) & 0xFFFFFF, 0xE4EBF6u); // the bitmap caption's gradient column
        // The menu bar's theme-2 gradient under the caption, white to grey.
        EXPECT_EQ(shot.pixel(450, 28) & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_EQ(shot.pixel(450, 51) & 0xFFFFFF, 0xE5E5E5u);

        // A drag of the caption moves the window (the layer's own loop: there is no window manager).
        plat::RECT before;
        plat::GetWindowRect(form.hWnd(), &before);
        const QPoint grip(200, 12);
        // Once the move loop runs, the pointer moves and lets go.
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
        pump(2);
        QTest::mousePress(window, Qt::LeftButton, {}, grip);
        pump(10);
        plat::SetWindowProc(host, previous);
        plat::RECT after;
        plat::GetWindowRect(form.hWnd(), &after);
        EXPECT_EQ(after.left - before.left, 40);
        EXPECT_EQ(after.top - before.top, 25);
        EXPECT_EQ(after.right - after.left, before.right - before.left);

        // A menu of the bar as a real popup window, looked at while it is open.
        QImage popup;
        plat::SetTimer(0, 0, 200, [&](plat::HWND, plat::UINT, plat::UINT_PTR id, plat::DWORD) {
            plat::KillTimer(0, id);
            popup = app.primaryScreen()->grabWindow(0).toImage();
            plat::forms::EndMenu();
        });
        bar->MenuClick(1);
        EXPECT_FALSE(bar->MenuIsOpen());
        ASSERT_FALSE(popup.isNull());
        popup.copy(after.left, after.top, 400, 200).save(shots.filePath(QStringLiteral("qt-menu-open.png")));
        EXPECT_TRUE(form.Unload());
    }
    pump();
}
