// The Qt dialogs run on the program's loop: while one is open a posted task,
// a timer and a waiting work go on; the session's end closes it as
// cancelled, and one asked for afterwards is not shown at all.

#include <functional>

#include <QApplication>
#include <QWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "platform/display/Display.h"
#include "platform/display/QtDisplay.h"
#include "platform/shell/CommonDialogs.h"
#include "platform/shell/MessageBox.h"
#include "platform/win/EndSignals.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Timers.h"
#include "platform/win/WorkStack.h"
#include "testing/Waits.h"

using namespace plat;

namespace {

struct DialogCase {
    const char* name;
    // Shows the dialog; true when it gave a choice.
    std::function<bool()> show;
};

bool showBox()
{
    MessageBoxOptions options;
    options.prompt = QStringLiteral("Continuar?");
    options.style = 1;
    options.playSound = false;
    return showMessageBox(options) != 0;
}

// Closes whatever modal dialog Qt shows when the guard's turn comes; it
// comes only while a loop takes Qt's events.
class ModalGuard {
public:
    explicit ModalGuard(int milliseconds)
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                m_closedOne = true;
                dialog->close();
            }
        });
        m_timer.start(milliseconds);
    }
    bool closedOne() const { return m_closedOne; }

private:
    QTimer m_timer;
    bool m_closedOne = false;
};

} // namespace

TEST(QtModal, DialogsRunTheLoopAndEndWithTheSession)
{
    ModalScope scope;
    DisplayScope qt("qt");
    ASSERT_TRUE(std::dynamic_pointer_cast<QtDisplay>(installDisplay(DisplayKind::Qt)));
    const DialogCase cases[] = {
        {"open", [] { return showOpenFileDialog({}).accepted; }},
        {"save", [] { return showSaveFileDialog({}).accepted; }},
        {"folder", [] { return showFolderDialog({}).accepted; }},
        {"colour", [] { return showColourDialog({}).accepted; }},
        {"font", [] { return showFontDialog({}).accepted; }},
        {"message box", showBox},
    };
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.name);
        bool taskRan = false, timerFired = false, workWent = false, shown = false;
        // A task posted once the dialog is up starts a work; the work waits
        // for a timer of the loop, then the session ends.
        PostTask([&] {
            taskRan = true;
            shown = QApplication::activeModalWidget() != nullptr;
            RunAsWork([&] {
                ModalLoopOptions untilTheTimer;
                untilTheTimer.done = [&] { return timerFired; };
                RunModalLoop(untilTheTimer);
                workWent = true;
                endSession();
            });
        });
        const UINT_PTR timer = SetTimer(0, 0, 20, [&](HWND, UINT, UINT_PTR, DWORD) { timerFired = true; });
        bool chosen = true;
        {
            // Nothing of the loop runs under Qt's own modal loop: the guard
            // ends the dialog there instead of the session, when the test's
            // time is nearly spent.
            const ModalGuard guard(testing_support::patientMs());
            chosen = c.show();
            EXPECT_FALSE(guard.closedOne()) << "the dialog held the loop";
        }
        KillTimer(0, timer);
        EXPECT_FALSE(chosen);
        EXPECT_TRUE(taskRan && shown && timerFired && workWent);
        EXPECT_EQ(WaitingWorks(), 0);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

        // Asked for while the session ends, it is not shown.
        {
            const ModalGuard guard(0);
            EXPECT_FALSE(c.show());
            EXPECT_FALSE(guard.closedOne());
        }
        detail::resetSessionEndForTesting();
    }
    EXPECT_TRUE(scope.m_unanswered.empty());
    installDisplay(DisplayKind::Headless);
}
