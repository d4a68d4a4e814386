// Runs under Xvfb with the qt display: both converter windows as real
// windows with a list of three clips, photographed while a batch converts
// the second one. The message boxes are answered by a real key press. Then
// the boxes' lives, driven through the X server: a batch's question outlives
// the busy note that a close put up, and while both windows convert, one
// window's box holds nothing of the other's batch, each box transient for
// the window that asked for it.
// Screenshots go to MEDIA_SHOTS (and VIDLARK_KEEP_SCREENSHOTS when set).

#include <gtest/gtest.h>

#include <QDir>
#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>

#include "platform/forms/Label.h"
#include "platform/shell/DesktopOpen.h"
#include "platform/win/DropFiles.h"
#include "platform/win/Input.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"
#include "testing/DesktopTools.h"
#include "testing/HeldBoxWaits.h"
#include "testing/MediaClips.h"
#include "testing/QtScreen.h"
#include "testing/UserMoves.h"
#include "testing/TempHome.h"
#include "vellumark/controls/button/USButton.h"
#include "vellumark/controls/checkbox/USCheckBox.h"
#include "vellumark/controls/combobox/USComboBox.h"
#include "vellumark/controls/flexgrid/USFlexGrid.h"
#include "vellumark/controls/label/USLabel.h"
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

// The message box up now whose prompt holds `part` (null: none).
vellumark::dialogs::frmMsg* boxShowing(const QString& part)
{
    for (plat::forms::Form* f : plat::forms::Forms()) {
        auto* box = dynamic_cast<vellumark::dialogs::frmMsg*>(f);
        if (!box || !box->isLoaded() || !box->Visible())
            continue;
        const QString plain = box->plainLabel() ? box->plainLabel()->Caption() : QString();
        const QString markup = box->markupLabel() ? box->markupLabel()->Caption() : QString();
        if (plain.contains(part) || markup.contains(part))
            return box;
    }
    return nullptr;
}

// Every message box still up goes, answered with nothing.
void closeBoxes()
{
    const std::vector<plat::forms::Form*> forms = plat::forms::Forms();
    for (plat::forms::Form* f : forms)
        if (auto* box = dynamic_cast<vellumark::dialogs::frmMsg*>(f); box && box->isLoaded())
            box->unload();
}

// The box with that text once the X server shows it and it is active (null
// until then).
vellumark::dialogs::frmMsg* shownBox(QtScreen& screen, const QString& part)
{
    vellumark::dialogs::frmMsg* box = boxShowing(part);
    const plat::QtSurfaceWindow* w = box ? screen.window(box->hWnd()) : nullptr;
    return w && w->isExposed() && plat::GetActiveWindow() == box->hWnd() ? box : nullptr;
}

// The moves that start the window's batch: a click on its convert button,
// then "Sim" on the keyboard.
void startBatch(UserMoves& moves, QtScreen& screen, vidlark::FrmConversor& window)
{
    moves.then("the convert button clicked", [&window] { return clickAt(centreOf(window.USBtn(0)->hWnd())); })
        .then("the batch confirmed", [&screen] {
            return shownBox(screen, QStringLiteral("Deseja realmente converter")) && pressKeys({QStringLiteral("s")});
        })
        .then("the batch started", [&window] { return window.Ocupado() && !boxShowing(QStringLiteral("Deseja realmente converter")); });
}

// Opens the window with its files listed and the MP3 preset chosen.
void openWithFiles(QtScreen& screen, vidlark::FrmConversor& window, const QStringList& files)
{
    window.Show();
    vellumark::USComboBox* presets = window.txtFormato();
    presets->setListIndex(presets->FindFirst(QStringLiteral("[Audio] MP3 192Kbps")));
    for (const QString& f : files)
        window.GridArquivos()->AddItem(f);
    ASSERT_TRUE(settleQt([&] { return screen.window(window.hWnd()) && screen.window(window.hWnd())->isExposed(); }));
}

// What every box test starts with: the screen, a home with a destination
// folder, and no folder opened for anyone at a batch's end.
struct BoxesScreen {
    BoxesScreen() : screen("vidlark_media_qt_tests")
    {
        destination = home.filePath(QStringLiteral("Convertidos/"));
        QDir().mkpath(destination);
        vidlark::SalvarPropriedade(6, destination);
        launcher = plat::setDesktopLauncher([](const plat::ChildProcessOptions&) { return plat::Result<qint64>(qint64(0)); });
    }
    ~BoxesScreen() { plat::setDesktopLauncher(launcher); }
    BoxesScreen(const BoxesScreen&) = delete;
    BoxesScreen& operator=(const BoxesScreen&) = delete;
    QString clip(const char* name, int seconds)
    {
        return makeClip(home.path(), ClipKind::Mp4, QString::fromUtf8(name), {.seconds = seconds, .width = 160, .height = 120});
    }

    QtScreen screen;
    TempHome home;
    QString destination;
    plat::DesktopLauncher launcher;
};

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

// The caption's close during a conversion puts up the busy note; the broken
// file's error and then the question whether to stop come while it is up.
// The question outlives the note's ten seconds and ends by its own answer.
TEST(ConversorQt, TheBatchsQuestionOutlivesTheBusyNote)
{
    BoxesScreen setUp;
    QtScreen& screen = setUp.screen;
    ASSERT_TRUE(screen.display()) << "no Qt display (run under xvfb-run)";
    const QString good = setUp.clip("Longo.mp4", 4);
    const QString broken = setUp.home.filePath(QStringLiteral("Quebrado.mp4"));
    QFile junk(broken);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("isto não é um vídeo");
    junk.close();
    const QString last = setUp.clip("Curto.mp4", 1);
    vidlark::FrmConversorAudio window(nullptr);
    openWithFiles(screen, window, {good, broken, last});

    plat::HWND noteWindow = 0, questionWindow = 0, questionOwner = 0;
    QDeadlineTimer aMoment;
    // The note's ten seconds are held until the question is up: on a busy
    // machine answering the error may take longer than they last. Then
    // they run out, and the summary's own seconds are held in turn.
    HeldBoxWaits held;
    bool noteUpAtTheError = false, askedWhileTheNoteWasUp = false, questionOutlivedTheNote = false;
    QString thirdRowMeanwhile;
    UserMoves moves(QStringLiteral("qt-conversor-tempo-esgotado.png"), closeBoxes);
    startBatch(moves, screen, window);
    moves
        .then("the caption's close clicked",
              [&] {
                  return clickAt(captionCloseButton(window.hWnd()));
              })
        .then("the busy note shown",
              [&] {
                  vellumark::dialogs::frmMsg* note = boxShowing(QStringLiteral("O aplicativo está ocupado"));
                  if (!note || !screen.window(note->hWnd()) || !screen.window(note->hWnd())->isExposed())
                      return false;
                  noteWindow = note->hWnd();
                  return true;
              })
        .then("the error answered",
              [&] {
                  if (!shownBox(screen, QStringLiteral("Erro ao converter o arquivo")))
                      return false;
                  noteUpAtTheError = plat::IsWindow(noteWindow);
                  return pressKeys({QStringLiteral("o")});
              })
        .then("the question shown",
              [&] {
                  vellumark::dialogs::frmMsg* question = shownBox(screen, QStringLiteral("Deseja cancelar a conversão dos demais arquivos"));
                  if (!question)
                      return false;
                  questionWindow = question->hWnd();
                  questionOwner = plat::GetWindow(questionWindow, plat::GW_OWNER);
                  askedWhileTheNoteWasUp = plat::IsWindow(noteWindow);
                  keepScreenshot(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), QStringLiteral("qt-conversor-pergunta-sob-aviso.png"));
                  held.release();
                  return true;
              })
        .then("the note's ten seconds over",
              [&] {
                  if (plat::IsWindow(noteWindow))
                      return false;
                  held.hold();
                  // The question goes with the note, if at all, in the
                  // same pass of the loop: half a second shows it.
                  aMoment.setRemainingTime(500);
                  return true;
              })
        .then("the question still up a moment later",
              [&] {
                  if (!aMoment.hasExpired())
                      return false;
                  questionOutlivedTheNote = plat::IsWindow(questionWindow) && plat::IsWindowVisible(questionWindow);
                  thirdRowMeanwhile = window.GridArquivos()->CellText(2, 3);
                  return !questionOutlivedTheNote || clickAt(centreOf(questionWindow));
              })
        .then("the question answered",
              [&] { return !plat::IsWindow(questionWindow) || (plat::GetActiveWindow() == questionWindow && pressKeys({QStringLiteral("n")})); })
        .then("the summary answered",
              [&] { return shownBox(screen, QStringLiteral("erros foram encontrados")) && pressKeys({QStringLiteral("o")}); })
        .then("the batch over", [&] { return !window.Ocupado() && !boxShowing(QStringLiteral("erros")); });
    moves.run();

    EXPECT_TRUE(noteUpAtTheError);
    EXPECT_TRUE(askedWhileTheNoteWasUp);
    EXPECT_EQ(questionOwner, window.hWnd()) << "the question belongs to the window that asks it";
    EXPECT_TRUE(questionOutlivedTheNote) << "the question went with the note";
    EXPECT_EQ(thirdRowMeanwhile, QStringLiteral("Aguardando...")) << "the batch went on without an answer";
    EXPECT_EQ(window.GridArquivos()->CellText(2, 3), QStringLiteral("Concluído"));
    EXPECT_TRUE(window.Unload());
    pumpQt();
}

// Both converters convert at once. The video window's one file ends first;
// its summary waits, and the audio window's batch goes on under it through
// its three files to its own summary. Each summary is transient for the
// window that asked for it, not for the window that happened to be active.
TEST(ConversorQt, OneWindowsBoxHoldsNothingOfTheOthersBatch)
{
    BoxesScreen setUp;
    QtScreen& screen = setUp.screen;
    ASSERT_TRUE(screen.display()) << "no Qt display (run under xvfb-run)";
    const QStringList three{setUp.clip("Um.mp4", 2), setUp.clip("Dois.mp4", 2), setUp.clip("Três.mp4", 2)};
    const QString one = setUp.clip("Só.mp4", 1);
    vidlark::FrmConversorAudio audio(nullptr);
    vidlark::FrmConversorAudioVideo video(nullptr);
    openWithFiles(screen, audio, three);
    plat::RECT a{};
    plat::GetWindowRect(audio.hWnd(), &a);
    plat::MoveWindow(audio.hWnd(), 0, 0, a.right - a.left, a.bottom - a.top, true);
    pumpQt();

    const QString success = QStringLiteral("A conversão dos arquivos foi efetuada com sucesso.");
    const auto summaryOf = [&](plat::HWND other) -> plat::HWND {
        for (plat::forms::Form* f : plat::forms::Forms())
            if (auto* box = dynamic_cast<vellumark::dialogs::frmMsg*>(f); box && box->isLoaded() && box->hWnd() != other
                && box->plainLabel() && box->plainLabel()->Caption() == success && screen.window(box->hWnd())
                && screen.window(box->hWnd())->isExposed())
                return box->hWnd();
        return 0;
    };
    // Which batch ends first is the machine's business, and both may end
    // together: the first box must belong to a window whose batch had ended
    // when it showed, and the second to the other window.
    plat::HWND firstBox = 0, secondBox = 0;
    bool audioIdleAtFirstBox = false, videoIdleAtFirstBox = false, firstBoxWaited = false;
    // The first summary waits for its answer while the other batch goes on:
    // its own seconds are held, or a busy machine would outlast them.
    HeldBoxWaits held;
    UserMoves moves(QStringLiteral("qt-conversor-tempo-esgotado.png"), closeBoxes);
    startBatch(moves, screen, audio);
    // The other window opened while the first converts, and put apart.
    moves.then("the video window open", [&] {
        video.Show();
        vellumark::USComboBox* presets = video.txtFormato();
        presets->setListIndex(presets->FindFirst(QStringLiteral("[Audio] MP3 192Kbps")));
        video.GridArquivos()->AddItem(one);
        plat::RECT v{};
        plat::GetWindowRect(video.hWnd(), &v);
        plat::MoveWindow(video.hWnd(), 1280 - (v.right - v.left), 1024 - (v.bottom - v.top), v.right - v.left, v.bottom - v.top, true);
        return true;
    });
    moves.then("the video window shown", [&] {
        const plat::QtSurfaceWindow* w = screen.window(video.hWnd());
        return w && w->isExposed() && plat::GetActiveWindow() == video.hWnd();
    });
    startBatch(moves, screen, video);
    moves
        .then("the first summary shown",
              [&] {
                  firstBox = summaryOf(0);
                  audioIdleAtFirstBox = !audio.Ocupado();
                  videoIdleAtFirstBox = !video.Ocupado();
                  return firstBox != 0;
              })
        .then("the other batch ended under it", [&] { return !audio.Ocupado() && !video.Ocupado(); })
        .then("the second summary shown",
              [&] {
                  secondBox = summaryOf(firstBox);
                  firstBoxWaited = plat::IsWindow(firstBox);
                  if (secondBox)
                      keepScreenshot(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), QStringLiteral("qt-conversores-duas-caixas.png"));
                  return secondBox != 0;
              })
        .then("the second summary clicked", [&] { return clickAt(centreOf(secondBox)); })
        .then("the second summary answered", [&] { return plat::GetActiveWindow() == secondBox && pressKeys({QStringLiteral("o")}); })
        .then("the first summary clicked", [&] { return !plat::IsWindow(secondBox) && (!plat::IsWindow(firstBox) || clickAt(centreOf(firstBox))); })
        .then("the first summary answered",
              [&] { return !plat::IsWindow(firstBox) || (plat::GetActiveWindow() == firstBox && pressKeys({QStringLiteral("o")})); })
        .then("both idle", [&] { return !audio.Ocupado() && !video.Ocupado() && !boxShowing(success); });
    // Owners, read while the boxes are up.
    plat::HWND firstOwner = 0, secondOwner = 0;
    WId firstTransient = 0, secondTransient = 0;
    QTimer read;
    QObject::connect(&read, &QTimer::timeout, [&] {
        if (firstBox && plat::IsWindow(firstBox) && !firstOwner) {
            firstOwner = plat::GetWindow(firstBox, plat::GW_OWNER);
            firstTransient = transientFor(screen.window(firstBox)->winId());
        }
        if (secondBox && plat::IsWindow(secondBox) && !secondOwner) {
            secondOwner = plat::GetWindow(secondBox, plat::GW_OWNER);
            secondTransient = transientFor(screen.window(secondBox)->winId());
        }
    });
    read.start(40);
    moves.run();
    read.stop();

    ASSERT_TRUE((firstOwner == audio.hWnd() && audioIdleAtFirstBox) || (firstOwner == video.hWnd() && videoIdleAtFirstBox))
        << "the first summary belongs to no window whose batch had ended";
    const plat::HWND secondDone = firstOwner == video.hWnd() ? audio.hWnd() : video.hWnd();
    EXPECT_TRUE(firstBoxWaited) << "the first summary did not wait for its answer";
    EXPECT_EQ(audio.GridArquivos()->CellText(2, 3), QStringLiteral("Concluído"));
    EXPECT_EQ(secondOwner, secondDone);
    EXPECT_EQ(firstTransient, screen.window(firstOwner)->winId());
    EXPECT_EQ(secondTransient, screen.window(secondDone)->winId());
    EXPECT_TRUE(audio.Unload());
    EXPECT_TRUE(video.Unload());
    pumpQt();
}
