#pragma once
// For the qt-display tests of the formatted boxes: rests the pointer on a
// point of a form's window until the box's balloon tip shows, then grabs
// the screen once the desktop has painted the balloon's face in the box's
// ToolTipBackColor (0xD7FCFE). A null image when the tip never showed.

#include <cstdint>
#include <limits>

#include <QDeadlineTimer>
#include <QTest>

#include "platform/forms/ToolTipWindow.h"
#include "platform/win/Window.h"
#include "testing/QtScreen.h"
#include "vellumark/dialogs/CTooltip.h"

namespace balloonwait {

// The middle of the balloon's face on the screen.
inline QPoint balloonFace(const vellumark::CTooltip& tip)
{
    plat::RECT tipRect{};
    plat::GetWindowRect(tip.tipWindow(), &tipRect);
    return QPoint((tipRect.left + tipRect.right) / 2, tipRect.bottom - 8);
}

inline QImage screenWithBalloon(plat::QtSurfaceWindow* window, QPoint inside, const vellumark::CTooltip& tip)
{
    // The balloon stays as long as a tip may (its own five seconds may
    // pass on a busy machine before the desktop has painted it).
    plat::SendMessage(tip.tipWindow(), plat::TTM_SETDELAYTIME, plat::TTDT_AUTOPOP, std::numeric_limits<int16_t>::max());
    const QDeadlineTimer deadline = testing_support::testDeadline();
    bool shown = false;
    while (!deadline.hasExpired() && !shown) {
        QTest::mouseMove(window, inside);
        testing_support::pumpQt(1);
        shown = plat::IsWindowVisible(tip.tipWindow());
    }
    if (!shown)
        return QImage();
    const QPoint face = balloonFace(tip);
    QImage screen;
    for (const QDeadlineTimer painted = testing_support::testDeadline(); !painted.hasExpired();) {
        QTest::mouseMove(window, inside);
        testing_support::pumpQt(1);
        screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        if ((screen.pixel(face) & 0xFFFFFF) == 0xFEFCD7u)
            break;
    }
    return screen;
}

} // namespace balloonwait
