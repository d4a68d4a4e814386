#pragma once
// What the main window's screen tests read from and do with a screenshot.

#include <algorithm>

#include <QDir>
#include <QImage>
#include <QRect>

#include "testing/QtScreen.h"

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

} // namespace mainwindowshots
