// Runs under Xvfb with the qt display: the splash, the error-report window,
// the update assistant (downloading) and the short-address window as real
// windows, screenshotted into SERVICES_SHOTS; and the picture of the
// program's windows, which holds a window of ours and nothing of another
// X client's window beside it.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/forms/App.h"
#include "platform/forms/Form.h"
#include "platform/shell/ChildProcess.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"
#include "testing/FakeWebService.h"
#include "testing/QtScreen.h"
#include "testing/ScopedEnv.h"
#include "testing/TempHome.h"
#include "testing/Waits.h"
#include "vellumark/controls/button/USButton.h"
#include "vellumark/controls/textbox/USTextBox.h"
#include "vellumark/controls/textboxex/USTextBoxEx.h"
#include "vellumark/dialogs/frmMsg.h"
#include "vidlark/services/FRelatorioErros.h"
#include "vidlark/services/FrmSplash.h"
#include "vidlark/services/FrmUrlCompactada.h"
#include "vidlark/services/ProgramWindows.h"
#include "vidlark/services/XScreen.h"
#include "vidlark/services/XTelaAssistenteAtualizacoes.h"
#include "vidlark/services/modErros.h"
#include "vidlark/services/modUpdates.h"

using namespace vidlark;
using testing_support::HttpReply;
using testing_support::ScopedEnv;

namespace {

const QDir shots(QStringLiteral(SERVICES_SHOTS));

// The window as the X server shows it, once it shows more than its back colour.
QImage grab(testing_support::QtScreen& qt, plat::HWND window)
{
    // Without a surface the result is a null image, which callers must test for before using it.
    plat::QtSurfaceWindow* shown = qt.window(window);
    if (!shown)
        return {};
    // The reference point lies at the lower left edge, taken as back colour. For a 500 by 300
    // window, (250,150) and (166,100) are compared with (1,298); either one differing is enough,
    // as one of them may fall on an empty area.
    return testing_support::grabWindowWhen(shown, [](const QImage& shot) {
        return shot.pixel(shot.width() / 2, shot.height() / 2) != shot.pixel(1, shot.height() - 2)
            || shot.pixel(shot.width() / 3, shot.height() / 3) != shot.pixel(1, shot.height() - 2);
    });
}

// The main window: the splash's timer shows it just before the splash goes,
// which is when the splash is photographed.
class PhotographingMainWindow : public IMainWindow {
public:
    // Keeps only a reference, so the screen object must outlive this window.
    explicit PhotographingMainWindow(testing_support::QtScreen& qt) : m_qt(qt) {}
    void Show() override
    {
        // The update assistant calls Show as well, when the splash is already gone; the check
        // keeps that call from replacing the picture.
        if (FrmSplash::instance().isLoaded())
            splash = grab(m_qt, FrmSplash::instance().hWnd());
        // Counted after the grab, so whoever waits for shown to reach 1 also finds the picture
        // taken.
        ++shown;
    }
    bool SaveListFile() override { return true; }
    QImage splash;
    int shown = 0;

private:
    testing_support::QtScreen& m_qt;
};

// The first box that comes is answered with its "Sim" button; later ones
// are closed, as Esc would. The timer that does it, for the caller to stop.
plat::UINT_PTR answerYesThenCloseBoxes()
{
    // The callback outlives this function and needs its flag on every tick, hence shared ownership
    // instead of a local variable.
    auto answered = std::make_shared<bool>(false);
    return plat::SetTimer(0, 0, 100, [answered](plat::HWND, plat::UINT, plat::UINT_PTR, plat::DWORD) {
        for (plat::forms::Form* form : plat::forms::Forms()) {
            auto* box = dynamic_cast<vellumark::dialogs::frmMsg*>(form);
            // Forms of other kinds give a null cast and are passed over, as are boxes not yet
            // visible.
            if (!box || !box->Visible())
                continue;
            if (*answered) {
                box->Unload();
                continue;
            }
            for (int i = 0; i < 3; ++i)
                if (auto* button = dynamic_cast<vellumark::USButton*>(box->button(i)); button && button->Caption().contains(QStringLiteral("Sim"))) {
                    *answered = true;
                    // The flag is set before the click, so if a tick arrives while the click is
                    // being handled, it already treats the next box as a later one.
                    button->Click.raise();
                    return;
                }
        }
    });
}

// Allows a difference of up to 23 in each channel, because JPEG does not keep colours exactly: red
// 230 matches 207 but not 206.
bool near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) < 24 && std::abs(qGreen(a) - qGreen(b)) < 24 && std::abs(qBlue(a) - qBlue(b)) < 24;
}

} // namespace

TEST(ServicesQt, TheWindowsOnTheScreen)
{
    testing_support::QtScreen qt("vidlark_services_qt_tests");
    ASSERT_TRUE(qt.display()) << "no Qt display (run under xvfb-run)";
    testing_support::TempHome home;
    ScopedEnv forms("VIDLARK_FORMS_FOLDER", QStringLiteral(SERVICES_FORMS));
    testing_support::FakeWebService service;
    // The 5.1.04 in the version reply further down equals this, so that reply announces nothing
    // newer.
    plat::forms::App().setVersion(5, 1, 4);
    auto main = std::make_shared<PhotographingMainWindow>(qt);

    // The splash, on the normal road.
    service.setReply(testing_support::FakeWebService::kStartUp, "N·x");
    FrmSplash::instance().Exibir(main);
    // Show is called from the splash's timer, so the loop has to run until it has fired.
    ASSERT_TRUE(testing_support::settleQt([&] { return main->shown == 1; }));
    ASSERT_FALSE(main->splash.isNull());
    main->splash.save(shots.filePath(QStringLiteral("splash.png")));
    EXPECT_EQ(main->splash.size(), QSize(500, 300));

    // The short-address window after a resolved id.
    service.setReply(testing_support::FakeWebService::kShortAddress, "S|http://www.youtube.com/watch?v=aBcD3fGh1jK");
    FrmUrlCompactada shortAddress(nullptr);
    shortAddress.Show();
    // The fields are filled directly, which gives the window its final look without going through
    // a click and a reply.
    shortAddress.control<vellumark::USTextBox>(QStringLiteral("txtId"))->setText(QStringLiteral("1234"));
    shortAddress.control<vellumark::USTextBox>(QStringLiteral("txtUrl"))->setText(QStringLiteral("http://www.youtube.com/watch?v=aBcD3fGh1jK"));
    shortAddress.control<vellumark::USTextBox>(QStringLiteral("txtIdRetorno"))->setText(QStringLiteral("1234"));
    shortAddress.control<vellumark::USTextBox>(QStringLiteral("txtUrlRetorno"))->setText(QStringLiteral("http://www.youtube.com/watch?v=aBcD3fGh1jK"));
    const QImage shortShot = grab(qt, shortAddress.hWnd());
    ASSERT_FALSE(shortShot.isNull());
    shortShot.save(shots.filePath(QStringLiteral("short-address.png")));
    EXPECT_EQ(shortShot.size(), QSize(642, 513));

    // The error-report window with the picture of the short-address window.
    setTextoRelatorioErros(MontarRelatorioErros(QStringLiteral("FrmPrincipal"), QStringLiteral("AddLink()"), 5,
                                                QStringLiteral("Erro"), 0, FormatoDataWindows()));
    // Must come before the Unload below, or the window would be missing from the report's picture.
    setArquivoCapturaTela(XScreen::CapturarTela());
    shortAddress.Unload();
    service.setReply(testing_support::FakeWebService::kVersionCheck, "5.1.04|x|y");
    FRelatorioErros& report = FRelatorioErros::instance();
    report.Show();
    report.control<vellumark::USTextBoxEx>(QStringLiteral("txtEmail"))->setText(QStringLiteral("ana@exemplo.com"));
    const QImage reportShot = grab(qt, report.hWnd());
    ASSERT_FALSE(reportShot.isNull());
    reportShot.save(shots.filePath(QStringLiteral("error-report.png")));
    EXPECT_EQ(reportShot.size(), QSize(593, 396));
    report.Unload();

    // The update assistant half-way through its download.
    service.http().on("/Vidlark-6.0.00.deb", HttpReply{.contentType = "application/octet-stream", .body = std::string(400'000, 'v'),
                                                     .chunkSize = 20'000, .pieceDelay = std::chrono::milliseconds(60)});
    setDataAtualizacao(QStringLiteral("01/03/2024"));
    setVersaoInstalada(QStringLiteral("5.1.04"));
    setVersaoWeb(QStringLiteral("6.0.00"));
    setUrlInstalador(QString::fromStdString(service.url("/Vidlark-6.0.00.deb")));
    QImage assistantShot;
    XTelaAssistenteAtualizacoes& assistant = XTelaAssistenteAtualizacoes::instance();
    // The body goes out as 20 pieces of 20,000 bytes, 60 ms apart, so about 1.2 s in all. A shot
    // at 700 ms falls within that, and leaves the 100 ms box timer time to answer the question
    // first. If the assistant has already closed, the image stays null and the assertion below
    // fails.
    const plat::UINT_PTR timer = plat::SetTimer(0, 0, 700, [&](plat::HWND, plat::UINT, plat::UINT_PTR id, plat::DWORD) {
        plat::KillTimer(0, id);
        if (assistant.isLoaded())
            assistantShot = grab(qt, assistant.hWnd());
    });
    ASSERT_NE(timer, 0u);
    // Started before the assistant is shown, since its question must be answered for the download
    // to begin.
    const plat::UINT_PTR boxes = answerYesThenCloseBoxes();
    assistant.ExibirNoInicio(main);
    // The outcome is kept in a variable so that the box timer is stopped before an assertion can
    // leave the test.
    const bool closed = testing_support::settleQt([&] { return !assistant.isLoaded(); });
    plat::KillTimer(0, boxes);
    ASSERT_TRUE(closed);
    ASSERT_FALSE(assistantShot.isNull());
    assistantShot.save(shots.filePath(QStringLiteral("update-assistant.png")));
    EXPECT_EQ(assistantShot.size(), QSize(496, 316));
    // The progress list can still be read here because the instance outlives its unloaded window.
    EXPECT_GT(assistant.progressoMostrado().size(), 3u);
    // The version belongs to the process-wide application object and would otherwise carry over
    // into the next test.
    plat::forms::App().setVersion(1, 0, 0);
}

TEST(ServicesQt, ThePictureHoldsOurWindowAndNothingOfAnotherClientsWindow)
{
    // The other client's window must stand where it asks to; a window
    // manager places and frames it as it sees fit.
    if (qEnvironmentVariableIsSet("VIDLARK_WINDOW_MANAGER"))
        GTEST_SKIP() << "the other client's place is the window manager's choice";
    testing_support::QtScreen qt("vidlark_services_qt_tests");
    ASSERT_TRUE(qt.display()) << "no Qt display (run under xvfb-run)";
    testing_support::TempHome home;
    QTemporaryDir folder;

    // Another X client: a red picture at 700,100.
    const QString red = folder.filePath(QStringLiteral("red.png"));
    // At 700,100 this covers x 700 to 999 and y 100 to 299, so its centre is the 850,200 probed
    // below.
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(qRgb(230, 20, 20));
    ASSERT_TRUE(picture.save(red));
    plat::ChildProcess other;
    plat::ChildProcessOptions options;
    options.program = QStringLiteral("display");
    options.arguments = QStringList{QStringLiteral("-geometry"), QStringLiteral("+700+100"), red};
    ASSERT_TRUE(other.start(options));
    QScreen* screen = QGuiApplication::primaryScreen();
    // Red must really be on the screen first; otherwise its absence from the capture would prove
    // nothing.
    ASSERT_TRUE(testing_support::settleQt([&] {
        return near(screen->grabWindow(0).toImage().pixel(850, 200), qRgb(230, 20, 20));
    })) << "the other client's window came up";

    // A window of ours, blue, at 100,100.
    plat::forms::Form ours(testing_support::formInPixels("FrmAzul", 300, 200, 0xD03010));
    ours.setBorderStyle(0);
    ours.setStartUpPosition(0);
    ours.Show();
    // Move takes twips, 15 to a pixel, so 1500 puts the window at pixel 100. Its centre is then
    // 250,200.
    ours.Move(100 * 15, 100 * 15);
    ASSERT_TRUE(testing_support::settleQt([&] {
        return near(screen->grabWindow(0).toImage().pixel(250, 200), qRgb(0x10, 0x30, 0xD0));
    }));

    const QString jpeg = XScreen::CapturarTela();
    ASSERT_FALSE(jpeg.isEmpty());
    // A second picture, taken in memory while the windows stand unchanged, gives the size the file
    // should have.
    const plat::Surface expected = XScreen::ImagemJanelas();
    // An independent reader takes the file: its size is the picture's.
    plat::ChildProcessOptions reader;
    reader.program = QStringLiteral("djpeg");
    // With -pnm a colour JPEG is written to standard output as PPM, the format named when loading
    // it below.
    reader.arguments = QStringList{QStringLiteral("-pnm"), jpeg};
    const auto decoded = plat::runChildProcess(reader);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded.value().exitCode, 0);
    QImage fromFile;
    ASSERT_TRUE(fromFile.loadFromData(decoded.value().standardOutput, "PPM"));
    EXPECT_EQ(fromFile.size(), QSize(expected.width(), expected.height()));
    // The picture spans the whole screen, so screen positions can be used in it directly.
    EXPECT_EQ(fromFile.size(), screen->size());
    EXPECT_TRUE(near(fromFile.pixel(250, 200), qRgb(0x10, 0x30, 0xD0)));
    EXPECT_TRUE(near(fromFile.pixel(850, 200), qRgb(0, 0, 0))) << "nothing of the other client";
    // Samples every 10 pixels, keeping 10 or more inside the red window's edges. The limit of 60
    // leaves room for JPEG noise around black, yet is far below the window's red of 230.
    for (int y = 110; y < 290; y += 10)
        for (int x = 710; x < 990; x += 10)
            ASSERT_LT(qRed(fromFile.pixel(x, y)), 60) << x << "," << y;
    fromFile.save(shots.filePath(QStringLiteral("capture.png")));
    // The capture stays on disk after the call, so it is removed here once its copy is saved.
    QFile::remove(jpeg);

    ours.Unload();
    other.kill();
    // Waits for the killed process to end before the temporary folder holding its picture is
    // removed.
    other.waitForFinished(testing_support::patientMs());
}
