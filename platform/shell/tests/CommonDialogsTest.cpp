/*
 * Drives the file, folder, colour and font dialogs in two ways. In the headless tests answers are
 * queued first, each dialog takes the one at the head, and a log of requests shows what was asked.
 * In the Qt test a timer set before the blocking call runs inside the dialog's own event loop and
 * works the real widget. A ModalScope in each test collects the dialogs that found no answer,
 * which is how a forgotten answer shows up.
 */
#include "platform/shell/CommonDialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "platform/display/Display.h"
#include "platform/display/QtDisplay.h"
#include "platform/display/QtSurfaceWindow.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"

using namespace plat;

namespace {

FileDialogOptions mediaOptions()
{
    FileDialogOptions options;
    options.title = QStringLiteral("Abrir Arquivo");
    // The second names its patterns itself, as the program's own filters do.
    options.filters = {{QStringLiteral("Áudio"), QStringLiteral("*.mp3;*.wav")}, {QStringLiteral("Todos (*.*)"), QStringLiteral("*.*")}};
    options.filterIndex = 2;
    return options;
}

// A top-level window, or a child of `parent` when the style says WS_CHILD.
HWND makeWindow(HWND parent = 0, DWORD style = WS_POPUP | WS_VISIBLE)
{
    CreateWindowOptions o;
    o.style = style;
    o.width = 200;
    o.height = 100;
    o.parent = parent;
    o.procedure = [](HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); };
    return CreateWindowEx(o);
}

} // namespace

// The owner reaches the dialog; a dialog that cannot be shown says so
// instead of passing for a cancel.
TEST(CommonDialogs, OwnersReachTheDialogsAndFailuresAreNoCancels)
{
    ModalScope scope;
    const HWND form = makeWindow();
    const HWND stale = makeWindow();
    ASSERT_TRUE(form && stale);
    // The handle was valid once, so this covers an owner that has gone, not a handle that never
    // existed.
    DestroyWindow(stale);

    queueModalAnswer(ModalAnswer::folder(QStringLiteral("/m/saida")));
    queueModalAnswer(ModalAnswer::failure(ModalKind::OpenFile));
    queueModalAnswer(ModalAnswer::cancel(ModalKind::Colour));

    FolderDialogOptions folder;
    folder.owner = form;
    EXPECT_TRUE(showFolderDialog(folder).accepted);

    // No window behind the handle: failed, and the queued answer stays for
    // the next dialog.
    FileDialogOptions open = mediaOptions();
    open.owner = stale;
    const auto noOwner = showOpenFileDialog(open);
    EXPECT_TRUE(noOwner.failed);
    EXPECT_FALSE(noOwner.accepted);
    // Three answers were queued and the folder dialog took one. The dialog with the stale owner
    // took none, so the failure and the cancel are still waiting.
    EXPECT_EQ(pendingModalAnswers(), 2u);

    const auto failed = showOpenFileDialog(mediaOptions());
    EXPECT_TRUE(failed.failed);
    EXPECT_FALSE(failed.accepted);
    const auto cancelled = showColourDialog({});
    EXPECT_FALSE(cancelled.failed);
    EXPECT_FALSE(cancelled.accepted);

    // The log also holds the dialog that failed over its owner: folder, stale open, failed open
    // and colour make four. An owner left unset is logged as 0.
    const auto requests = modalRequests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].owner, form);
    EXPECT_EQ(requests[1].owner, stale);
    EXPECT_EQ(requests[2].owner, 0u);
    // A failed dialog does not count as unanswered, whether the owner or the queued answer made it
    // fail.
    EXPECT_TRUE(scope.m_unanswered.empty());
    DestroyWindow(form);
}

TEST(CommonDialogs, HeadlessDialogsTakeTheirAnswers)
{
    ModalScope scope;
    // The same two files are queued twice, first with filter 1 and then with no filter named, for
    // a dialog that allows several files and one that does not.
    queueModalAnswer(ModalAnswer::openFiles({QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.mp3")}, 1));
    queueModalAnswer(ModalAnswer::openFiles({QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.mp3")}));
    queueModalAnswer(ModalAnswer::cancel(ModalKind::SaveFile));
    queueModalAnswer(ModalAnswer::saveFile(QStringLiteral("/m/lista.Tb")));
    queueModalAnswer(ModalAnswer::folder(QStringLiteral("/m/saida")));
    queueModalAnswer(ModalAnswer::chosenColour(0xFF123456u));
    FontChoice tahoma{QStringLiteral("Tahoma"), 8.25, true, false, false, false, 0};
    queueModalAnswer(ModalAnswer::chosenFont(tahoma));

    FileDialogOptions multiple = mediaOptions();
    multiple.allowMultiple = true;
    auto several = showOpenFileDialog(multiple);
    EXPECT_TRUE(several.accepted);
    EXPECT_EQ(several.paths, (QStringList{QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.mp3")}));
    EXPECT_EQ(several.filterIndex, 1);

    // A dialog for one file gives one file, and keeps the filter it opened with.
    auto single = showOpenFileDialog(mediaOptions());
    EXPECT_EQ(single.paths, QStringList{QStringLiteral("/m/a.mp3")});
    EXPECT_EQ(single.filterIndex, 2);

    FileDialogOptions save = mediaOptions();
    save.title = QStringLiteral("Salvar Arquivo");
    auto cancelled = showSaveFileDialog(save);
    EXPECT_FALSE(cancelled.accepted);
    EXPECT_TRUE(cancelled.paths.isEmpty());
    // The first save dialog used up the cancel, so the same options now reach the file answer
    // behind it.
    EXPECT_EQ(showSaveFileDialog(save).paths, QStringList{QStringLiteral("/m/lista.Tb")});

    FolderDialogOptions folder;
    folder.title = QStringLiteral("Pasta");
    EXPECT_EQ(showFolderDialog(folder).value, QStringLiteral("/m/saida"));
    // The answer carries 0xFF in its top byte, and the dialog returns the three colour bytes
    // without it.
    EXPECT_EQ(showColourDialog({}).value, 0x123456u);
    EXPECT_EQ(showFontDialog({}).value, tahoma);
    EXPECT_TRUE(scope.m_unanswered.empty());
    // Two open, two save, one folder, one colour and one font dialog make seven. Index 2 is the
    // first save dialog: a cancelled dialog is logged like an accepted one.
    EXPECT_EQ(modalRequests().size(), 7u);
    EXPECT_EQ(modalRequests()[2].title, QStringLiteral("Salvar Arquivo"));

    // Nothing queued: each ends at once as cancelled, and says so.
    EXPECT_FALSE(showOpenFileDialog(mediaOptions()).accepted);
    EXPECT_FALSE(showFolderDialog({}).accepted);
    EXPECT_FALSE(showColourDialog({}).accepted);
    EXPECT_FALSE(showFontDialog({}).accepted);
    // Reports arrive in the order the dialogs were shown, so index 0 is the open dialog and index
    // 3 the font dialog.
    ASSERT_EQ(scope.m_unanswered.size(), 4u);
    EXPECT_EQ(scope.m_unanswered[0].kind, ModalKind::OpenFile);
    EXPECT_EQ(scope.m_unanswered[3].kind, ModalKind::Font);
}

TEST(CommonDialogs, TheFontDialogKeepsItsSizeRangeAndReportsTheWeight)
{
    ModalScope scope;
    FontDialogOptions ranged;
    ranged.minPointSize = 8;
    ranged.maxPointSize = 72;
    struct Row {
        double answered, kept;
        int weight, effective;
        bool bold;
    };
    // The size is clamped to 8..72: 100 becomes 72, 4 becomes 8, and 10 stays. A weight that is
    // given is reported as it is, here 600; with weight 0 the bold flag decides, giving 700 when
    // set and 400 when not.
    for (const Row& r : {Row{100, 72, 600, 600, true}, Row{4, 8, 0, 700, true}, Row{10, 10, 0, 400, false}}) {
        queueModalAnswer(ModalAnswer::chosenFont({QStringLiteral("Verdana"), r.answered, r.bold, false, false, false, r.weight}));
        const auto chosen = showFontDialog(ranged);
        EXPECT_EQ(chosen.value.pointSize, r.kept) << r.answered;
        EXPECT_EQ(chosen.value.effectiveWeight(), r.effective) << r.answered;
    }
    queueModalAnswer(ModalAnswer::chosenFont({QStringLiteral("Verdana"), 100, false, false, false, false, 0}));
    EXPECT_EQ(showFontDialog({}).value.pointSize, 100) << "no range: any size";
}

TEST(CommonDialogs, QtDialogsRunModally)
{
    ModalScope scope;
    DisplayScope qt("qt");
    QTemporaryDir dir;
    const QString wanted = dir.filePath(QStringLiteral("b.wav"));
    QFile(dir.filePath(QStringLiteral("a.mp3"))).open(QIODevice::WriteOnly);
    QFile(wanted).open(QIODevice::WriteOnly);

    QString filterShown;
    // The call that shows the dialog blocks until it closes, so the work on it has to be queued
    // beforehand. A timer of 0 ms fires once the dialog's event loop runs, when the dialog is the
    // active modal widget.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        filterShown = dialog->selectedNameFilter();
        // The name filters count from zero here, while the result's filterIndex counts from one:
        // picking entry 0 gives 1 below.
        dialog->selectNameFilter(dialog->nameFilters().at(0));
        dialog->selectFile(wanted);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    FileDialogOptions options = mediaOptions();
    options.initialFolder = dir.path();
    auto chosen = showOpenFileDialog(options);
    // The caption already contains its patterns, so it is shown as written, with no second "(*.*)"
    // added.
    EXPECT_EQ(filterShown, QStringLiteral("Todos (*.*)"));
    EXPECT_TRUE(chosen.accepted);
    EXPECT_EQ(chosen.paths, QStringList{wanted});
    EXPECT_EQ(chosen.filterIndex, 1);

    // A dialog owned by a child control stays above the control's top-level
    // window.
    auto display = std::dynamic_pointer_cast<QtDisplay>(installDisplay(DisplayKind::Qt));
    ASSERT_TRUE(display);
    const HWND form = makeWindow();
    // The dialog is given the button as owner, but a child control is not the window to stack
    // against. The expected transient parent is the Qt window of the form around it.
    const HWND button = makeWindow(form, WS_CHILD | WS_VISIBLE);
    // Pending window work is let through before the form's Qt window is looked up.
    DoEvents();
    ASSERT_NE(display->qtWindow(form), nullptr);
    QWindow* parentShown = nullptr;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        // A widget has no window handle until its native window exists. If it were missing,
        // parentShown would stay null and the comparison below would fail, since the form's Qt
        // window was checked to be non-null.
        if (dialog->windowHandle())
            parentShown = dialog->windowHandle()->transientParent();
        dialog->close();
    });
    FolderDialogOptions owned;
    owned.owner = button;
    EXPECT_FALSE(showFolderDialog(owned).accepted);
    EXPECT_EQ(parentShown, display->qtWindow(form));
    DestroyWindow(form);
    // The colour dialogs below still come up as Qt widgets with the headless display installed, so
    // they do not depend on the display that held the form.
    installDisplay(DisplayKind::Headless);

    QColor shownColour;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shownColour = dialog->currentColor();
        dialog->setCurrentColor(QColor(0x12, 0x34, 0x56));
        dialog->accept();
    });
    // 0x00BBGGRR in, 0x00BBGGRR out.
    ColourDialogOptions colour;
    colour.initialColour = 0x00FF8000u;
    // Red sits in the lowest byte. The chosen red 0x12, green 0x34 and blue 0x56 come back as
    // 0x00563412, and the initial 0x00FF8000 was shown as red 0x00, green 0x80, blue 0xFF.
    EXPECT_EQ(showColourDialog(colour).value, 0x00563412u);
    EXPECT_EQ(shownColour, QColor(0x00, 0x80, 0xFF));

    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    // Closing the window by hand is a cancel: neither accepted nor failed, and not reported as
    // unanswered.
    const auto closed = showColourDialog({});
    EXPECT_FALSE(closed.accepted);
    EXPECT_FALSE(closed.failed);
    EXPECT_TRUE(scope.m_unanswered.empty());
    // Dialogs run by Qt are logged too: one file, one folder and two colour dialogs.
    EXPECT_EQ(modalRequests().size(), 4u);
}
