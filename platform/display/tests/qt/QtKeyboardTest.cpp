// Runs under Xvfb with the qt display: what a user types on the X server's
// keyboard (xdotool) reaches the focus window as character messages, also
// the characters whose keys have no virtual-key code (". : = _ / ? &" and
// accented letters); keys with a code still send their key-down first.

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include "platform/display/Display.h"
#include "platform/display/QtDisplay.h"
#include "platform/display/QtSurfaceWindow.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Messages.h"
#include "platform/win/Testing.h"
#include "platform/win/Window.h"
#include "PumpUntil.h"

namespace {

bool run(const QString& program, const QStringList& arguments)
{
    QProcess child;
    child.start(program, arguments);
    return child.waitForFinished(testing_support::patientMs()) && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
}

bool xdotool(const QStringList& arguments)
{
    return run(QStringLiteral("xdotool"), arguments);
}

} // namespace

TEST(QtKeyboard, TypedTextReachesTheFocusAsCharacters)
{
    // A Brazilian keyboard: "ç" has a key of its own, "ã" is a dead "~" and
    // then "a". The server is this test's own.
    ASSERT_TRUE(run(QStringLiteral("setxkbmap"), {QStringLiteral("br")}));
    int argc = 1;
    char name[] = "platform_display_qt_tests";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    plat::testing::resetWindowLayer();
    const auto display = std::dynamic_pointer_cast<plat::QtDisplay>(plat::installDisplay(plat::DisplayKind::Qt));
    ASSERT_TRUE(display) << "no Qt display (run under xvfb-run)";

    QString typed;
    std::vector<plat::WPARAM> keyDowns;
    plat::CreateWindowOptions o;
    o.procedure = [&](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
        if (m == plat::WM_CHAR)
            typed += QChar(static_cast<char16_t>(w));
        else if (m == plat::WM_KEYDOWN)
            keyDowns.push_back(w);
        return plat::DefWindowProc(h, m, w, l);
    };
    o.style = plat::WS_POPUP | plat::WS_VISIBLE;
    o.x = 100;
    o.y = 100;
    o.width = 300;
    o.height = 100;
    const plat::HWND window = plat::CreateWindowEx(o);
    ASSERT_TRUE(window);
    plat::SetFocus(window);
    plat::QtSurfaceWindow* qt = display->qtWindow(window);
    ASSERT_TRUE(qt);
    ASSERT_TRUE(pumpUntil([&] { return qt->isExposed(); }));

    // The keys go where the pointer is and where X puts the focus.
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("250"), QStringLiteral("150")}));
    ASSERT_TRUE(xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(qt->winId())}));
    const QString text = QStringLiteral("https://www.site.test/watch?v=a_b-c&x=1 ção");
    ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), QStringLiteral("--"), text.left(text.size() - 2)}));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("5"), QStringLiteral("dead_tilde"), QStringLiteral("a"), QStringLiteral("o")}));
    EXPECT_TRUE(pumpUntil([&] { return typed.size() >= text.size(); }));
    EXPECT_EQ(typed.toStdString(), text.toStdString());
    // Letters have codes: their key-downs come as before.
    for (const char letter : {'H', 'W', 'X'})
        EXPECT_NE(std::find(keyDowns.begin(), keyDowns.end(), static_cast<plat::WPARAM>(letter)), keyDowns.end()) << letter;

    plat::DestroyWindow(window);
    plat::testing::resetWindowLayer();
}
