// Runs under Xvfb with the qt display: a themed message box as a real
// window, answered by a real key press, and a balloon pointed at one of its
// buttons while it waits; the repeats of a key that closed a box do not
// reach the window beneath. Screenshots go to DIALOG_SHOTS.

#include <gtest/gtest.h>

#include <QDeadlineTimer>

#include <QDir>
#include <QKeyEvent>
#include <QTest>

#include "platform/forms/Control.h"
#include "platform/win/Input.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"
#include "testing/QtScreen.h"
#include "vellumark/controls/button/USButton.h"
#include "vellumark/dialogs/MsgBoxLife.h"
#include "vellumark/dialogs/VL_TOOLTIP.h"
#include "vellumark/dialogs/frmMsg.h"
#include "vellumark/util/VL.h"

namespace {

// The boxes are the library's own, made by its factory; `box` is the newest
// one. The factory is the library's alone again at the end.
class WatchedBoxes {
public:
    WatchedBoxes() : m_library(vellumark::dialogs::setMsgBoxWindowFactory({}))
    {
        vellumark::dialogs::setMsgBoxWindowFactory([this](bool markup) {
            vellumark::dialogs::MsgBoxWindowInstance made = m_library(markup);
            box = dynamic_cast<vellumark::dialogs::frmMsg*>(made.window.get());
            return made;
        });
    }
    ~WatchedBoxes() { vellumark::dialogs::setMsgBoxWindowFactory(m_library); }
    WatchedBoxes(const WatchedBoxes&) = delete;
    WatchedBoxes& operator=(const WatchedBoxes&) = delete;

    vellumark::dialogs::frmMsg* box = nullptr;

private:
    vellumark::dialogs::MsgBoxWindowFactory m_library;
};

} // namespace

TEST(MsgBoxQt, ABoxAndABalloonOnTheScreen)
{
    testing_support::QtScreen screen("vellumark_dialogs_qt_tests");
    ASSERT_TRUE(screen.display()) << "no Qt display (run under xvfb-run)";
    QGuiApplication& app = screen.app();
    const QDir shots(QStringLiteral(DIALOG_SHOTS));

    // The box is made by the library's factory; watched from a timer while it waits.
    using namespace vellumark::dialogs;
    WatchedBoxes boxes;
    frmMsg*& box = boxes.box;

    QImage boxShot, balloonShot;
    plat::RECT where{};
    bool balloonShown = false;
    uint32_t balloonFace = 0;
    vellumark::VL_TOOLTIP tip;
    int ticks = 0;
    plat::SetTimer(0, 0, 100, [&](plat::HWND, plat::UINT, plat::UINT_PTR id, plat::DWORD) {
        if (!box || ++ticks < 3)
            return;
        plat::KillTimer(0, id);
        plat::QtSurfaceWindow* window = screen.window(box->hWnd());
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->flags() & Qt::FramelessWindowHint);
        plat::GetWindowRect(box->hWnd(), &where);
        // Grabbed once the box's paints ran and the desktop shows its face.
        testing_support::grabWindowWhen(window, [](const QImage& s) { return (s.pixel(s.width() - 9, s.height() / 2) & 0xFFFFFF) == 0xF9F9F9u; });
        boxShot = app.primaryScreen()->grabWindow(0).toImage();

        tip.ShowToolTip(QStringLiteral("Atenção"), QStringLiteral("Escolha uma das respostas."), *box->button(1), vellumark::TTIconWarning);
        balloonShown = plat::IsWindowVisible(tip.tipWindow());
        // Grabbed once the desktop has painted the balloon's face (its background colour).
        plat::RECT tipRect{};
        plat::GetWindowRect(tip.tipWindow(), &tipRect);
        for (const QDeadlineTimer painted = testing_support::testDeadline(); !painted.hasExpired();) {
            testing_support::pumpQt(1);
            balloonShot = app.primaryScreen()->grabWindow(0).toImage();
            if ((balloonShot.pixel((tipRect.left + tipRect.right) / 2, tipRect.bottom - 8) & 0xFFFFFF) == 0xFFFFE1u)
                break;
        }
        balloonFace = balloonShot.pixel((tipRect.left + tipRect.right) / 2, tipRect.bottom - 8) & 0xFFFFFF;
        tip.DestroyToolTip();
        QTest::keyClick(window, Qt::Key_N);
    });
    vellumark::USMsgBoxOptions o;
    o.Buttons = 292;
    o.Title = QStringLiteral("Vidlark");
    const int32_t code = vellumark::VL().USMsgBoxEx(QStringLiteral("<b>Apagar</b> o vídeo da lista?"), o);
    EXPECT_EQ(code, 7);

    ASSERT_FALSE(boxShot.isNull());
    ASSERT_FALSE(balloonShot.isNull());
    const QRect rect(where.left, where.top, where.right - where.left, where.bottom - where.top);
    // Centred on the screen.
    EXPECT_NEAR(rect.center().x(), app.primaryScreen()->geometry().center().x(), 2);
    EXPECT_NEAR(rect.center().y(), app.primaryScreen()->geometry().center().y(), 2);
    boxShot.copy(rect).save(shots.filePath(QStringLiteral("qt-msgbox.png")));
    // The window's background colour shows beside the prompt.
    EXPECT_EQ(boxShot.pixel(rect.right() - 8, rect.top() + rect.height() / 2) & 0xFFFFFF, 0xF9F9F9u);
    EXPECT_TRUE(balloonShown);
    EXPECT_EQ(balloonFace, 0xFFFFE1u); // the default background &HE1FFFF
    balloonShot.copy(rect.adjusted(-40, -120, 200, 40)).save(shots.filePath(QStringLiteral("qt-msgbox-balloon.png")));
    EXPECT_NE(balloonShot.copy(rect.adjusted(-40, -120, 200, 40)), boxShot.copy(rect.adjusted(-40, -120, 200, 40)));
}

// Return held on a box's Ok: the press closes it, the repeats (also those
// Qt takes for a release and a new press) and the release then reach the
// window beneath, whose focused button takes none of them. A press Qt calls
// new is one even when the layer never heard the key's last release: it
// answers the next box.
TEST(MsgBoxQt, TheRepeatsOfAKeyThatClosedABoxDoNotClickTheButtonBeneath)
{
    using namespace testing_support;
    QtScreen screen("vellumark_dialogs_qt_tests");
    ASSERT_TRUE(screen.display()) << "no Qt display (run under xvfb-run)";
    using namespace vellumark::dialogs;
    WatchedBoxes boxes;
    frmMsg*& box = boxes.box;

    plat::forms::Form form(formInPixels("FrmAbaixo", 320, 120));
    ASSERT_TRUE(form.Load());
    auto* gravar = placeOn<vellumark::USButton>(form, "cmdGravar", 10, 10, 75, 23);
    ASSERT_TRUE(gravar);
    int clicks = 0;
    gravar->Click.connect([&] { ++clicks; });
    form.Show();
    gravar->SetFocus();
    plat::QtSurfaceWindow* beneath = screen.window(form.hWnd());
    ASSERT_NE(beneath, nullptr);
    ASSERT_TRUE(settleQt([&] { return beneath->isExposed(); }));

    // Return as Qt reports it, with the X server's time stamp.
    quint64 time = 1000;
    auto returnKey = [](QWindow* window, QEvent::Type type, bool repeat, quint64 at) {
        QKeyEvent key(type, Qt::Key_Return, Qt::NoModifier, type == QEvent::KeyPress ? QStringLiteral("\r") : QString(), repeat);
        key.setTimestamp(at);
        QCoreApplication::sendEvent(window, &key);
    };
    // The box gets a press of Return once its window is up; one that stays
    // open after it fails the test and is closed.
    auto answerWithReturn = [&] {
        box = nullptr;
        plat::SetTimer(0, 0, 50, [&](plat::HWND, plat::UINT, plat::UINT_PTR id, plat::DWORD) {
            plat::QtSurfaceWindow* window = box ? screen.window(box->hWnd()) : nullptr;
            if (!window)
                return;
            plat::KillTimer(0, id);
            returnKey(window, QEvent::KeyPress, false, time += 500);
            plat::PostTask([open = box->hWnd(), &box] {
                if (plat::IsWindow(open) && box) {
                    ADD_FAILURE() << "Return left the box open";
                    box->unload();
                }
            });
        });
    };

    answerWithReturn();
    EXPECT_EQ(vellumark::VL().USMsgBox(QStringLiteral("Gravação concluída."), {}), 1);
    pumpQt();
    ASSERT_EQ(plat::GetFocus(), gravar->hWnd());
    // Repeats come as a release and a press of one time stamp, which Qt
    // calls repeats only when it saw both at once.
    for (const bool told : {true, false, true}) {
        time += 40;
        returnKey(beneath, QEvent::KeyRelease, told, time);
        returnKey(beneath, QEvent::KeyPress, told, time);
    }
    returnKey(beneath, QEvent::KeyRelease, false, time += 40);
    pumpQt();
    EXPECT_EQ(clicks, 0);

    // The window's own press clicks; its release goes to another program.
    returnKey(beneath, QEvent::KeyPress, false, time += 500);
    pumpQt();
    EXPECT_EQ(clicks, 1);
    answerWithReturn();
    EXPECT_EQ(vellumark::VL().USMsgBox(QStringLiteral("De novo?"), {}), 1);
    pumpQt();
    EXPECT_EQ(clicks, 1);

    EXPECT_TRUE(form.Unload());
    pumpQt();
}
