#pragma once
// The program itself on the test's X server (header only): started with a
// private home and its arguments, its boxes closed as a user closes them
// (Enter) or answered by a button's key, clicked where a user clicks, its
// list's menu chosen from, closed by its caption's button, and stopped by
// its process id when a test ends early.

#include <cstdio>
#include <memory>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QThread>

#include "platform/shell/ChildProcess.h"
#include "testing/Waits.h"
#include "testing/XDoTool.h"

namespace programtest {

// The main window's size: 14310 x 9900 twips.
constexpr int kMainWidth = 954, kMainHeight = 660;

// What takes a moment on a quiet machine may take minutes on a busy one:
// the waits for it end as soon as it happens, and give up only when the
// test's time is nearly spent (testing/Waits.h).

// A file's bytes ("<none>" when it cannot be read).
inline QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

using testing_support::patientMs;
using testing_support::pollUntil;
using testing_support::testDeadline;

// The list menu's entries as chooseFromListMenu counts them: the place
// among the entries, and the separators above.
struct ListMenuEntry {
    int entry, separatorsBefore;
};
constexpr ListMenuEntry kRemover{2, 1}, kLimparConcluidos{3, 1}, kReiniciarTodos{4, 2}, kReiniciarSelecionado{5, 2}, kAlterarLocal{9, 3},
    kCopiarParaPasta{11, 3}, kMoverParaPasta{12, 3}, kImportar{15, 5}, kExcluirLista{18, 6};

class RunningProgram {
public:
    RunningProgram() = default;
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;
    ~RunningProgram()
    {
        if (process && process->isRunning())
            process->kill();
    }

    // Starts the program; false when it could not be started.
    bool launch(const QString& home, const QStringList& arguments)
    {
        plat::ChildProcessOptions options;
        options.program = QStringLiteral(VIDLARK_PROGRAM);
        options.arguments = arguments;
        // An entry of `environment` takes the place of this process's of that name.
        QStringList inherited = testing_support::programOnScreenEnvironment(home);
        for (const QString& entry : environment)
            inherited.removeIf([&](const QString& old) { return old.section(u'=', 0, 0) == entry.section(u'=', 0, 0); });
        options.environment = inherited << environment;
        // Only against a program left running: the tests' own waits decide.
        options.timeLimitMs = patientMs();
        boxesClosed = 0;
        process = std::make_unique<plat::ChildProcess>();
        return process->start(options).ok();
    }
    // Starts the program; true once its main window shows, every other
    // window it shows meanwhile closed by Enter.
    bool start(const QString& home, const QStringList& arguments = {})
    {
        if (!launch(home, arguments))
            return false;
        const QDeadlineTimer deadline = testDeadline();
        while (!deadline.hasExpired() && process->isRunning()) {
            if (!closeBoxes().isEmpty())
                return true;
            QThread::msleep(100);
        }
        return false;
    }
    // Closes the windows of the program other than the main window (boxes,
    // the splash); the main window's place, or an empty rectangle.
    QRect closeBoxes()
    {
        QRect main;
        for (const QString& window : windows()) {
            const QRect place = testing_support::windowGeometry(window);
            // A window whose place could not be read (gone meanwhile, or
            // the tool too slow on a busy machine) may be the main window:
            // no key goes to it.
            if (place.size() == QSize(kMainWidth, kMainHeight))
                main = place;
            else if (!place.isEmpty())
                pressEnter(window);
        }
        return main;
    }
    // The program's visible windows.
    QStringList windows() const
    {
        return testing_support::xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                         QString::number(process->processId())})
            .split(u'\n', Qt::SkipEmptyParts);
    }
    // Clicks the point of the main window (from its top-left corner); false
    // without a main window.
    bool clickInMain(int x, int y)
    {
        const QRect main = closeBoxes();
        if (main.isEmpty())
            return false;
        testing_support::xdotool({QStringLiteral("mousemove"), QString::number(main.left() + x), QString::number(main.top() + y),
                                  QStringLiteral("click"), QStringLiteral("1")});
        return true;
    }
    // Waits for the program to end by itself, closing the boxes it shows on
    // the way; true when it ended with 0. A program sent an end signal
    // closes within its grace (10 s), after which a close still under way
    // ends the process as the signal would, which its exit shows.
    bool endsWithin(QDeadlineTimer deadline = testDeadline())
    {
        while (!deadline.hasExpired() && !process->waitForFinished(100))
            closeBoxes();
        return !process->isRunning() && process->exitKind() == plat::ExitKind::Exited && process->exitCode() == 0;
    }
    // Right-clicks the grid's row (the window's own layout: rows of 19
    // pixels from 213 down); the place of the list's menu that opens, once
    // the screen shows it there twice in a row, or an empty rectangle when
    // none opened in time; its window in `window` when asked.
    QRect openListMenu(int row, QString* window = nullptr)
    {
        const QRect main = closeBoxes();
        if (main.isEmpty()) {
            fprintf(stderr, "openListMenu: no main window among %s\n", qPrintable(windows().join(u' ')));
            return {};
        }
        // The menu is a window that was not there before the click.
        const QStringList before = windows();
        testing_support::xdotool({QStringLiteral("mousemove"), QString::number(main.left() + 110), QString::number(main.top() + 213 + 19 * row),
                                  QStringLiteral("click"), QStringLiteral("3")});
        const QDeadlineTimer deadline = testDeadline();
        QString seenWindow;
        QRect seen;
        QStringList lastSeen;
        while (!deadline.hasExpired()) {
            lastSeen = windows();
            for (const QString& candidate : lastSeen) {
                if (before.contains(candidate))
                    continue;
                const QRect menu = testing_support::windowGeometry(candidate);
                if (menu.isEmpty())
                    continue;
                if (candidate == seenWindow && menu == seen) {
                    if (window)
                        *window = candidate;
                    return menu;
                }
                seenWindow = candidate;
                seen = menu;
            }
            QThread::msleep(100);
        }
        fprintf(stderr, "openListMenu: no menu on row %d; windows before %s, last seen %s\n", row, qPrintable(before.join(u' ')),
                qPrintable(lastSeen.join(u' ')));
        return {};
    }
    // Opens the list's menu on the row and clicks the entry (chooseInListMenu).
    // The menu's window, or empty when none opened.
    QString chooseFromListMenu(int row, ListMenuEntry chosen)
    {
        QString window;
        const QRect menu = openListMenu(row, &window);
        if (menu.isEmpty())
            return QString();
        chooseInListMenu(menu, chosen);
        return window;
    }
    // Clicks the entry of the list's menu open at that place: its place
    // among the 24 entries and 8 separators (7 pixels each), read from the
    // menu window's height.
    static void chooseInListMenu(const QRect& menu, ListMenuEntry chosen)
    {
        const int itemHeight = (menu.height() - 6 - 8 * 7) / 24;
        const int y = menu.top() + 3 + chosen.entry * itemHeight + chosen.separatorsBefore * 7 + itemHeight / 2;
        testing_support::xdotool({QStringLiteral("mousemove"), QString::number(menu.left() + 40), QString::number(y),
                                  QStringLiteral("click"), QStringLiteral("1")});
    }
    // Clicks the close button of the main window's caption bar; true once
    // the program ended by itself with 0 (the close saves the list, which
    // may be a long one).
    bool close() { return clickInMain(kMainWidth - 28, 10) && endsWithin(); }
    // Waits for a window of the program besides the main one and those
    // passed over (a box, a dialog); empty when none came in time.
    QString nextBox(const QDeadlineTimer& deadline, const QStringList& passedOver = {}) const
    {
        QString box;
        while (box.isEmpty() && !deadline.hasExpired()) {
            for (const QString& window : windows())
                if (!passedOver.contains(window) && !isMain(window))
                    box = window;
            if (box.isEmpty())
                QThread::msleep(50);
        }
        return box;
    }
    // Waits for a window of the program besides the main one (a box),
    // closes it (Enter) and waits until it has gone; false when none came,
    // or it stayed, until the time was over.
    bool answerNextBox(QDeadlineTimer deadline = testDeadline())
    {
        const QString box = nextBox(deadline);
        if (box.isEmpty())
            return false;
        pressEnter(box);
        while (windows().contains(box) && !deadline.hasExpired())
            QThread::msleep(50);
        return !windows().contains(box);
    }
    // Closes the boxes the program shows until none has come for two seconds.
    void closeBoxesUntilQuiet()
    {
        const QDeadlineTimer deadline = testDeadline();
        int quiet = 0;
        while (!deadline.hasExpired() && quiet < 20) {
            const int before = boxesClosed;
            closeBoxes();
            quiet = boxesClosed == before ? quiet + 1 : 0;
            QThread::msleep(100);
        }
    }
    // Presses the key in the program's window that has the keyboard now.
    static void key(const QString& name) { testing_support::xdotool({QStringLiteral("key"), name}); }

    // Whether the window is the main window, by its size.
    static bool isMain(const QString& window) { return testing_support::windowGeometry(window).size() == QSize(kMainWidth, kMainHeight); }
    // Closes a box as a user does.
    void pressEnter(const QString& window)
    {
        ++boxesClosed;
        testing_support::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window, QStringLiteral("key"), QStringLiteral("Return")});
    }

    // More of the program's environment ("NAME=value").
    QStringList environment;
    std::unique_ptr<plat::ChildProcess> process;
    int boxesClosed = 0;
};

} // namespace programtest
