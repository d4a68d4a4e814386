// Runs under Xvfb with the qt display: a themed message box as a real
// window, answered by a real key press, and a balloon pointed at one of its
// buttons while it waits. Screenshots go to DIALOG_SHOTS.

#include <gtest/gtest.h>

#include <QDeadlineTimer>

#include <QDir>
#include <QTest>

#include "platform/forms/Control.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"
#include "testing/QtScreen.h"
#include "vellumark/dialogs/MsgBoxLife.h"
#include "vellumark/dialogs/VL_TOOLTIP.h"
#include "vellumark/dialogs/frmMsg.h"
#include "vellumark/util/VL.h"

TEST(MsgBoxQt, ABoxAndABalloonOnTheScreen)
{
    testing_support::QtScreen screen("vellumark_dialogs_qt_tests");
    ASSERT_TRUE(screen.display()) << "no Qt display (run under xvfb-run)";
    QGuiApplication& app = screen.app();
    const QDir shots(QStringLiteral(DIALOG_SHOTS));

    // The box is made by the library's factory; watched from a timer while it waits.
    using namespace vellumark::dialogs;
    MsgBoxWindowFactory library = setMsgBoxWindowFactory({});
    frmMsg* box = nullptr;
    setMsgBoxWindowFactory([&](bool markup) {
        MsgBoxWindowInstance made = library(markup);
        box = dynamic_cast<frmMsg*>(made.window.get());
        return made;
    });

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
        for (const QDeadlineTimer painted(testing_support::kPatientWaitMs); !painted.hasExpired();) {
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
    setMsgBoxWindowFactory(library);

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
