// Runs under Xvfb with the qt display: a program that returns from main with
// a top-level window still open ends cleanly. The application object goes
// first (it lives in main); the window layer and its display, which are
// static, go after it.

#include <cstdlib>

#include <QGuiApplication>

#include <gtest/gtest.h>

#include "platform/display/Display.h"
#include "platform/display/QtDisplay.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"

namespace {

// What a program's main does, up to its return.
int programWithAnOpenWindow()
{
    int argc = 1;
    char name[] = "vidlark";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    if (!std::dynamic_pointer_cast<plat::QtDisplay>(plat::installDisplay(plat::DisplayKind::Qt)))
        return 2;
    const auto procedure = [](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) { return plat::DefWindowProc(h, m, w, l); };
    plat::CreateWindowOptions o;
    o.procedure = procedure;
    o.style = plat::WS_OVERLAPPEDWINDOW | plat::WS_VISIBLE;
    o.width = 200;
    o.height = 120;
    o.text = QStringLiteral("Aberta no fim");
    const plat::HWND form = plat::CreateWindowEx(o);
    if (!form)
        return 3;
    plat::CreateWindowOptions c;
    c.procedure = procedure;
    c.style = plat::WS_CHILD | plat::WS_VISIBLE;
    c.parent = form;
    c.width = 50;
    c.height = 20;
    plat::CreateWindowEx(c);
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        plat::DoEvents();
    }
    return 0;
}

} // namespace

TEST(QtDisplayTeardown, ReturningFromMainWithAWindowOpen)
{
    // The program starts afresh, as a program does: a child forked from
    // this process would inherit its application and windows once another
    // test (or an earlier repeat) made them.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(programWithAnOpenWindow()), ::testing::ExitedWithCode(0), "");
}
