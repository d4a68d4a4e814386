// The main window on a desktop, driven as a user drives it (the X server's
// mouse and keyboard): restored by the window manager after a minimise, its
// dialogs kept above it, held off by a modal question, settling after a
// window opened a box from its own activation, the short-address window
// brought forward again, the last of several add dialogs opened at once
// active, the focus shown on its check boxes, every click on a check box
// counted, and the list's file dialogs in Portuguese. Runs bare and under a window manager (the parts that need
// one are left out without it). The pictures go to MAINWINDOW_SHOTS.

#include <atomic>
#include <gtest/gtest.h>

#include <set>

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include "platform/forms/Form.h"
#include "platform/forms/TextBox.h"
#include "platform/shell/Clipboard.h"
#include "platform/shell/Folders.h"
#include "platform/shell/ModalAnswers.h"
#include "platform/shell/QtTranslations.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Painting.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"
#include "Shots.h"
#include "testing/DesktopTools.h"
#include "testing/FakeWebService.h"
#include "testing/HeldBoxWaits.h"
#include "testing/MediaClips.h"
#include "testing/QtScreen.h"
#include "testing/ScopedEnv.h"
#include "testing/UserMoves.h"
#include "testing/VideoSite.h"
#include "vellumark/controls/checkbox/USCheckBox.h"
#include "vellumark/controls/combobox/USComboBox.h"
#include "vellumark/controls/flexgrid/USFlexGrid.h"
#include "vellumark/controls/textbox/USTextBox.h"
#include "vidlark/engines/DownloadCls.h"
#include "vidlark/mainwindow/DialogosPrincipal.h"
#include "vidlark/mainwindow/FrmAdicionarArquivo.h"
#include "vidlark/mainwindow/FrmAdicionarVariosArquivos.h"
#include "vidlark/mainwindow/FrmPrincipal.h"
#include "vidlark/mainwindow/ListMenu.h"
#include "vidlark/mainwindow/MainWindowCommands.h"
#include "vidlark/mainwindow/MainWindowCore.h"
#include "vidlark/mainwindow/MainWindowServices.h"
#include "vidlark/mainwindow/tests/CommandNumbers.h"
#include "vidlark/services/FrmUrlCompactada.h"

using namespace testing_support;
using mainwindowshots::exposed;
using mainwindowshots::openShown;
using mainwindowshots::pointIn;
using mainwindowshots::ribbonButton;
using mainwindowshots::save;

namespace {

const QString kVideo = QStringLiteral("http://www.youtube.com/watch?v=dQw4w9WgXcQ");

plat::forms::Form* visibleForm(const QString& namePrefix)
{
    for (plat::forms::Form* f : plat::forms::Forms())
        if (f->Name().startsWith(namePrefix) && f->Visible())
            return f;
    return nullptr;
}

// The message box shown now (null when none).
plat::forms::Form* openBox() { return visibleForm(QStringLiteral("frmMsg")); }

// The visible top-level windows of the layer that `owner` owns.
std::vector<plat::HWND> ownedBy(plat::HWND owner)
{
    std::vector<plat::HWND> owned;
    for (plat::HWND top : plat::TopLevelWindows())
        if (plat::GetWindow(top, plat::GW_OWNER) == owner && plat::IsWindowVisible(top))
            owned.push_back(top);
    return owned;
}

// Changes of the active window over a span of the program's own loop, on
// both sides: the layer's, and the window manager's (_NET_ACTIVE_WINDOW,
// read by xprop while it runs; -1 without a window manager); and the
// processor time the program used meanwhile.
struct Activity {
    int layerChanges = 0;
    int desktopChanges = -1;
    qint64 processorMs = 0;
};

Activity watchActivity(int milliseconds)
{
    Activity seen;
    QProcess spy;
    if (windowManagerRuns()) {
        spy.start(QStringLiteral("xprop"), {QStringLiteral("-spy"), QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")});
        spy.waitForStarted(patientMs());
    }
    const qint64 startMs = processorMilliseconds();
    plat::HWND active = plat::GetActiveWindow();
    const QDeadlineTimer deadline(milliseconds);
    plat::ModalLoopOptions loop;
    loop.done = [&] {
        if (plat::GetActiveWindow() != active) {
            active = plat::GetActiveWindow();
            ++seen.layerChanges;
        }
        return deadline.hasExpired();
    };
    plat::RunModalLoop(loop);
    seen.processorMs = processorMilliseconds() - startMs;
    if (windowManagerRuns()) {
        spy.kill();
        spy.waitForFinished(patientMs());
        // The first line is the state when it started.
        seen.desktopChanges = std::max<int>(0, int(spy.readAllStandardOutput().count('\n')) - 1);
    }
    return seen;
}

void expectSettled(const Activity& seen)
{
    EXPECT_LE(seen.layerChanges, 1) << "the active window kept changing";
    if (seen.desktopChanges >= 0) {
        EXPECT_LE(seen.desktopChanges, 1) << "the window manager's active window kept changing";
    }
    EXPECT_LT(seen.processorMs, 1000) << "the program was not idle";
}

// Waits until a window the layer hid is off the X server's screen too (a
// click meant for what lay under it would reach it meanwhile).
bool goneFromScreen(QtScreen& screen, plat::HWND window)
{
    return settleQt([&] {
        if (plat::IsWindowVisible(window))
            return false;
        const plat::QtSurfaceWindow* shown = screen.window(window);
        if (!shown)
            return true;
        const std::optional<QString> state = runTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), xWindowId(shown->winId())});
        return state && !state->contains(QStringLiteral("IsViewable"));
    });
}

// Clicks the ribbon's "Adicionar" and waits for one more add dialog, shown
// and empty: the click opens a dialog for each address on the clipboard,
// which holds none here, whatever another program of the display put
// there. Each click lands a few pixels beside the one before: two at one
// place would be a double click.
vidlark::FrmAdicionarArquivo* openAddDialog(vidlark::FrmPrincipal& form, QtScreen& screen)
{
    if (!plat::setClipboardText(QStringLiteral("nenhum endereço")))
        return nullptr;
    const size_t before = form.dialogosAdicionar().size();
    plat::POINT onButton = ribbonButton(form, 0);
    onButton.x += 4 * static_cast<int>(before);
    if (!clickAt(onButton) || !settleQt([&] { return form.dialogosAdicionar().size() == before + 1; }))
        return nullptr;
    vidlark::FrmAdicionarArquivo* dialog = form.dialogosAdicionar().back();
    return exposed(screen, *dialog) ? dialog : nullptr;
}

} // namespace

// Minimised with its caption button and brought back as a taskbar does: the
// window takes the next click, and the button looks as before.
TEST(DesktopQt, RestoredByTheWindowManagerTheWindowTakesClicks)
{
    if (!windowManagerRuns())
        GTEST_SKIP() << "a restore from the taskbar needs a window manager";
    mainwindowshots::ScreenSetUp setUp;
    QtScreen& screen = setUp.screen;
    ASSERT_TRUE(screen.display()) << "no Qt display (run under xvfb-run)";
    // The ribbon opens the dialogs the program registered.
    vidlark::FrmPrincipal form(QStringLiteral("S"));
    vidlark::RegistrarDialogos([&form] { return &form; });
    plat::QtSurfaceWindow* window = openShown(form, screen);
    ASSERT_NE(window, nullptr);
    const plat::HWND main = form.hWnd();
    plat::RECT r{};
    plat::GetWindowRect(main, &r);
    // The caption bar's minimise button (the flat theme's, 104 pixels from the right).
    const QPoint minimise(r.width() - 91, 11);
    const QPoint buttonFace(r.width() - 100, 3);
    const plat::POINT away{2, 2};
    ASSERT_TRUE(runXdotool({QStringLiteral("mousemove"), QString::number(away.x), QString::number(away.y)}));
    const QImage before = grabWindowWhen(window, [](const QImage& s) { return qBlue(s.pixel(300, 8)) > 200; });

    ASSERT_TRUE(clickAt(pointIn(main, minimise.x(), minimise.y())));
    ASSERT_TRUE(settleQt([&] { return plat::IsIconic(main) && xprop(window->winId(), "WM_STATE").contains(QStringLiteral("Iconic")); }));
    ASSERT_TRUE(runXdotool({QStringLiteral("mousemove"), QString::number(away.x), QString::number(away.y)}));
    ASSERT_TRUE(runTool(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-a"), xWindowId(window->winId())}));
    EXPECT_TRUE(settleQt([&] { return !plat::IsIconic(main) && window->isExposed() && plat::GetActiveWindow() == main; }))
        << "the layer still holds the window minimised";
    const QImage after = grabWindowWhen(window, [&](const QImage& s) { return s.pixel(buttonFace) == before.pixel(buttonFace); });
    save(after, "restored-by-the-window-manager.png");
    EXPECT_EQ(after.pixel(buttonFace), before.pixel(buttonFace)) << "the minimise button kept its pressed look";

    ASSERT_TRUE(clickAt(ribbonButton(form, 11)));
    EXPECT_TRUE(settleQt([] { return visibleForm(QStringLiteral("FrmSobre")) != nullptr; })) << "the click on \"Sobre\" was lost";
    if (plat::forms::Form* about = visibleForm(QStringLiteral("FrmSobre")))
        about->Unload();
    EXPECT_TRUE(form.Unload());
}

// Dialogs, drop-down lists and tips name their owner to the window
// manager, and windows of one size say so; closing a dialog activates its
// owner and leaves the other dialog above it.
TEST(DesktopQt, OwnedWindowsStayAboveTheirOwner)
{
    mainwindowshots::ScreenSetUp setUp;
    QtScreen& screen = setUp.screen;
    ASSERT_TRUE(screen.display()) << "no Qt display (run under xvfb-run)";
    vidlark::FrmPrincipal form(QStringLiteral("S"));
    plat::QtSurfaceWindow* window = openShown(form, screen);
    ASSERT_NE(window, nullptr);
    vidlark::FrmAdicionarArquivo* first = openAddDialog(form, screen);
    ASSERT_NE(first, nullptr);
    vidlark::FrmAdicionarArquivo* second = openAddDialog(form, screen);
    ASSERT_NE(second, nullptr);
    plat::QtSurfaceWindow* firstWindow = screen.window(first->hWnd());
    plat::QtSurfaceWindow* secondWindow = screen.window(second->hWnd());

    // Each owned window names its owner's X window.
    auto expectTransient = [&](const char* what, plat::HWND owned, WId owner) {
        plat::QtSurfaceWindow* shown = screen.window(owned);
        ASSERT_NE(shown, nullptr) << what;
        ASSERT_TRUE(settleQt([&] { return shown->isExposed(); })) << what;
        EXPECT_EQ(transientFor(shown->winId()), owner) << what << " is not transient for its owner";
    };
    expectTransient("the first dialog", first->hWnd(), window->winId());
    expectTransient("the second dialog", second->hWnd(), window->winId());
    for (plat::QtSurfaceWindow* fixed : {window, firstWindow, secondWindow}) {
        const SizeHints hints = sizeHints(fixed->winId());
        EXPECT_EQ(hints.minimum, fixed->size()) << "the smallest size of " << xWindowId(fixed->winId()).toStdString();
        EXPECT_EQ(hints.maximum, fixed->size()) << "the largest size of " << xWindowId(fixed->winId()).toStdString();
    }
    // The presets' list.
    plat::RECT combo{};
    plat::GetWindowRect(static_cast<plat::HWND>(second->txtFormato()->hWnd()), &combo);
    ASSERT_TRUE(clickAt({combo.right - 8, (combo.top + combo.bottom) / 2}));
    ASSERT_TRUE(settleQt([&] { return second->txtFormato()->isListOpen(); })) << "no list";
    const std::vector<plat::HWND> lists = ownedBy(second->hWnd());
    ASSERT_FALSE(lists.empty());
    for (plat::HWND list : lists)
        expectTransient("the list", list, secondWindow->winId());
    ASSERT_TRUE(pressKeys({QStringLiteral("Escape")}));
    ASSERT_TRUE(settleQt([&] { return !second->txtFormato()->isListOpen(); }));
    for (plat::HWND list : lists)
        ASSERT_TRUE(goneFromScreen(screen, list)) << "the list stayed over the dialog";
    // A tip (the title's button with no address given).
    ASSERT_TRUE(clickAt(centreOf(static_cast<plat::HWND>(second->control(QStringLiteral("USBtn"), 4)->hWnd()))));
    ASSERT_TRUE(settleQt([&] { return ownedBy(second->hWnd()).size() == 1; })) << "no tip";
    expectTransient("the tip", ownedBy(second->hWnd()).front(), secondWindow->winId());

    // "Sair" closes the second dialog (a tip in its way or not): its owner
    // is active, the first stays above it.
    ASSERT_TRUE(clickAt(centreOf(static_cast<plat::HWND>(second->control(QStringLiteral("USBtn"), 2)->hWnd()))));
    ASSERT_TRUE(settleQt([&] { return form.dialogosAdicionar().size() == 1; }));
    EXPECT_TRUE(settleQt([&] { return plat::GetActiveWindow() == form.hWnd(); })) << "closing the dialog did not activate its owner";
    if (windowManagerRuns()) {
        const WId firstId = firstWindow->winId(), mainId = window->winId();
        EXPECT_TRUE(settleQt([&] {
            const QList<WId> stack = stackingOrder();
            return stack.contains(firstId) && stack.indexOf(firstId) > stack.indexOf(mainId);
        })) << "the open dialog fell behind the main window";
    }
    save(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), "dialog-above-its-owner.png");
    EXPECT_TRUE(first->Unload());
    EXPECT_TRUE(form.Unload());
}

// Shows the main window on the screen and gives its list one row; null when
// there is no display or the window does not show.
plat::QtSurfaceWindow* showWithAClip(mainwindowshots::ScreenSetUp& setUp, vidlark::FrmPrincipal& form)
{
    if (!setUp.screen.display())
        return nullptr;
    const QString folder = setUp.home.filePath(QStringLiteral("Vídeos")) + QLatin1Char('/');
    QDir().mkpath(folder);
    plat::QtSurfaceWindow* window = openShown(form, setUp.screen);
    if (window)
        form.AddLink(kVideo, QStringLiteral("Clipe de teste"), QStringLiteral("[Audio] MP3 192Kbps"), folder, QStringLiteral("N"), QString(), false);
    return window;
}

// The main window shown on the screen with one row in its list.
struct WindowWithAClip {
    mainwindowshots::ScreenSetUp setUp;
    vidlark::FrmPrincipal form{QStringLiteral("S")};
    plat::QtSurfaceWindow* window = nullptr;

    bool open() { return (window = showWithAClip(setUp, form)) != nullptr; }
};

// The services through which the main window reaches the short-address
// window, as the start-up hands them to it.
vidlark::MainWindowServices handedTo(vidlark::FrmUrlCompactada& shortAddress)
{
    vidlark::MainWindowServices services;
    services.urlCompactadaCarregada = [&shortAddress] { return shortAddress.Carregado(); };
    services.exibirUrlCompactada = [&shortAddress](const QString& url) { shortAddress.ExibirComUrl(url); };
    return services;
}

// The main window shown with one row, that row chosen, and the short-address
// window beside it; the fake service answers for the short addresses.
struct ShortAddressBesideAClip {
    mainwindowshots::ScreenSetUp setUp;
    FakeWebService service;
    // The short-address window's form file is the program's, beside its own.
    ScopedEnv forms{"VIDLARK_FORMS_FOLDER", plat::programFolder() + QStringLiteral("/Forms")};
    vidlark::FrmUrlCompactada shortAddress{nullptr};
    vidlark::FrmPrincipal form{QStringLiteral("S"), handedTo(shortAddress)};
    plat::QtSurfaceWindow* window = nullptr;

    bool open()
    {
        window = showWithAClip(setUp, form);
        if (window)
            form.GridDownloads()->setRow(0);
        return window != nullptr;
    }
};

// While the main window asks whether to remove a row, a click on the list
// under the box and the keys Delete and Enter reach the box (Enter: its
// default answer), never the window it holds off.
TEST(DesktopQt, AModalQuestionHoldsItsWindowOff)
{
    WindowWithAClip shown;
    ASSERT_TRUE(shown.open()) << "no Qt display (run under xvfb-run), or the window did not show";
    QtScreen& screen = shown.setUp.screen;
    vidlark::FrmPrincipal& form = shown.form;
    plat::QtSurfaceWindow* window = shown.window;
    vellumark::USFlexGrid* grid = form.GridDownloads();
    grid->setRow(0);
    const plat::POINT onList = centreOf(static_cast<plat::HWND>(grid->hWnd()));

    std::set<plat::HWND> boxes;
    WId boxOwner = 0;
    plat::HWND activeAfterClick = 0;
    bool acted = false;
    QDeadlineTimer giveUp;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        plat::forms::Form* box = openBox();
        if (!box)
            return;
        boxes.insert(box->hWnd());
        // A box the keys did not answer goes, answered with nothing.
        if (acted && giveUp.hasExpired())
            box->Unload();
        if (acted || !screen.window(box->hWnd()) || !screen.window(box->hWnd())->isExposed())
            return;
        acted = true;
        giveUp = testDeadline();
        boxOwner = transientFor(screen.window(box->hWnd())->winId());
        ASSERT_TRUE(clickAt(onList));
        // A click that activated the list would have done so by now: the
        // layer takes it in the same pass as the X server's event.
        settleQt([] { return false; }, 300);
        activeAfterClick = plat::GetActiveWindow();
        ASSERT_TRUE(pressKeys({QStringLiteral("Delete"), QStringLiteral("Return")}));
    });
    watch.start(20);
    ASSERT_TRUE(clickAt(ribbonButton(form, 2)));
    const bool answered = settleQt([&] { return acted && !openBox(); }) && !giveUp.hasExpired();
    watch.stop();
    EXPECT_TRUE(answered) << "Enter did not answer the box";
    EXPECT_EQ(boxes.size(), 1u) << "a second question opened";
    EXPECT_EQ(boxOwner, window->winId()) << "the box is not transient for the window it holds off";
    EXPECT_TRUE(boxes.count(activeAfterClick)) << "the click activated the window the box holds off";
    EXPECT_EQ(grid->ListCount(), 1) << "the box's default answer (\"Não\") keeps the row";
    EXPECT_TRUE(plat::IsWindowEnabled(form.hWnd()));
    EXPECT_TRUE(form.Unload());
}

// The short-address window opens its error box from its own activation
// handler when the service fails it (after a wait): the activation settles
// and the program goes idle; Enter closes the box.
TEST(DesktopQt, AnErrorBoxFromAnActivationHandlerSettles)
{
    ShortAddressBesideAClip shown;
    ASSERT_TRUE(shown.open()) << "no Qt display (run under xvfb-run), or the window did not show";
    // The service takes its time (the loop runs meanwhile, as the desktop's
    // activations arrive) and then refuses.
    shown.service.setReply(FakeWebService::kShortAddress, "N|indisponível", std::chrono::milliseconds(1500));

    // The box holds the command in its loop: the watch runs from there.
    Activity seen;
    bool boxShown = false, closedByEnter = false;
    plat::SetTimer(0, 0, 50, [&](plat::HWND, plat::UINT, plat::UINT_PTR id, plat::DWORD) {
        plat::forms::Form* box = openBox();
        if (!box || !exposed(shown.setUp.screen, *box))
            return;
        plat::KillTimer(0, id);
        boxShown = true;
        // Lets the box's own activation pass before the watch begins;
        // what the watch counts after it is the fault.
        settleQt([] { return false; }, 500);
        seen = watchActivity(10000);
        save(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), "error-box-from-activation.png");
        closedByEnter = pressKeys({QStringLiteral("Return")}) && settleQt([] { return !openBox(); });
        while (plat::forms::Form* left = openBox())
            left->Unload();
    });
    shown.form.comandos()->ExecutarComandoMenu(entrada::UrlCompactada);
    ASSERT_TRUE(settleQt([&] { return boxShown && !openBox(); })) << "no error box";
    expectSettled(seen);
    EXPECT_TRUE(closedByEnter) << "Enter did not close the box";
    shown.shortAddress.Unload();
    EXPECT_TRUE(shown.form.Unload());
}

// The short-address window put behind the main window by a click on it is
// brought forward by its menu entry, as it stands (no second request).
TEST(DesktopQt, TheShortAddressEntryBringsTheOpenWindowForward)
{
    ShortAddressBesideAClip shown;
    ASSERT_TRUE(shown.open()) << "no Qt display (run under xvfb-run), or the window did not show";
    QtScreen& screen = shown.setUp.screen;
    vidlark::FrmPrincipal& form = shown.form;
    vidlark::FrmUrlCompactada& shortAddress = shown.shortAddress;
    FakeWebService& service = shown.service;
    plat::QtSurfaceWindow* window = shown.window;
    service.setReply(FakeWebService::kShortAddress, "S|123");

    form.comandos()->ExecutarComandoMenu(entrada::UrlCompactada);
    ASSERT_TRUE(shortAddress.isLoaded());
    plat::QtSurfaceWindow* shortWindow = exposed(screen, shortAddress);
    ASSERT_NE(shortWindow, nullptr);
    auto* id = shortAddress.control<vellumark::USTextBox>(QStringLiteral("txtIdRetorno"));
    ASSERT_TRUE(settleQt([&] { return id->Text() == QStringLiteral("123"); })) << "no id for the row's address";
    const size_t requests = service.requestsFor(FakeWebService::kShortAddress).size();
    const WId mainId = window->winId(), shortId = shortWindow->winId();
    auto above = [&](WId top, WId below) {
        const QList<WId> stack = stackingOrder();
        return stack.indexOf(top) > stack.indexOf(below) && stack.contains(below);
    };

    // A click on the list where the window does not cover it.
    plat::RECT list{}, over{};
    plat::GetWindowRect(static_cast<plat::HWND>(form.GridDownloads()->hWnd()), &list);
    plat::GetWindowRect(shortAddress.hWnd(), &over);
    const plat::POINT onList{list.left + 12, list.bottom - 12};
    ASSERT_FALSE(onList.x >= over.left && onList.x < over.right && onList.y >= over.top && onList.y < over.bottom);
    ASSERT_TRUE(clickAt(onList));
    ASSERT_TRUE(settleQt([&] { return plat::GetActiveWindow() == form.hWnd(); }));
    if (windowManagerRuns()) {
        ASSERT_TRUE(settleQt([&] { return above(mainId, shortId); })) << "the click did not put the window behind";
    }

    form.comandos()->ExecutarComandoMenu(entrada::UrlCompactada);
    EXPECT_TRUE(settleQt([&] { return plat::GetActiveWindow() == shortAddress.hWnd(); })) << "the entry did not activate the window";
    if (windowManagerRuns()) {
        EXPECT_TRUE(settleQt([&] { return above(shortId, mainId) && activeXWindow() == shortId; })) << "the window stayed behind";
    }
    // A second request would have gone out by now: the window asks as it activates.
    settleQt([] { return false; }, 300);
    save(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), "short-address-brought-forward.png");
    EXPECT_EQ(service.requestsFor(FakeWebService::kShortAddress).size(), requests) << "the window asked again";
    EXPECT_EQ(id->Text(), QStringLiteral("123"));
    shortAddress.Unload();
    EXPECT_TRUE(form.Unload());
}

// "Adicionar Vários" opens one add dialog for each address and closes: the
// last dialog opened is the active one, for the layer and for the window
// manager, and takes the typed text and Alt+S ("Sair"); with five, the
// activation settles and the program goes idle. The dialogs closed one by
// one with Alt+S, a new add dialog takes clicks and typed text.
TEST(DesktopQt, AfterAddingSeveralTheLastDialogIsActive)
{
    mainwindowshots::ScreenSetUp setUp;
    QtScreen& screen = setUp.screen;
    ASSERT_TRUE(screen.display()) << "no Qt display (run under xvfb-run)";
    // The ribbon opens the dialogs the program registered.
    vidlark::FrmPrincipal form(QStringLiteral("S"));
    vidlark::RegistrarDialogos([&form] { return &form; });
    ASSERT_NE(openShown(form, screen), nullptr);
    for (const int count : {2, 5}) {
        SCOPED_TRACE(count);
        plat::POINT onButton = ribbonButton(form, 1);
        onButton.x += count;
        ASSERT_TRUE(clickAt(onButton));
        ASSERT_TRUE(settleQt([] { return visibleForm(QStringLiteral("FrmAdicionarVariosArquivos")) != nullptr; }));
        auto* several = dynamic_cast<vidlark::FrmAdicionarVariosArquivos*>(visibleForm(QStringLiteral("FrmAdicionarVariosArquivos")));
        ASSERT_NE(several, nullptr);
        ASSERT_NE(exposed(screen, *several), nullptr);
        QStringList addresses;
        for (int i = 1; i <= count; ++i)
            addresses << QStringLiteral("http://www.youtube.com/watch?v=dQw4w9WgXc%1").arg(i);
        several->txtLinks()->setText(addresses.join(QStringLiteral("\r\n")));
        ASSERT_TRUE(clickAt(centreOf(static_cast<plat::HWND>(several->control(QStringLiteral("USBtn"), 0)->hWnd()))));
        ASSERT_TRUE(settleQt([&] { return form.dialogosAdicionar().size() == size_t(count) && !several->isLoaded(); }));

        vidlark::FrmAdicionarArquivo* last = form.dialogosAdicionar().back();
        ASSERT_NE(exposed(screen, *last), nullptr);
        const WId lastOnScreen = screen.window(last->hWnd())->winId();
        EXPECT_TRUE(settleQt([&] { return plat::GetActiveWindow() == last->hWnd(); })) << "the last dialog opened is not the active one";
        if (windowManagerRuns()) {
            EXPECT_TRUE(settleQt([&] { return activeXWindow() == lastOnScreen; })) << "the window manager activated another window";
        }
        if (count == 5)
            expectSettled(watchActivity(10000));
        EXPECT_EQ(plat::GetActiveWindow(), last->hWnd()) << "the activation moved on";

        auto* box = dynamic_cast<vellumark::USTextBox*>(last->ActiveControl());
        ASSERT_NE(box, nullptr) << "no box of the last dialog has the focus";
        ASSERT_TRUE(runXdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), QStringLiteral("abc")}));
        EXPECT_TRUE(settleQt([&] { return box->Text().contains(QStringLiteral("abc")); })) << "the typed text was lost";
        save(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), count == 2 ? "added-two.png" : "added-five.png");
        ASSERT_TRUE(pressKeys({QStringLiteral("alt+s")}));
        EXPECT_TRUE(settleQt([&] { return form.dialogosAdicionar().size() == size_t(count - 1); })) << "Alt+S did not close the last dialog";
        EXPECT_TRUE(form.isLoaded());

        // The others in turn, the top one clicked and closed with Alt+S.
        while (!form.dialogosAdicionar().empty()) {
            vidlark::FrmAdicionarArquivo* top = form.dialogosAdicionar().back();
            const size_t open = form.dialogosAdicionar().size();
            ASSERT_TRUE(clickAt(pointIn(top->hWnd(), 250, 40)));
            ASSERT_TRUE(pressKeys({QStringLiteral("alt+s")}));
            ASSERT_TRUE(settleQt([&] { return form.dialogosAdicionar().size() == open - 1; })) << "Alt+S did not close the dialog";
        }
    }
    vidlark::FrmAdicionarArquivo* fresh = openAddDialog(form, screen);
    ASSERT_NE(fresh, nullptr);
    ASSERT_TRUE(clickAt(centreOf(static_cast<plat::HWND>(fresh->txtUrl()->hWnd()))));
    ASSERT_TRUE(runXdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), QStringLiteral("abc")}));
    EXPECT_TRUE(settleQt([&] { return fresh->txtUrl()->Text() == QStringLiteral("abc"); })) << "the typed text was lost";
    vellumark::USCheckBox* hd = fresh->USCheck(0);
    const int16_t value = hd->Value();
    ASSERT_TRUE(clickAt(pointIn(static_cast<plat::HWND>(hd->hWnd()), 7, int(hd->ScaleHeight()) / 2)));
    EXPECT_TRUE(settleQt([&] { return hd->Value() != value; })) << "the click was lost";
    EXPECT_TRUE(fresh->Unload());
    EXPECT_TRUE(form.Unload());
}

// From a row of the list, Tab reaches the ribbon's two check boxes
// ("Minimizar para a bandeja", then "Desligar o computador..."), each showing
// its focus mark while it has the focus (the screen's pixels of the box
// change when the focus moves on).
TEST(DesktopQt, TheFocusedCheckBoxShowsItsMark)
{
    WindowWithAClip shown;
    ASSERT_TRUE(shown.open()) << "no Qt display (run under xvfb-run), or the window did not show";
    vidlark::FrmPrincipal& form = shown.form;
    plat::QtSurfaceWindow* window = shown.window;
    vellumark::USFlexGrid* grid = form.GridDownloads();
    ASSERT_TRUE(clickAt(pointIn(static_cast<plat::HWND>(grid->hWnd()), 60, 30)));
    ASSERT_TRUE(settleQt([&] { return form.ActiveControl() == grid; }));
    ASSERT_TRUE(runXdotool({QStringLiteral("mousemove"), QStringLiteral("2"), QStringLiteral("2")}));

    vellumark::USCheckBox* boxes[] = {form.chkMinimizar(), form.txtDesligarPC()};
    // The pixels of a box that differ between two pictures of the window.
    auto changedIn = [&](const vellumark::USCheckBox* box, const QImage& a, const QImage& b) {
        plat::RECT r{}, w{};
        plat::GetWindowRect(static_cast<plat::HWND>(box->hWnd()), &r);
        plat::GetWindowRect(form.hWnd(), &w);
        int changed = 0;
        for (int y = r.top - w.top; y < r.bottom - w.top; ++y)
            for (int x = r.left - w.left; x < r.right - w.left; ++x)
                changed += a.pixel(x, y) != b.pixel(x, y);
        return changed;
    };
    // Each Tab: the focus on the next box, and the screen once that box
    // looks other than before (or after four seconds).
    QImage before = grabWindowWhen(window, [](const QImage&) { return true; });
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(pressKeys(i == 0 ? QStringList(5, QStringLiteral("Tab")) : QStringList{QStringLiteral("Tab")}));
        ASSERT_TRUE(settleQt([&] { return form.ActiveControl() == boxes[i]; })) << "the focus is not on check box " << i;
        const QImage after = grabWindowWhen(window, [&](const QImage& shot) { return changedIn(boxes[i], before, shot) > 0; });
        save(after, i == 0 ? "focus-on-check-box.png" : "focus-on-second-check-box.png");
        EXPECT_GE(changedIn(boxes[i], before, after), 20) << "no focus mark on check box " << i;
        if (i == 1) {
            EXPECT_GE(changedIn(boxes[0], before, after), 20) << "the first box kept its mark";
        }
        before = after;
    }
    EXPECT_EQ(boxes[0]->Value(), 0);
    EXPECT_EQ(boxes[1]->Value(), 0);
    EXPECT_TRUE(form.Unload());
}

// A download runs when the user closes the window: the close is refused
// with its box, and the transfer goes on under the box (as it does under
// "Sobre") until the user answers it.
TEST(DesktopQt, TheTransferGoesOnUnderTheCloseRefusal)
{
    mainwindowshots::ScreenSetUp setUp;
    QtScreen& screen = setUp.screen;
    ASSERT_TRUE(screen.display()) << "no Qt display (run under xvfb-run)";
    const QString clip = makeClip(setUp.home.path(), ClipKind::Flv, QString(), {.seconds = 8});
    ASSERT_FALSE(clip.isEmpty());
    // The transfer waits at a quarter of the file until the refusal is up,
    // so that the test sees it under way whatever the machine's pace.
    std::atomic<bool> holding{true};
    const std::size_t quarter = static_cast<std::size_t>(QFileInfo(clip).size() / 4);
    VideoSite site(clip, std::chrono::milliseconds(150), [&](std::size_t offset) { return holding && offset >= quarter; });
    const QString folder = setUp.home.filePath(QStringLiteral("Vídeos")) + QLatin1Char('/');
    QDir().mkpath(folder);
    vidlark::FrmPrincipal form(QStringLiteral("S"));
    ASSERT_NE(openShown(form, screen), nullptr);
    form.AddLink(VideoSite::page(1), QStringLiteral("Clipe"), QStringLiteral("Não Converter"), folder, QStringLiteral("N"), QString(), false);
    int reports = 0;
    int16_t percent = 0;
    form.DownFile()->Progresso.connect([&](int16_t p, const QString&) {
        ++reports;
        percent = p;
    });
    const QString refusal = QStringLiteral("Existe(m) download(s) em andamento");
    const auto lastBoxSays = [](const QString& part) {
        const std::vector<plat::ModalRequest> shown = plat::modalRequests();
        return !shown.empty() && shown.back().text.contains(part);
    };
    plat::HWND box = 0;
    int reportsAtRefusal = 0;
    int16_t percentAtRefusal = 0;
    bool movedUnderTheBox = false;
    // The download's report closes by itself after fifteen seconds, which
    // a busy machine may take to reach it: held.
    HeldBoxWaits held;
    UserMoves moves(QStringLiteral("desktop-recusa-tempo-esgotado.png"), [] {
        for (plat::forms::Form* f : plat::forms::Forms())
            if (f->Name().startsWith(QStringLiteral("frmMsg")) && f->isLoaded())
                f->Unload();
    });
    moves.then("the download clicked", [&] { return clickAt(ribbonButton(form, 3)); })
        .then("the transfer under way", [&] { return form.DownFile()->Baixando() && percent > 0 && percent < 50; })
        .then("the window's close clicked", [&] { return clickAt(captionCloseButton(form.hWnd())); })
        .then("the refusal shown",
              [&] {
                  plat::forms::Form* up = openBox();
                  if (!up || !lastBoxSays(refusal) || !screen.window(up->hWnd()) || !screen.window(up->hWnd())->isExposed())
                      return false;
                  box = up->hWnd();
                  reportsAtRefusal = reports;
                  percentAtRefusal = percent;
                  holding = false;
                  return true;
              })
        .then("the transfer moved under the box",
              [&] {
                  movedUnderTheBox = plat::IsWindow(box) && reports > reportsAtRefusal + 3 && percent > percentAtRefusal;
                  if (movedUnderTheBox)
                      save(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), "desktop-baixando-sob-recusa.png");
                  return movedUnderTheBox;
              })
        .then("the refusal answered", [&] { return plat::GetActiveWindow() == box && pressKeys({QStringLiteral("o")}); })
        .then("the download's report answered",
              [&] { return openBox() && lastBoxSays(QStringLiteral("todos os downloads foram concluídos")) && pressKeys({QStringLiteral("o")}); })
        .then("the window idle", [&] { return !openBox() && !form.DownFile()->Baixando(); });
    moves.run();

    EXPECT_TRUE(movedUnderTheBox);
    EXPECT_EQ(form.GridDownloads()->CellText(0, vidlark::coluna::Status), QStringLiteral("100%"));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("Clipe.flv")));
    EXPECT_TRUE(form.Unload());
    pumpQt();
}

// Every click on a check box of a fresh add dialog toggles it: on its
// square and along its caption, the gaps between the letters too.
TEST(DesktopQt, EveryClickOnACheckBoxTogglesIt)
{
    mainwindowshots::ScreenSetUp setUp;
    QtScreen& screen = setUp.screen;
    ASSERT_TRUE(screen.display()) << "no Qt display (run under xvfb-run)";
    vidlark::FrmPrincipal form(QStringLiteral("S"));
    ASSERT_NE(openShown(form, screen), nullptr);
    vidlark::FrmAdicionarArquivo* dialog = openAddDialog(form, screen);
    ASSERT_NE(dialog, nullptr);

    // From the box's left edge: the middle of the square, then along the caption.
    const int places[] = {7, 24, 33, 47, 61, 80, 97, 118, 139};
    QStringList missed;
    int clicks = 0;
    for (int i = 0; i < 4; ++i) {
        vellumark::USCheckBox* box = dialog->USCheck(i);
        ASSERT_TRUE(box);
        const int middle = int(box->ScaleHeight()) / 2;
        for (const int x : places) {
            const int16_t before = box->Value();
            ASSERT_TRUE(clickAt(pointIn(static_cast<plat::HWND>(box->hWnd()), x, middle)));
            ++clicks;
            if (!settleQt([&] { return box->Value() != before; }))
                missed << QStringLiteral("box %1 at x %2").arg(i).arg(x);
        }
    }
    EXPECT_TRUE(missed.isEmpty()) << missed.size() << " of " << clicks << " clicks lost: " << missed.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(dialog->Unload());
    EXPECT_TRUE(form.Unload());
}

// The list's import and export dialogs: Qt's own texts in Portuguese, the
// user's documents folder, the filter as the program wrote it.
TEST(DesktopQt, TheListsFileDialogsSpeakPortuguese)
{
    mainwindowshots::ScreenSetUp setUp([](int& argc, char** argv) -> std::unique_ptr<QGuiApplication> {
        return std::make_unique<QApplication>(argc, argv);
    });
    QtScreen& screen = setUp.screen;
    ASSERT_TRUE(screen.display()) << "no Qt display (run under xvfb-run)";
    ASSERT_TRUE(plat::installQtTranslations());
    const QString folder = setUp.home.filePath(QStringLiteral("Vídeos")) + QLatin1Char('/');
    QDir().mkpath(folder);
    vidlark::FrmPrincipal form(QStringLiteral("S"));
    ASSERT_NE(openShown(form, screen), nullptr);
    form.AddLink(kVideo, QStringLiteral("Clipe de teste"), QStringLiteral("[Audio] MP3 192Kbps"), folder, QStringLiteral("N"), QString(), false);
    form.GridDownloads()->setRow(0);

    struct Seen {
        QString folder, filter, lookIn, accept, cancel;
    };
    const struct {
        int32_t entry;
        const char* shot;
        const char* accept;
    } dialogs[] = {{entrada::Importar, "file-dialog-import.png", "&Abrir"}, {entrada::Exportar, "file-dialog-export.png", "&Salvar"}};
    for (const auto& d : dialogs) {
        Seen seen;
        QTimer::singleShot(0, [&] {
            // The dialog runs Qt's own loop: looked at from there, then cancelled.
            QTimer* look = new QTimer;
            QObject::connect(look, &QTimer::timeout, [&, look] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                if (!dialog || !dialog->isVisible())
                    return;
                look->stop();
                look->deleteLater();
                seen.folder = dialog->directory().absolutePath();
                if (auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
                    seen.filter = types->currentText();
                if (auto* label = dialog->findChild<QLabel*>(QStringLiteral("lookInLabel")))
                    seen.lookIn = label->text();
                if (auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))) {
                    if (QPushButton* accept = buttons->button(dialog->acceptMode() == QFileDialog::AcceptOpen ? QDialogButtonBox::Open : QDialogButtonBox::Save))
                        seen.accept = accept->text();
                    if (QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel))
                        seen.cancel = cancel->text();
                }
                save(dialog->grab().toImage(), d.shot);
                dialog->reject();
            });
            look->start(20);
        });
        form.comandos()->ExecutarComandoMenu(d.entry);
        EXPECT_EQ(seen.folder, QDir(plat::documentsFolder()).absolutePath()) << d.shot;
        EXPECT_EQ(seen.filter, QStringLiteral("PlayList do Vidlark (*.Tb)")) << d.shot;
        EXPECT_EQ(seen.lookIn, QStringLiteral("Procurar em:")) << d.shot;
        EXPECT_EQ(seen.accept, QString::fromLatin1(d.accept)) << d.shot;
        EXPECT_EQ(seen.cancel, QStringLiteral("Cancelar")) << d.shot;
    }
    EXPECT_TRUE(form.Unload());
}
