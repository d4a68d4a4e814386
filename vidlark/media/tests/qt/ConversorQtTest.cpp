// Runs under Xvfb with the qt display: both converter windows as real
// windows with a list of three clips, photographed while a batch converts
// the second one. The message boxes are answered by a real key press.
// Screenshots go to MEDIA_SHOTS (and VIDLARK_KEEP_SCREENSHOTS when set).

#include <gtest/gtest.h>

#include <QDir>
#include <QTest>

#include "platform/shell/DesktopOpen.h"
#include "platform/win/DropFiles.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"
#include "testing/DesktopTools.h"
#include "testing/MediaClips.h"
#include "testing/QtScreen.h"
#include "testing/TempHome.h"
#include "vellumark/controls/button/USButton.h"
#include "vellumark/controls/checkbox/USCheckBox.h"
#include "vellumark/controls/combobox/USComboBox.h"
#include "vellumark/controls/flexgrid/USFlexGrid.h"
#include "vellumark/dialogs/MsgBoxLife.h"
#include "vellumark/dialogs/frmMsg.h"
#include "vidlark/core/NumberedSettings.h"
#include "vidlark/engines/FFMPEG.h"
#include "vidlark/media/FrmConversorAudio.h"
#include "vidlark/media/FrmConversorAudioVideo.h"

using namespace testing_support;

namespace {

// Runs a batch of the window over its list and photographs it once the
// converter reports its position in the second file.
QImage shotOfRunningBatch(QtScreen& screen, vidlark::FrmConversor& window, const QString& preset, const QStringList& clips,
                          QImage* idle = nullptr)
{
    window.Show();
    EXPECT_TRUE(window.isLoaded());
    vellumark::USComboBox* presets = window.txtFormato();
    presets->setListIndex(presets->FindFirst(preset));
    // Dropped on the list as the desktop drops files.
    plat::RECT r;
    EXPECT_TRUE(plat::GetWindowRect(window.GridArquivos()->hWnd(), &r));
    EXPECT_TRUE(plat::DeliverFileDrop({r.left + 40, r.top + 60}, clips));
    pumpQt();
    EXPECT_EQ(window.GridArquivos()->ListCount(), 3);
    window.GridArquivos()->setRowChecked(2, true);
    pumpQt();
    if (idle) {
        // Once the server shows the first row (its size column is not blank).
        const plat::HWND grid = window.GridArquivos()->hWnd();
        plat::RECT g;
        plat::GetWindowRect(grid, &g);
        plat::RECT f;
        plat::GetWindowRect(window.hWnd(), &f);
        const QPoint cell(g.right - f.left - 240, g.top - f.top + 28);
        *idle = grabWindowWhen(screen.window(window.hWnd()), [&](const QImage& s) {
            for (int x = 0; x < 60; ++x)
                if ((s.pixel(cell.x() + x, cell.y()) & 0xFFFFFF) != 0xFFFFFFu)
                    return true;
            return false;
        });
    }

    QImage shot;
    window.FFMPEGEx()->ProgressoConversao.connect([&](int16_t, const QString& text) {
        if (!shot.isNull() || window.Lote().ArquivoAtual() != 1 || !(text.contains(QStringLiteral("Restam")) || text.contains(QStringLiteral("Calculando"))))
            return;
        plat::QtSurfaceWindow* qt = screen.window(window.hWnd());
        // Once the server shows the cancel face of the button (its red picture).
        shot = grabWindowWhen(qt, [](const QImage&) { return true; });
        for (int i = 0; i < 5; ++i)
            shot = grabWindowWhen(qt, [](const QImage&) { return true; });
    });
    window.USBtn(0)->Click.raise();
    return shot;
}

} // namespace

TEST(ConversorQt, BothWindowsWithAListAndABatchRunning)
{
    QtScreen screen("vidlark_media_qt_tests");
    ASSERT_TRUE(screen.display()) << "no Qt display (run under xvfb-run)";
    TempHome home;
    const QDir shots(QStringLiteral(MEDIA_SHOTS));
    const QString destination = home.filePath(QStringLiteral("Convertidos/"));
    QDir().mkpath(destination);
    vidlark::SalvarPropriedade(6, destination);
    QStringList clips;
    for (const char* name : {"Férias na praia.mp4", "Aniversário.mp4", "Formatura.mp4"})
        clips << makeClip(home.path(), ClipKind::Mp4, QString::fromUtf8(name), {.seconds = 2, .width = 160, .height = 120});
    ASSERT_FALSE(clips.contains(QString()));
    // The folder the batch opens at its end is not shown to anyone here.
    plat::DesktopLauncher launcher = plat::setDesktopLauncher([](const plat::ChildProcessOptions&) { return plat::Result<qint64>(qint64(0)); });

    // Every box the batch shows is answered by the access key of its first button.
    using namespace vellumark::dialogs;
    MsgBoxWindowFactory library = setMsgBoxWindowFactory({});
    frmMsg* box = nullptr;
    int boxes = 0;
    setMsgBoxWindowFactory([&](bool markup) {
        MsgBoxWindowInstance made = library(markup);
        box = dynamic_cast<frmMsg*>(made.window.get());
        ++boxes;
        return made;
    });
    int ticks = 0;
    plat::SetTimer(0, 0, 60, [&](plat::HWND, plat::UINT, plat::UINT_PTR, plat::DWORD) {
        if (!box || !box->isLoaded() || ++ticks < 3)
            return;
        ticks = 0;
        plat::QtSurfaceWindow* w = screen.window(box->hWnd());
        const QString caption = box->buttonCaption(0);
        box = nullptr;
        const qsizetype amp = caption.indexOf(QLatin1Char('&'));
        if (w && amp >= 0 && amp + 1 < caption.size())
            QTest::keyClick(w, caption.at(amp + 1).toLatin1());
    });

    {
        vidlark::FrmConversorAudioVideo window(nullptr);
        QImage idle;
        const QImage shot = shotOfRunningBatch(screen, window, QStringLiteral("[AVI] Avi Fullscreen 4:3"), clips, &idle);
        ASSERT_FALSE(shot.isNull());
        idle.save(shots.filePath(QStringLiteral("qt-conversor-audio-video-lista.png")));
        keepScreenshot(idle, QStringLiteral("qt-conversor-audio-video-lista.png"));
        shot.save(shots.filePath(QStringLiteral("qt-conversor-audio-video.png")));
        keepScreenshot(shot, QStringLiteral("qt-conversor-audio-video.png"));
        EXPECT_EQ(window.GridArquivos()->CellText(2, 3), QStringLiteral("Concluído"));
        EXPECT_EQ(QDir(destination).entryList(QDir::Files).size(), 3);
        // The window keeps the size of its design: the window manager is told so.
        const plat::QtSurfaceWindow* qt = screen.window(window.hWnd());
        ASSERT_NE(qt, nullptr);
        const SizeHints hints = sizeHints(qt->winId());
        EXPECT_EQ(hints.minimum, qt->size());
        EXPECT_EQ(hints.maximum, qt->size());
        EXPECT_TRUE(window.Unload());
    }
    {
        vidlark::FrmConversorAudio window(nullptr);
        window.Show();
        window.USCheck(0)->setValue(1);
        const QImage shot = shotOfRunningBatch(screen, window, QStringLiteral("[Audio] MP3 192Kbps"), clips);
        ASSERT_FALSE(shot.isNull());
        shot.save(shots.filePath(QStringLiteral("qt-conversor-audio.png")));
        keepScreenshot(shot, QStringLiteral("qt-conversor-audio.png"));
        EXPECT_EQ(window.GridArquivos()->CellText(0, 3), QStringLiteral("Concluído"));
        EXPECT_TRUE(window.Unload());
    }
    EXPECT_GE(boxes, 4);
    setMsgBoxWindowFactory(library);
    plat::setDesktopLauncher(launcher);
    pumpQt();
}
