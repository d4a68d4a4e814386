#pragma once
// For the tests that drive a program on a private X server (Xvfb): the
// environment that starts it there, xdotool's answer as text, and where a
// window stands on the screen and its title.

#include <QMap>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>

#include "platform/shell/ChildProcess.h"
#include "testing/Waits.h"

namespace testing_support {

// This process's environment for a program of ours on the test's X server
// (the qt display), with `home` as its VIDLARK_HOME. Its message boxes
// stay until answered: the test's steps through xdotool may take longer on
// a busy machine than a box's own seconds (a run's report closes after
// fifteen).
inline QStringList programOnScreenEnvironment(const QString& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VIDLARK_DISPLAY"), QStringLiteral("qt"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("VIDLARK_HOME"), home);
    environment.insert(QStringLiteral("VIDLARK_HOLD_BOX_WAITS"), QStringLiteral("on"));
    return environment.toStringList();
}

// What xdotool printed, trimmed; empty when it failed or was still running
// when the test's time was nearly spent (a moment on a quiet machine, but
// the X server and the tool may get little of a busy one).
inline QString xdotool(const QStringList& arguments)
{
    plat::ChildProcessOptions options;
    options.program = QStringLiteral("xdotool");
    options.arguments = arguments;
    options.timeLimitMs = patientMs();
    const auto run = plat::runChildProcess(options);
    return run ? QString::fromUtf8(run.value().standardOutput).trimmed() : QString();
}

// The window's place and size on the screen (empty when it is gone).
inline QRect windowGeometry(const QString& window)
{
    QMap<QString, int> g;
    for (const QString& line : xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window}).split(u'\n'))
        g[line.section(u'=', 0, 0)] = line.section(u'=', 1).toInt();
    return QRect(g.value(QStringLiteral("X")), g.value(QStringLiteral("Y")), g.value(QStringLiteral("WIDTH")), g.value(QStringLiteral("HEIGHT")));
}

// The window's title (empty when it is gone).
inline QString windowName(const QString& window)
{
    return xdotool({QStringLiteral("getwindowname"), window});
}

} // namespace testing_support
