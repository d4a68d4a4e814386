// Runs under Xvfb: the program itself on the qt display. It plays the page of
// a loopback site: once the caption bar reads "Glimra" the clip's picture
// shows in the player area below it, and a click on the caption bar's close
// button ends the program, its player with it. What it cannot play leaves
// the failure caption and an exit status that says so. Screenshots go to
// GLIMRA_SHOTS.

#include <gtest/gtest.h>

#include <memory>

#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include "glimra/tests/VideoSite.h"
#include "platform/shell/ChildProcess.h"
#include "testing/DesktopTools.h"
#include "testing/GuiApp.h"
#include "testing/MediaClips.h"
#include "testing/Waits.h"
#include "testing/XDoTool.h"

namespace {

using testing_support::xdotool;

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

// How many colours a part of the screen shows, and how much of it is black.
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

class GlimraOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::guiApplication();
        clip = testing_support::makeClip(home.path(), testing_support::ClipKind::ShortMp4);
        ASSERT_FALSE(clip.isEmpty());
    }

    // Starts the program on the address, as the main program does.
    void start(const QString& address)
    {
        plat::ChildProcessOptions options;
        options.program = QStringLiteral(GLIMRA_PROGRAM);
        options.arguments = {address};
        options.environment = testing_support::programOnScreenEnvironment(home.path())
                              << QStringLiteral("VIDLARK_CONNECT_TO=") + site.connectTo();
        options.timeLimitMs = testing_support::patientMs();
        glimra = std::make_unique<plat::ChildProcess>();
        const auto started = glimra->start(options);
        ASSERT_TRUE(started) << started.error().description.toStdString();
    }
    // Waits for the window whose title (the caption) matches `title`, and
    // takes its place on the screen. On a busy machine the player's start
    // and first frame take many seconds; the program itself gives up at 60.
    void waitForWindow(const QString& title)
    {
        QString window;
        const QDeadlineTimer deadline = testing_support::testDeadline();
        while (window.isEmpty() && !deadline.hasExpired() && glimra->isRunning()) {
            window = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), title}).section(u'\n', 0, 0);
            if (window.isEmpty())
                QThread::msleep(50);
        }
        glimra->deliverOutput();
        QStringList shown;
        if (window.isEmpty())
            for (const QString& w : xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QStringLiteral(".")})
                                        .split(u'\n', Qt::SkipEmptyParts))
                shown << xdotool({QStringLiteral("getwindowname"), w});
        ASSERT_FALSE(window.isEmpty()) << "no window titled " << title.toStdString() << " (shown: " << shown.join(QStringLiteral(" | ")).toStdString()
                                       << "): " << glimra->standardError().toStdString();
        frame = testing_support::windowGeometry(window);
        ASSERT_EQ(frame.size(), QSize(649, 394)); // 9735 x 5910 twips
        // A window of one size tells the window manager so.
        const testing_support::SizeHints hints = testing_support::sizeHints(window.toULongLong());
        EXPECT_EQ(hints.minimum, frame.size());
        EXPECT_EQ(hints.maximum, frame.size());
        // The player area: 45, 420 twips; 9630 x 5430.
        area = QRect(frame.left() + 3, frame.top() + 28, 642, 362);
    }
    // The screen once `done` holds for it (or the test's time is nearly
    // spent); saved as `name`.
    template <typename F>
    QImage shotWhen(F&& done, const QString& name)
    {
        QImage shot;
        const QDeadlineTimer deadline = testing_support::testDeadline();
        while (true) {
            shot = testing_support::guiApplication().primaryScreen()->grabWindow(0).toImage();
            if (done(shot) || deadline.hasExpired())
                break;
            QThread::msleep(20);
        }
        shot.copy(frame).save(QDir(QStringLiteral(GLIMRA_SHOTS)).filePath(name));
        return shot;
    }
    // Clicks the close button at the right end of the caption bar and waits
    // for the program to end.
    void closeWindow()
    {
        xdotool({QStringLiteral("mousemove"), QString::number(frame.right() - 28), QString::number(frame.top() + 10)});
        QThread::msleep(100);
        xdotool({QStringLiteral("click"), QStringLiteral("1")});
        ASSERT_TRUE(glimra->waitForFinished(testing_support::patientMs())) << "the program did not end";
        EXPECT_EQ(glimra->exitKind(), plat::ExitKind::Exited);
        EXPECT_FALSE(QDir(QStringLiteral("/proc/%1").arg(glimra->processId())).exists());
    }

    QTemporaryDir home;
    QString clip;
    glimratest::VideoSite site;
    std::unique_ptr<plat::ChildProcess> glimra;
    QRect frame, area;
};

} // namespace

TEST_F(GlimraOnScreen, ThePictureShowsInTheWindowAndClosingEndsTheProgram)
{
    site.servesStream(clip.toStdString());
    start(glimratest::VideoSite::pageAddress());
    // The caption (and so the window's title) reads "Glimra" once the first frame shows.
    waitForWindow(QStringLiteral("^Glimra$"));
    if (HasFatalFailure())
        return;
    const QRect screen = testing_support::guiApplication().primaryScreen()->geometry();
    EXPECT_NEAR(frame.center().x(), screen.center().x(), 2); // centred
    EXPECT_NEAR(frame.center().y(), screen.center().y(), 2);

    // The middle of the area shows the test picture: many colours; the 4:3
    // picture stands between black bars of the wider area. The caption bar
    // above the area is the frame's, not the picture's: past the short
    // caption, one colour. The screen may still show the waiting caption's
    // longer text for a moment: the title changes before the bar is painted
    // again, and each loop of the one-second clip brings the waiting text back.
    const QRect middle(area.center().x() - 120, area.center().y() - 120, 240, 240);
    const QRect captionBar(frame.left() + 80, frame.top() + 4, 300, 18);
    const QImage shot = shotWhen(
        [&](const QImage& s) {
            const AreaLook l = look(s, middle);
            return l.colours >= 6 && l.blackShare <= 0.5 && look(s, captionBar).colours < 6;
        },
        QStringLiteral("glimra-playing.png"));
    EXPECT_GE(look(shot, middle).colours, 6);
    EXPECT_LT(look(shot, middle).blackShare, 0.5);
    EXPECT_GT(look(shot, QRect(area.left() + 4, area.center().y() - 50, 40, 100)).blackShare, 0.95);
    EXPECT_LT(look(shot, captionBar).colours, 6);

    // The player runs inside the program: no process of its own.
    EXPECT_TRUE(childrenOf(glimra->processId()).isEmpty()) << childrenOf(glimra->processId()).join(u' ').toStdString();
    closeWindow();
    EXPECT_EQ(glimra->exitCode(), 0) << glimra->standardError().toStdString(); // a picture was shown
}

TEST_F(GlimraOnScreen, WhatCannotBePlayedShowsTheFailureAndEndsWithAStatusThatSaysSo)
{
    // A local file; and a clip whose index lies behind its pictures, from a
    // server without ranges: mpv loads it and never shows a frame.
    const QString lateIndex = testing_support::makeClip(home.path(), testing_support::ClipKind::Mp4, QStringLiteral("late-index.mp4"), {8, 640, 480});
    ASSERT_FALSE(lateIndex.isEmpty());
    site.web.on("/late-index.mp4", {.contentType = "video/mp4", .bodyFile = lateIndex.toStdString(), .chunked = true});
    const std::pair<QString, const char*> addresses[] = {
        {QStringLiteral("file://") + clip, "glimra-failed.png"},
        {QString::fromStdString(site.web.url("/late-index.mp4")), "glimra-no-frame.png"},
    };
    for (const auto& [address, shotName] : addresses) {
        SCOPED_TRACE(address.toStdString());
        start(address);
        waitForWindow(QStringLiteral("^YouTube: N.+o foi poss.+vel reproduzir o v.+deo$"));
        if (HasFatalFailure())
            return;
        // Nothing was drawn in the area; the window stays until it is closed.
        const QImage shot = shotWhen([&](const QImage& s) { return look(s, area.adjusted(4, 4, -4, -4)).blackShare > 0.99; },
                                     QString::fromLatin1(shotName));
        EXPECT_GT(look(shot, area.adjusted(4, 4, -4, -4)).blackShare, 0.99);
        EXPECT_TRUE(glimra->isRunning());
        closeWindow();
        EXPECT_EQ(glimra->exitCode(), 1);
    }
}
