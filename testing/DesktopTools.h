#pragma once
// For the screen tests that act as a desktop user and read what the window
// manager is told (header only): whether a window manager runs (the test
// program was started by testing/run-openbox.sh), the tools that drive and
// read the X server (xdotool, wmctrl, xprop), and the processor time the
// test's own process has used.

#include <cstdio>
#include <optional>

#include <unistd.h>

#include <QProcess>
#include <QRegularExpression>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWindow>

#include "platform/win/Types.h"
#include "testing/Waits.h"

namespace testing_support {

inline bool windowManagerRuns() { return qEnvironmentVariableIsSet("VIDLARK_WINDOW_MANAGER"); }

// Runs a tool to its end (a moment on a quiet machine, but the X server
// and the tool may get little of a busy one: until the test's time is
// nearly spent); its standard output, or nothing when it could not run or
// failed.
inline std::optional<QString> runTool(const QString& program, const QStringList& arguments)
{
    QProcess child;
    child.start(program, arguments);
    if (!child.waitForFinished(patientMs()) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return std::nullopt;
    return QString::fromLocal8Bit(child.readAllStandardOutput());
}

inline bool runXdotool(const QStringList& arguments) { return runTool(QStringLiteral("xdotool"), arguments).has_value(); }

// A click of the X server's mouse at a point of the screen.
inline bool clickAt(plat::POINT p)
{
    return runXdotool({QStringLiteral("mousemove"), QString::number(p.x), QString::number(p.y), QStringLiteral("click"), QStringLiteral("1")});
}

// Keys pressed on the X server's keyboard (xdotool's names: "Return", "alt+s").
inline bool pressKeys(const QStringList& keys)
{
    return runXdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("20")} + keys);
}

inline QString xWindowId(WId window) { return QStringLiteral("0x%1").arg(window, 0, 16); }

// A property of an X window as xprop prints it (empty when it has none).
inline QString xprop(WId window, const char* property)
{
    const std::optional<QString> out = runTool(QStringLiteral("xprop"), {QStringLiteral("-id"), xWindowId(window), QString::fromLatin1(property)});
    return out && !out->contains(QStringLiteral("not found")) ? out->trimmed() : QString();
}

// The X window a property names as xprop prints it ("window id # 0x..."), 0 for none.
inline WId windowIdIn(const QString& printed)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("window id # (0x[0-9a-f]+)")).match(printed);
    return m.hasMatch() ? m.captured(1).toULongLong(nullptr, 16) : 0;
}

// The window an X window is transient for (WM_TRANSIENT_FOR), 0 for none.
inline WId transientFor(WId window) { return windowIdIn(xprop(window, "WM_TRANSIENT_FOR")); }

// The smallest and largest sizes an X window tells the window manager
// (WM_NORMAL_HINTS); invalid sizes where it names none.
struct SizeHints {
    QSize minimum, maximum;
};
inline SizeHints sizeHints(WId window)
{
    const QString hints = xprop(window, "WM_NORMAL_HINTS");
    auto read = [&](const char* which) {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("program specified %1 size: (\\d+) by (\\d+)").arg(QLatin1String(which))).match(hints);
        return m.hasMatch() ? QSize(m.captured(1).toInt(), m.captured(2).toInt()) : QSize();
    };
    return {read("minimum"), read("maximum")};
}

// The window manager's stacking of its windows, bottom first (empty without one).
inline QList<WId> stackingOrder()
{
    const std::optional<QString> out = runTool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    QList<WId> ids;
    if (!out)
        return ids;
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("0x[0-9a-f]+")).globalMatch(*out);
    while (it.hasNext())
        ids << it.next().captured(0).toULongLong(nullptr, 16);
    return ids;
}

// The window the window manager holds active (_NET_ACTIVE_WINDOW); 0 for
// none or without a window manager.
inline WId activeXWindow()
{
    return windowIdIn(runTool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")}).value_or(QString()));
}

// Processor time (user and system) this process has used, in milliseconds.
inline qint64 processorMilliseconds()
{
    FILE* stat = std::fopen("/proc/self/stat", "r");
    if (!stat)
        return -1;
    char line[1024] = {};
    const bool read = std::fgets(line, sizeof line, stat) != nullptr;
    std::fclose(stat);
    if (!read)
        return -1;
    // The fields after the program's name (which may hold blanks): utime and stime are the 12th and 13th.
    const QString rest = QString::fromLatin1(line).section(QLatin1Char(')'), -1);
    const QStringList fields = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (fields.size() < 13)
        return -1;
    const long ticks = sysconf(_SC_CLK_TCK);
    return (fields[11].toLongLong() + fields[12].toLongLong()) * 1000 / (ticks > 0 ? ticks : 100);
}

} // namespace testing_support
