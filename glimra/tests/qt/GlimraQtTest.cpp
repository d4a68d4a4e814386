// Runs under Xvfb: the program itself on the qt display plays the page of a
// loopback site; once the caption bar reads "Glimra" the clip's picture
// shows in the player area below it, and a click on the caption bar's close
// button ends the program, its player with it. Screenshots go to GLIMRA_SHOTS.

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcessEnvironment>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include "../VideoSite.h"
#include "platform/shell/ChildProcess.h"
#include "testing/MediaClips.h"

namespace {

QString xdotool(const QStringList& arguments)
{
    plat::ChildProcessOptions options;
    options.program = QStringLiteral("xdotool");
    options.arguments = arguments;
    options.timeLimitMs = 5000;
    const auto run = plat::runChildProcess(options);
    return run ? QString::fromUtf8(run.value().standardOutput).trimmed() : QString();
}

// The processes whose parent is `pid`.
QStringList childrenOf(qint64 pid)
{
    QStringList children;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!entry.toLongLong() || !stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks and parentheses.
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toLongLong() == pid)
            children << entry;
    }
    return children;
}

// How many colours the middle of the area shows, and how much of it is black.
struct AreaLook {
    int colours = 0;
    double blackShare = 1.0;
};
AreaLook look(const QImage& shot, const QRect& area)
{
    QSet<QRgb> colours;
    int black = 0, all = 0;
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x <= area.right(); x += 2) {
            const QRgb p = shot.pixel(x, y) & 0xFFFFFF;
            colours.insert(p);
            black += qRed(p) + qGreen(p) + qBlue(p) < 48 ? 1 : 0;
            ++all;
        }
    return {static_cast<int>(colours.size()), all ? double(black) / all : 1.0};
}

} // namespace

TEST(GlimraQt, ThePictureShowsInTheWindowAndClosingEndsTheProgram)
{
    int argc = 1;
    char name[] = "glimra_qt_tests";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    QTemporaryDir home;
    const QString clip = testing_support::makeClip(home.path(), testing_support::ClipKind::ShortMp4);
    ASSERT_FALSE(clip.isEmpty());
    glimratest::VideoSite site;
    site.servesStream(clip.toStdString());

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VIDLARK_DISPLAY"), QStringLiteral("qt"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("VIDLARK_HOME"), home.path());
    environment.insert(QStringLiteral("VIDLARK_CONNECT_TO"), site.connectTo());
    plat::ChildProcessOptions options;
    options.program = QStringLiteral(GLIMRA_PROGRAM);
    options.arguments = {glimratest::VideoSite::pageAddress()};
    options.environment = environment.toStringList();
    options.timeLimitMs = 60000;
    plat::ChildProcess glimra;
    const auto started = glimra.start(options);
    ASSERT_TRUE(started) << started.error().description.toStdString();

    // The caption (and so the window's title) reads "Glimra" once the first frame shows.
    QString window;
    const QDeadlineTimer shown(15000);
    while (window.isEmpty() && !shown.hasExpired() && glimra.isRunning()) {
        window = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QStringLiteral("^Glimra$")})
                     .section(u'\n', 0, 0);
        if (window.isEmpty())
            QThread::msleep(50);
    }
    glimra.deliverOutput();
    ASSERT_FALSE(window.isEmpty()) << "no window showed a picture: " << glimra.standardError().toStdString();
    QMap<QString, int> geometry;
    for (const QString& line : xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window}).split(u'\n'))
        geometry[line.section(u'=', 0, 0)] = line.section(u'=', 1).toInt();
    const QRect frame(geometry.value(QStringLiteral("X")), geometry.value(QStringLiteral("Y")), geometry.value(QStringLiteral("WIDTH")),
                      geometry.value(QStringLiteral("HEIGHT")));
    ASSERT_EQ(frame.size(), QSize(649, 394)); // 9735 x 5910 twips
    // Centred on the screen.
    const QRect screen = app.primaryScreen()->geometry();
    EXPECT_NEAR(frame.center().x(), screen.center().x(), 2);
    EXPECT_NEAR(frame.center().y(), screen.center().y(), 2);

    // The player area (45, 420 twips; 9630 x 5430) shows the test picture:
    // many colours, the 4:3 picture between black bars of the wider area.
    const QRect area(frame.left() + 3, frame.top() + 28, 642, 362);
    const QRect middle(area.center().x() - 120, area.center().y() - 120, 240, 240);
    QImage shot;
    AreaLook seen;
    const QDeadlineTimer painted(5000);
    while (true) {
        shot = app.primaryScreen()->grabWindow(0).toImage();
        seen = look(shot, middle);
        if ((seen.colours >= 6 && seen.blackShare <= 0.5) || painted.hasExpired())
            break;
        QThread::msleep(20);
    }
    shot.copy(frame).save(QDir(QStringLiteral(GLIMRA_SHOTS)).filePath(QStringLiteral("glimra-playing.png")));
    EXPECT_GE(seen.colours, 6);
    EXPECT_LT(seen.blackShare, 0.5);
    EXPECT_GT(look(shot, QRect(area.left() + 4, area.center().y() - 50, 40, 100)).blackShare, 0.95); // the bar left of the picture
    // The caption bar above the area is the frame's, not the picture's.
    EXPECT_LT(look(shot, QRect(frame.left() + 80, frame.top() + 4, 300, 18)).colours, 6);

    // The player runs inside the program: no process of its own.
    EXPECT_TRUE(childrenOf(glimra.processId()).isEmpty()) << childrenOf(glimra.processId()).join(u' ').toStdString();

    // The close button at the right end of the caption bar.
    const QString x = QString::number(frame.right() - 28), y = QString::number(frame.top() + 10);
    xdotool({QStringLiteral("mousemove"), x, y});
    QThread::msleep(100);
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(glimra.waitForFinished(10000)) << "the program did not end";
    EXPECT_EQ(glimra.exitKind(), plat::ExitKind::Exited);
    EXPECT_EQ(glimra.exitCode(), 0) << glimra.standardError().toStdString(); // a picture was shown
    EXPECT_FALSE(QDir(QStringLiteral("/proc/%1").arg(glimra.processId())).exists());
}
