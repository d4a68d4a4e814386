#pragma once
// What the main window's screen tests read from and do with a screenshot.

#include <algorithm>

#include <QDir>
#include <QImage>
#include <QRect>

#include "platform/win/Window.h"
#include "testing/QtScreen.h"
#include "testing/ScopedEnv.h"
#include "testing/TempHome.h"
#include "vellumark/controls/ribbon/USRibbon.h"
#include "vidlark/core/TratarErro.h"
#include "vidlark/mainwindow/FrmPrincipal.h"

namespace mainwindowshots {

// Pixels darker than the panel around them in the box (clipped to the
// picture): text drawn there.
inline int darkPixels(const QImage& shot, const QRect& box)
{
    int n = 0;
    for (int y = std::max(0, box.top()); y <= std::min(box.bottom(), shot.height() - 1); ++y)
        for (int x = std::max(0, box.left()); x <= std::min(box.right(), shot.width() - 1); ++x)
            if (qGray(shot.pixel(x, y)) < 110)
                ++n;
    return n;
}

// Into MAINWINDOW_SHOTS (and the folder VIDLARK_KEEP_SCREENSHOTS names).
inline void save(const QImage& shot, const char* name)
{
    QDir().mkpath(QStringLiteral(MAINWINDOW_SHOTS));
    shot.save(QDir(QStringLiteral(MAINWINDOW_SHOTS)).filePath(QString::fromLatin1(name)));
    testing_support::keepScreenshot(shot, QString::fromLatin1(name));
}

// What each screen test of the main window starts with: the Qt display, a
// private home, the form files read where they are written, and the errors
// the program would report kept in `errors` (the handler restored at the end).
struct ScreenSetUp {
    explicit ScreenSetUp(testing_support::QtScreen::ApplicationMaker makeApplication = nullptr)
        : screen("vidlark_mainwindow_qt_tests", makeApplication)
    {
        vidlark::setErrorHandler([this](const QString& m, const QString& p, int32_t n, const QString& d, int32_t) {
            errors << m + p + QString::number(n) + d;
        });
    }
    ~ScreenSetUp() { vidlark::setErrorHandler({}); }
    ScreenSetUp(const ScreenSetUp&) = delete;
    ScreenSetUp& operator=(const ScreenSetUp&) = delete;

    testing_support::QtScreen screen;
    testing_support::TempHome home;
    testing_support::ScopedEnv forms{"VIDLARK_FORMS_FOLDER", QStringLiteral(MAINWINDOW_FORMS)};
    QStringList errors;
};

// Opens the main window as the program does (with a reply of the maker's
// service: no notice about it) and waits until the X server shows it.
inline plat::QtSurfaceWindow* openShown(vidlark::FrmPrincipal& form, testing_support::QtScreen& screen)
{
    form.Abrir(QString());
    plat::QtSurfaceWindow* window = form.isLoaded() ? screen.window(form.hWnd()) : nullptr;
    return window && testing_support::settleQt([&] { return window->isExposed(); }) ? window : nullptr;
}

// The Qt window of a form once the X server shows it (null when it does not).
inline plat::QtSurfaceWindow* exposed(testing_support::QtScreen& screen, const plat::forms::Form& form)
{
    plat::QtSurfaceWindow* window = nullptr;
    testing_support::settleQt([&] {
        window = form.isLoaded() ? screen.window(form.hWnd()) : nullptr;
        return window && window->isExposed();
    });
    return window && window->isExposed() ? window : nullptr;
}

// The middle of the picture of the ribbon's button `index` (in the order
// of the ribbon: 0 "Adicionar", 1 "Adicionar Vários" ... 11 "Sobre") on the screen.
inline plat::POINT ribbonButton(const vidlark::FrmPrincipal& form, int index)
{
    const plat::forms::Control* picture = form.control(QStringLiteral("img"), index);
    if (!picture)
        return {};
    plat::POINT p{(picture->Left() + picture->Width() / 2) / 15, (picture->Top() + picture->Height() / 2) / 15};
    plat::ClientToScreen(static_cast<plat::HWND>(form.USRibbonEx()->hWnd()), &p);
    return p;
}

// A point of a window on the screen, from its top-left corner.
inline plat::POINT pointIn(plat::HWND window, int x, int y)
{
    plat::POINT p{x, y};
    plat::ClientToScreen(window, &p);
    return p;
}

} // namespace mainwindowshots
