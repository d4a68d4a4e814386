/*
 * Drives the common file dialog object with no user present: a test queues the answer a user would
 * give, calls DialogFile, then checks the object's properties and the recorded requests. Answers,
 * requests and the handler for unanswered dialogs live outside the object and are shared by the
 * whole process, so the fixture clears or restores them around each test. The answer has to be
 * queued before DialogFile, which takes it during the call. The last test opens no dialog and
 * checks start values, limits and the default printer.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include <QDir>

#include "platform/gdi/SystemColors.h"
#include "platform/shell/ModalAnswers.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"
#include "vellumark/util/VL_COMMONDIALOGS.h"

using namespace vellumark;
using plat::ModalAnswer;
using plat::ModalKind;

namespace {

class VL_COMMONDIALOGSTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::clearModalAnswers();
        plat::clearModalRequests();
        // A dialog that finds no queued answer becomes a test failure carrying its title. The
        // handler it replaces is kept so that TearDown can put it back for tests outside this
        // fixture.
        m_previous = plat::setUnansweredModalHandler([](const plat::ModalRequest& r) {
            ADD_FAILURE() << "dialog without an answer: " << r.title.toStdString();
        });
    }
    void TearDown() override
    {
        plat::setUnansweredModalHandler(m_previous);
        plat::clearModalAnswers();
    }

    plat::UnansweredModalHandler m_previous;
};

} // namespace

TEST_F(VL_COMMONDIALOGSTest, SingleChoiceSetsPathNameAndFilter)
{
    VL_COMMONDIALOGS dialogs;
    dialogs.setFilter(QStringLiteral("Áudio|*.mp3;*.wav|Todos|*.*"));
    dialogs.setFilterIndex(QStringLiteral("1"));
    dialogs.setPath(QStringLiteral("/v"));
    plat::queueModalAnswer(ModalAnswer::openFiles({QStringLiteral("/v/a.mp3")}, 2));
    dialogs.DialogFile(1);
    EXPECT_FALSE(dialogs.Cancel());
    EXPECT_FALSE(dialogs.MultipleFiles());
    EXPECT_EQ(dialogs.FullPath(), QStringLiteral("/v/a.mp3"));
    EXPECT_EQ(dialogs.Path(), QStringLiteral("/v/"));
    EXPECT_EQ(dialogs.FileName(), QStringLiteral("a.mp3"));
    EXPECT_EQ(dialogs.FilterIndex(), QStringLiteral("2"));
    const auto shown = plat::modalRequests();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, ModalKind::OpenFile);
    EXPECT_EQ(shown[0].title, QStringLiteral("Abrir Arquivo"));
}

TEST_F(VL_COMMONDIALOGSTest, MultipleChoiceReturnsEveryFileAndCancelKeepsTheLastChoice)
{
    VL_COMMONDIALOGS dialogs;
    dialogs.setFileFlags(OFNtype::EXPLORER + OFNtype::LONGNAMES + OFNtype::FILEMUSTEXIST + OFNtype::ALLOWMULTISELECT);
    QStringList paths;
    QStringList names;
    // The names run from 28 to 30 characters, 8890 in total, far past the 260 of a classic path
    // buffer, so a result cut to a fixed size would show up here.
    for (int i = 0; i < 300; ++i) {
        names << QStringLiteral("arquivo com nome longo %1.mp3").arg(i);
        paths << QStringLiteral("/música/") + names.last();
    }
    plat::queueModalAnswer(ModalAnswer::openFiles(paths));
    dialogs.DialogFile(1, QStringLiteral("Escolha"));
    EXPECT_FALSE(dialogs.Cancel());
    EXPECT_TRUE(dialogs.MultipleFiles());
    // Several files are joined with line breaks in FullPath but with a bar in FileName, and Path
    // loses the trailing slash that a single choice keeps.
    EXPECT_EQ(dialogs.FullPath(), paths.join(QStringLiteral("\r\n")));
    EXPECT_EQ(dialogs.Path(), QStringLiteral("/música"));
    EXPECT_EQ(dialogs.FileName(), names.join(QLatin1Char('|')));
    EXPECT_EQ(plat::modalRequests().back().title, QStringLiteral("Escolha"));

    plat::queueModalAnswer(ModalAnswer::cancel(ModalKind::OpenFile));
    // Cancelling empties FullPath, while MultipleFiles, Path and FileName still describe the
    // earlier choice, so callers have to look at Cancel before using them.
    dialogs.DialogFile(1);
    EXPECT_TRUE(dialogs.Cancel());
    EXPECT_TRUE(dialogs.FullPath().isEmpty());
    EXPECT_TRUE(dialogs.MultipleFiles());
    EXPECT_EQ(dialogs.Path(), QStringLiteral("/música"));
    EXPECT_EQ(dialogs.FileName(), names.join(QLatin1Char('|')));
}

// hWnd reaches the dialog as its owner; a dialog that could not be shown
// ends like a cancel but says that it failed.
TEST_F(VL_COMMONDIALOGSTest, OwnerReachesTheDialogAndAFailureIsNoCancel)
{
    plat::CreateWindowOptions o;
    o.style = plat::WS_POPUP;
    o.width = 100;
    o.height = 100;
    o.procedure = [](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) { return plat::DefWindowProc(h, m, w, l); };
    const plat::HWND form = plat::CreateWindowEx(o);
    ASSERT_NE(form, 0u);

    VL_COMMONDIALOGS dialogs;
    dialogs.sethWnd(form);
    plat::queueModalAnswer(ModalAnswer::saveFile(QStringLiteral("/v/lista.txt")));
    dialogs.DialogFile(2);
    EXPECT_FALSE(dialogs.Cancel());
    EXPECT_FALSE(dialogs.DialogFailed());
    ASSERT_EQ(plat::modalRequests().size(), 1u);
    EXPECT_EQ(plat::modalRequests()[0].owner, form);

    plat::queueModalAnswer(ModalAnswer::cancel(ModalKind::OpenFile));
    dialogs.DialogFile(1);
    EXPECT_TRUE(dialogs.Cancel());
    EXPECT_FALSE(dialogs.DialogFailed());

    // A failure also sets Cancel and empties FullPath, so DialogFailed is what tells it apart from
    // the user's cancel above.
    plat::queueModalAnswer(ModalAnswer::failure(ModalKind::OpenFile));
    dialogs.DialogFile(1);
    EXPECT_TRUE(dialogs.Cancel());
    EXPECT_TRUE(dialogs.FullPath().isEmpty());
    EXPECT_TRUE(dialogs.DialogFailed());

    // An owner that is no longer a window.
    plat::DestroyWindow(form);
    plat::clearModalAnswers();
    // No answer is queued here, so the call must give up on the dead owner before it asks for one;
    // otherwise the fixture's handler would fail the test.
    dialogs.DialogFile(1);
    EXPECT_TRUE(dialogs.Cancel());
    EXPECT_TRUE(dialogs.DialogFailed());
}

TEST_F(VL_COMMONDIALOGSTest, SurvivesBeingDestroyedWhileItPumps)
{
    auto dialogs = std::make_unique<VL_COMMONDIALOGS>();
    // The timer callback empties the unique_ptr while DialogFile is still running, so the call is
    // made through a plain pointer. That pointer dangles afterwards and must not be used again.
    VL_COMMONDIALOGS* raw = dialogs.get();
    raw->setFileFlags(OFNtype::ALLOWMULTISELECT);
    QStringList paths;
    for (int i = 0; i < 300; ++i)
        paths << QStringLiteral("/pasta/arquivo %1.mp3").arg(i);
    plat::queueModalAnswer(ModalAnswer::openFiles(paths));
    const plat::UINT_PTR timer = plat::SetTimer(0, 0, 1, [&](plat::HWND, plat::UINT, plat::UINT_PTR, plat::DWORD) { dialogs.reset(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // due at the dialog's first pump
    raw->DialogFile(1);
    plat::KillTimer(0, timer);
    EXPECT_EQ(dialogs, nullptr);
}

TEST_F(VL_COMMONDIALOGSTest, SaveDialogForEveryOtherModeAndFilterIndexChecks)
{
    VL_COMMONDIALOGS dialogs;
    dialogs.setFilter(QStringLiteral("Listas|*.Tb|Todos|*.*"));
    // The answer for each case names no filter, so what is read back is the index after the range
    // check. With two pairs, 2 stays 2, while 0, 3 and 5 become 1.
    struct Case {
        QString index;
        QString expected;
    };
    // Two pairs: indexes past the second start at the first.
    const Case cases[] = {{QStringLiteral("2"), QStringLiteral("2")}, {QStringLiteral("3"), QStringLiteral("1")},
                          {QStringLiteral("5"), QStringLiteral("1")}, {QStringLiteral("0"), QStringLiteral("1")}};
    for (const Case& c : cases) {
        dialogs.setFilterIndex(c.index);
        plat::queueModalAnswer(ModalAnswer::saveFile(QStringLiteral("/home/x/lista.Tb")));
        dialogs.DialogFile(2);
        EXPECT_EQ(dialogs.FilterIndex(), c.expected) << c.index.toStdString();
    }
    plat::queueModalAnswer(ModalAnswer::saveFile(QStringLiteral("/home/x/outra.Tb")));
    dialogs.DialogFile(3);
    EXPECT_EQ(dialogs.FullPath(), QStringLiteral("/home/x/outra.Tb"));
    const auto shown = plat::modalRequests();
    ASSERT_EQ(shown.size(), 5u);
    for (const auto& request : shown) {
        EXPECT_EQ(request.kind, ModalKind::SaveFile);
        EXPECT_EQ(request.title, QStringLiteral("Salvar Arquivo"));
    }
    dialogs.setFilterIndex(QStringLiteral("abc"));
    EXPECT_EQ(dialogs.FilterIndex(), QStringLiteral("1"));
}

TEST_F(VL_COMMONDIALOGSTest, StoredPropertiesAndDefaults)
{
    VL_COMMONDIALOGS dialogs;
    EXPECT_TRUE(QDir(dialogs.Path()).exists());
    EXPECT_FALSE(dialogs.Path().isEmpty());
    EXPECT_EQ(dialogs.FullPath(), dialogs.Path());
    EXPECT_EQ(dialogs.FilterIndex(), QStringLiteral("0"));
    EXPECT_FALSE(dialogs.Cancel());
    EXPECT_EQ(dialogs.Font(), QStringLiteral("Arial"));
    EXPECT_EQ(dialogs.FontSize(), 8);
    EXPECT_EQ(dialogs.FontFlags(), CFType::BOTH);
    // A custom colour starts as the system colour of the same index. Indexes 0 to 15 are valid;
    // outside them reading gives -1 and writing is ignored.
    EXPECT_EQ(dialogs.CustomColor(5), static_cast<int32_t>(plat::GetSysColor(5)));
    EXPECT_EQ(dialogs.CustomColor(16), -1);
    dialogs.setCustomColor(-1, 7);
    dialogs.setCustomColor(15, 7);
    EXPECT_EQ(dialogs.CustomColor(15), 7);
    EXPECT_EQ(dialogs.CustomColor(-1), -1);
    dialogs.setMax(-5);
    EXPECT_EQ(dialogs.Max(), 0);
    dialogs.setMax(12);
    EXPECT_EQ(dialogs.Max(), 12);
    EXPECT_EQ(OFNtype::NOREADONLYRETURN, -32768);
    EXPECT_EQ(CFType::WYSIWYG, -32768);

    // The environment belongs to the whole process, so the old PRINTER is put back at the end.
    // Blanks around the name are trimmed and an unset variable gives an empty name.
    const QByteArray previous = qgetenv("PRINTER");
    qputenv("PRINTER", "  laser  ");
    EXPECT_EQ(dialogs.GetDefaultPrinter(), QStringLiteral("laser"));
    qunsetenv("PRINTER");
    EXPECT_TRUE(dialogs.GetDefaultPrinter().isEmpty());
    if (!previous.isEmpty())
        qputenv("PRINTER", previous);
}
