#pragma once
// What the main window's screen tests read from and do with a screenshot.

#include <algorithm>

#include <QDir>
#include <QImage>
#include <QRect>

#include "testing/QtScreen.h"
#include "testing/ScopedEnv.h"
#include "testing/TempHome.h"
#include "vidlark/core/TratarErro.h"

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
    ScreenSetUp()
    {
        vidlark::setErrorHandler([this](const QString& m, const QString& p, int32_t n, const QString& d, int32_t) {
            errors << m + p + QString::number(n) + d;
        });
    }
    ~ScreenSetUp() { vidlark::setErrorHandler({}); }
    ScreenSetUp(const ScreenSetUp&) = delete;
    ScreenSetUp& operator=(const ScreenSetUp&) = delete;

    testing_support::QtScreen screen{"vidlark_mainwindow_qt_tests"};
    testing_support::TempHome home;
    testing_support::ScopedEnv forms{"VIDLARK_FORMS_FOLDER", QStringLiteral(MAINWINDOW_FORMS)};
    QStringList errors;
};

} // namespace mainwindowshots
