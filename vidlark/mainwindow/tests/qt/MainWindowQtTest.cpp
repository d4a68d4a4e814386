// Runs under Xvfb with the qt display: the main window as a user sees it,
// empty, with rows, during a download and once it reached "100%". The
// pictures go to MAINWINDOW_SHOTS.

#include <gtest/gtest.h>

#include <utility>

#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "platform/forms/Form.h"
#include "platform/forms/PopupMenuWindow.h"
#include "platform/forms/Timer.h"
#include "platform/shell/Clipboard.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"
#include "platform/win/Painting.h"
#include "testing/VideoSite.h"
#include "testing/MediaClips.h"
#include "Shots.h"
#include "testing/DesktopTools.h"
#include "testing/QtScreen.h"
#include "testing/ScopedEnv.h"
#include "testing/TempHome.h"
#include "vellumark/controls/combobox/USComboBox.h"
#include "vellumark/controls/flexgrid/USFlexGrid.h"
#include "vellumark/controls/label/USLabel.h"
#include "vellumark/controls/ribbon/USRibbon.h"
#include "vellumark/controls/textbox/USTextBox.h"
#include "vidlark/core/TextHelpers.h"
#include "vidlark/core/TratarErro.h"
#include "vidlark/engines/DownloadCls.h"
#include "vidlark/mainwindow/FrmAdicionarArquivo.h"
#include "vidlark/mainwindow/FrmPrincipal.h"
#include "vidlark/mainwindow/FrmUnload.h"
#include "vidlark/mainwindow/ModShutDown.h"
#include "vidlark/mainwindow/MainWindowCore.h"

using namespace testing_support;
using mainwindowshots::darkPixels;
using mainwindowshots::openShown;
using mainwindowshots::save;

namespace {

// How far the colour is from another, channel by channel.
int distance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

} // namespace

TEST(MainWindowQt, TheWindowEmptyWithRowsDownloadingAndDone)
{
    mainwindowshots::ScreenSetUp setUp;
    QtScreen& screen = setUp.screen;
    ASSERT_TRUE(screen.display()) << "no Qt display (run under xvfb-run)";
    const TempHome& home = setUp.home;
    const QStringList& errors = setUp.errors;
    const QString clip = makeClip(home.path(), ClipKind::Flv);
    ASSERT_FALSE(clip.isEmpty());
    // Slow enough for the download's progress to show for a moment.
    VideoSite site(clip, std::chrono::milliseconds(150));
    const QString folder = home.filePath(QStringLiteral("Vídeos")) + QLatin1Char('/');
    QDir().mkpath(folder);
    // Boxes that stay until closed are closed here, as a user would.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        for (plat::forms::Form* f : plat::forms::Forms())
            if (f->Name().startsWith(QStringLiteral("frmMsg")) && f->Visible())
                f->Unload();
    });
    closer.start(100);
    {
        vidlark::FrmPrincipal form(QStringLiteral("S"));
        plat::QtSurfaceWindow* window = openShown(form, screen);
        ASSERT_NE(window, nullptr);
        const QRgb caption = qRgb(0x6B, 0xA6, 0xEE);

        // Empty: the caption bar, the ribbon, the grid's headers, the tips
        // line, the panel and the status line with the short title.
        const QImage empty = grabWindowWhen(window, [&](const QImage& s) { return s.width() == 954 && distance(s.pixel(300, 8), caption) < 200; });
        save(empty, "main-empty.png");
        ASSERT_EQ(empty.size(), QSize(954, 660));
        vellumark::USLabel* status = form.lblStatus();
        ASSERT_TRUE(status);
        EXPECT_EQ(status->Caption(), vidlark::TituloJanela(true).toUpper());
        EXPECT_GT(darkPixels(empty, QRect(400, 640, 160, 14)), 20) << "the status line";
        EXPECT_GT(darkPixels(empty, QRect(14, 104, 50, 11)), 5) << "the ribbon's first caption";
        EXPECT_GT(darkPixels(empty, QRect(34, 464, 150, 12)), 5) << "the file panel's caption";
        EXPECT_EQ(darkPixels(empty, QRect(60, 206, 150, 12)), 0) << "no rows";
        EXPECT_EQ(form.USRibbonEx()->items().ButtonCount, 12);

        // With rows.
        form.AddLink(VideoSite::page(1), QStringLiteral("Clipe de teste"), QStringLiteral("[Audio] MP3 192Kbps"),
                     folder, QStringLiteral("N"), QString(), false);
        form.AddLink(QStringLiteral("http://vimeo.com/2"), QStringLiteral("Outro vídeo"), QStringLiteral("Não Converter"), folder, QStringLiteral("N"),
                     QString(), false);
        vellumark::USFlexGrid* grid = form.GridDownloads();
        const QRect firstTitle(60, 206, 150, 12), secondTitle(60, 226, 150, 12);
        const QImage rows = grabWindowWhen(window, [&](const QImage& s) { return darkPixels(s, secondTitle) > 10; });
        save(rows, "main-rows.png");
        EXPECT_GT(darkPixels(rows, firstTitle), 10) << "the first row's title";
        EXPECT_GT(darkPixels(rows, secondTitle), 10) << "the second row's title";

        // During the download, and done.
        QImage during;
        form.DownFile()->Progresso.connect([&](int16_t percent, const QString&) {
            if (!during.isNull() || percent <= 0 || percent >= 100)
                return;
            // The status cell's bar, green as far as the download went.
            during = grabWindowWhen(window, [&](const QImage& s) {
                int green = 0;
                for (int x = 634; x < 730; ++x)
                    green += qGreen(s.pixel(x, 213)) > qRed(s.pixel(x, 213)) + 60 ? 1 : 0;
                return green > 3;
            });
        });
        form.core()->BaixarArquivos();
        EXPECT_FALSE(during.isNull()) << "no progress showed";
        save(during, "main-downloading.png");
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
        EXPECT_EQ(grid->CellText(0, vidlark::coluna::Status), QStringLiteral("100%"));
        EXPECT_EQ(grid->CellText(1, vidlark::coluna::Status), QStringLiteral("100%"));
        // The media panel of the last row finished: the duration of its file in green.
        const QImage done = grabWindowWhen(window, [&](const QImage& s) {
            int green = 0;
            for (int y = 520; y < 532; ++y)
                for (int x = 34; x < 114; ++x)
                    green += distance(s.pixel(x, y), qRgb(0, 128, 0)) < 120 ? 1 : 0;
            return green > 10;
        });
        save(done, "main-done.png");
        EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("Clipe de teste.mp3")));
        EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("Outro vídeo.flv")));

        // The window keeps the size of its design.
        form.Move(form.Left(), form.Top(), 20000, 12000);
        pumpQt();
        EXPECT_EQ(form.Width(), 14310);
        EXPECT_EQ(form.Height(), 9900);
        EXPECT_TRUE(form.Unload());
    }
}

// The list's context menu on the screen, a link dropped from a browser (a
// list of addresses only), and the shut-down countdown, cancelled.
TEST(MainWindowQt, TheListsMenuADroppedLinkAndTheCountdown)
{
    mainwindowshots::ScreenSetUp setUp;
    QtScreen& screen = setUp.screen;
    ASSERT_TRUE(screen.display()) << "no Qt display (run under xvfb-run)";
    // Whatever happens, no shut-down reaches this machine's login manager.
    ScopedEnv bus("VIDLARK_SHUTDOWN_BUS", QStringLiteral("session"));
    const QString folder = setUp.home.filePath(QStringLiteral("Vídeos")) + QLatin1Char('/');
    QDir().mkpath(folder);
    vidlark::MainWindowServices services;
    services.obterTitulo = [](const QString&) { return QStringLiteral("Arrastado do navegador"); };
    {
        vidlark::FrmPrincipal form(QStringLiteral("S"), services);
        form.Abrir(QString());
        ASSERT_TRUE(form.isLoaded());
        plat::QtSurfaceWindow* window = screen.window(form.hWnd());
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(settleQt([&] { return window->isExposed(); }));
        form.AddLink(QStringLiteral("http://www.youtube.com/watch?v=dQw4w9WgXcQ"), QStringLiteral("Clipe do site principal"),
                     QStringLiteral("[Audio] MP3 192Kbps"), folder, QStringLiteral("N"), QString(), false);
        form.AddLink(QStringLiteral("http://vimeo.com/2"), QStringLiteral("Outro vídeo"), QStringLiteral("Não Converter"), folder,
                     QStringLiteral("N"), QString(), false);
        vellumark::USFlexGrid* grid = form.GridDownloads();
        grid->setRow(0);
        pumpQt();

        // The right button on the first row: the menu, looked at while open.
        plat::RECT gridRect{}, formRect{};
        plat::GetWindowRect(static_cast<plat::HWND>(grid->hWnd()), &gridRect);
        plat::GetWindowRect(form.hWnd(), &formRect);
        const QPoint firstRow(gridRect.left - formRect.left + 80, gridRect.top - formRect.top + 30);
        // Its window (the one the form owns) once open, grabbed once painted
        // and shown with its first caption.
        QImage menu;
        plat::UINT_PTR looking = plat::SetTimer(0, 0, 50, [&](plat::HWND, plat::UINT, plat::UINT_PTR, plat::DWORD) {
            for (const plat::HWND h : plat::TopLevelWindows()) {
                plat::QtSurfaceWindow* popup = h != form.hWnd() && plat::IsWindowVisible(h) && plat::GetWindow(h, plat::GW_OWNER) == form.hWnd()
                                                   ? screen.window(h)
                                                   : nullptr;
                if (!popup)
                    continue;
                plat::KillTimer(0, std::exchange(looking, 0));
                menu = grabWindowWhen(popup, [](const QImage& shot) { return darkPixels(shot, QRect(20, 4, 160, 14)) > 20; });
                plat::forms::EndMenu();
                return;
            }
        });
        QTest::mouseClick(window, Qt::RightButton, {}, firstRow);
        pumpQt();
        if (looking)
            plat::KillTimer(0, looking);
        ASSERT_FALSE(menu.isNull()) << "the menu did not open";
        save(menu, "main-context-menu.png");
        EXPECT_GT(darkPixels(menu, QRect(20, 4, 160, 14)), 20) << "the first entry's caption";

        // A double click on a preset opens its list of presets in the cell.
        auto* presets = form.control<vellumark::USComboBox>(QStringLiteral("txtFormato"));
        ASSERT_TRUE(presets);
        QTest::mouseDClick(window, Qt::LeftButton, {}, firstRow + QPoint(240, 0));
        pumpQt();
        EXPECT_TRUE(presets->Visible()) << "the double click opened the edit";
        EXPECT_EQ(presets->Text(), QStringLiteral("[Audio] MP3 192Kbps"));
        grid->UpdateCell();
        pumpQt();

        // A link dragged from a browser as an address list alone becomes a
        // row, and asks for the downloads to start; held here, as this test
        // reaches no site (a start would end in boxes that wait 25 seconds).
        auto* pending = form.control<plat::forms::Timer>(QStringLiteral("TimerPendente"));
        ASSERT_TRUE(pending);
        pending->setInterval(24 * 3600 * 1000);
        QMimeData link;
        link.setUrls({QUrl(QStringLiteral("http://vimeo.com/123"))});
        QDropEvent drop(QPointF(gridRect.left - formRect.left + 200, gridRect.top - formRect.top + 80), Qt::CopyAction, &link,
                        Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &drop);
        pumpQt();
        ASSERT_EQ(grid->ListCount(), 3);
        EXPECT_EQ(grid->RowTag(2), QStringLiteral("http://vimeo.com/123"));
        EXPECT_EQ(grid->CellText(2, vidlark::coluna::Titulo), QStringLiteral("Arrastado do navegador"));
        EXPECT_TRUE(pending->Enabled()) << "the drop asked for the start";
        pending->setEnabled(false);

        // The countdown: the main window hides, the window counts from 30.
        form.VerificarDesligamento();
        vidlark::FrmUnload* countdown = form.contagem();
        ASSERT_TRUE(countdown && countdown->isLoaded());
        // Held at 30 while it is looked at: on a loaded machine the steps
        // below can outlast the countdown, which would close every window.
        auto* seconds = countdown->control<plat::forms::Timer>(QStringLiteral("TimerUnload"));
        ASSERT_TRUE(seconds && seconds->Enabled());
        seconds->setEnabled(false);
        plat::QtSurfaceWindow* countdownWindow = screen.window(countdown->hWnd());
        ASSERT_NE(countdownWindow, nullptr);
        ASSERT_TRUE(settleQt([&] { return countdownWindow->isExposed() && !window->isVisible(); }));
        const QImage shot = grabWindowWhen(countdownWindow, [](const QImage& s) {
            return s.width() == 496 && distance(s.pixel(4, 200), qRgb(0xFF, 0xC0, 0xC0)) < 60;
        });
        save(shot, "countdown.png");
        ASSERT_EQ(shot.size(), QSize(496, 248));
        EXPECT_GT(darkPixels(shot, QRect(390, 40, 60, 30)), 30) << "the seconds";
        EXPECT_GT(darkPixels(shot, QRect(186, 22, 120, 22)), 30) << "the warning of the picture";
        // Cancelled by its button: the main window is back, nothing shut down.
        QTest::mouseClick(countdownWindow, Qt::LeftButton, {}, QPoint(316, 180));
        ASSERT_TRUE(settleQt([&] { return !countdown->isLoaded() && form.Visible(); }));
        EXPECT_TRUE(vidlark::pedidosDesligamento().empty());
        EXPECT_TRUE(form.Unload());
    }
    pumpQt();
}

// A user clicks the picture of "Adicionar" on the ribbon and types an
// address into the dialog on a Brazilian keyboard ("ã": a dead "~", then "a").
TEST(MainWindowQt, AnAddressTypedIntoTheAddDialog)
{
    ASSERT_TRUE(runTool(QStringLiteral("setxkbmap"), {QStringLiteral("br")}));
    mainwindowshots::ScreenSetUp setUp;
    QtScreen& screen = setUp.screen;
    ASSERT_TRUE(screen.display()) << "no Qt display (run under xvfb-run)";
    vidlark::FrmPrincipal form(QStringLiteral("S"));
    ASSERT_NE(openShown(form, screen), nullptr);

    // The click opens a dialog for each address on the clipboard: none
    // there, whatever another program of the display put there, for one
    // empty dialog.
    ASSERT_TRUE(plat::setClipboardText(QStringLiteral("nenhum endereço")));
    ASSERT_TRUE(clickAt(mainwindowshots::ribbonButton(form, 0)));
    ASSERT_TRUE(settleQt([&] { return form.dialogosAdicionar().size() == 1; })) << "the click did not reach the button";
    vidlark::FrmAdicionarArquivo* dialog = form.dialogosAdicionar().front();
    ASSERT_TRUE(settleQt([&] { return screen.window(dialog->hWnd()) && screen.window(dialog->hWnd())->isExposed(); }));

    vellumark::USTextBox* address = dialog->txtUrl();
    plat::RECT box{};
    plat::GetWindowRect(static_cast<plat::HWND>(address->hWnd()), &box);
    // The click and the typing reach the program together: the keys go
    // where the click put the focus.
    ASSERT_TRUE(clickAt({(box.left + box.right) / 2, (box.top + box.bottom) / 2}));
    // No window manager here to give the X focus to the active window.
    ASSERT_TRUE(runXdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(screen.window(dialog->hWnd())->winId())}));
    const QString text = QStringLiteral("https://www.site.test/watch?v=a_b-c&x=1 ção");
    ASSERT_TRUE(runXdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), QStringLiteral("--"), text.left(text.size() - 2)}));
    ASSERT_TRUE(runXdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("5"), QStringLiteral("dead_tilde"), QStringLiteral("a"), QStringLiteral("o")}));
    EXPECT_TRUE(settleQt([&] { return address->Text().size() >= text.size(); }));
    EXPECT_EQ(address->Text().toStdString(), text.toStdString());
    save(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), "add-dialog-typed.png");
    EXPECT_TRUE(dialog->Unload());
    EXPECT_TRUE(form.Unload());
    EXPECT_TRUE(setUp.errors.isEmpty()) << setUp.errors.join(u'\n').toStdString();
}
