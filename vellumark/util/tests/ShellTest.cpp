/*
 * Checks message boxes, opening of addresses, files and folders, sounds and the folder picker
 * without showing or starting anything on the desktop. Each test queues its answers first, calls
 * the method, then reads back the requests the platform layer recorded. The fixture puts a
 * recording launcher and a counter of unanswered boxes in place for the length of a test. Those
 * hooks, the queues, the clock and the box window factory are shared by the whole process, so they
 * are cleared or put back.
 */
#include "vellumark/util/VL.h"
#include "vellumark/util/tests/Printers.h"

#include "platform/shell/DesktopOpen.h"
#include "platform/shell/ModalAnswers.h"
#include "platform/shell/Sounds.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"
#include "vellumark/dialogs/MsgBoxLife.h"
#include "platform/win/WindowStyles.h"
#include "testing/TempHome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using vellumark::USMsgBoxOptions;
using vellumark::VL;

namespace {

class VLShell : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Leftovers of an earlier test would shift the request indexes and counts checked below.
        plat::clearModalAnswers();
        plat::clearModalRequests();
        plat::clearRecordedSoundRequests();
        // Keeps the arguments in place of starting a program and reports success with a made-up
        // process number.
        m_previousLauncher = plat::setDesktopLauncher([this](const plat::ChildProcessOptions& o) -> plat::Result<qint64> {
            m_launched << o.arguments.join(QLatin1Char(' '));
            return qint64(4242);
        });
        m_previousHandler = plat::setUnansweredModalHandler([this](const plat::ModalRequest&) { ++m_unanswered; });
    }
    void TearDown() override
    {
        // Both hooks hold a pointer to this fixture, so they must be gone before it is destroyed.
        plat::setDesktopLauncher(m_previousLauncher);
        plat::setUnansweredModalHandler(m_previousHandler);
        plat::clearModalAnswers();
    }

    testing_support::TempHome home;
    VL vl;
    QStringList m_launched;
    int m_unanswered = 0;

private:
    plat::DesktopLauncher m_previousLauncher;
    plat::UnansweredModalHandler m_previousHandler;
};

} // namespace

TEST_F(VLShell, MessageBoxesShowTheLibrarysBoxesAndRecordThem)
{
    // Time on this clock moves only by advance(), so the 15 second wait takes no real time.
    auto clock = std::make_shared<plat::ManualClock>();
    plat::SetClock(clock);
    plat::queueModalAnswer(plat::ModalAnswer::messageBox(6));
    USMsgBoxOptions options;
    // The two values add up to the 36 found in the recorded style further down.
    options.Buttons = 4 + 32;
    options.Title = QStringLiteral("Vidlark");
    EXPECT_EQ(vl.USMsgBoxEx(QStringLiteral("<b>Arquivo</b> salvo.<br>Abrir <c=255>agora</c>? <i>A & B</i>"), options), 6);

    plat::queueModalAnswer(plat::ModalAnswer::messageBox(1));
    // The plain form takes its text as it stands, tags included, unlike the call above, where tags
    // vanish and <br> becomes a line break.
    EXPECT_EQ(vl.USMsgBox(QStringLiteral("<b>literal</b>")), 1);

    // A box with a waiting time closes by itself, with no answer given.
    options.Buttons = 48;
    options.WaitTimes = 15000;
    // Posted beforehand because the call below does not return until its box closes. The second
    // post delays the advance by one more turn of the message loop, so that the box is already
    // waiting when the time jumps.
    plat::PostTask([clock] { plat::PostTask([clock] { clock->advance(15000); }); });
    EXPECT_EQ(vl.USMsgBoxEx(QStringLiteral("Aguarde"), options), 0);
    EXPECT_EQ(m_unanswered, 0);
    // Taken away before the assertions, since a failed ASSERT leaves the test at once.
    plat::SetClock(nullptr);

    const auto requests = plat::modalRequests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].text, QStringLiteral("Arquivo salvo.\nAbrir agora? A & B"));
    EXPECT_EQ(requests[0].title, QStringLiteral("Vidlark"));
    EXPECT_EQ(requests[0].style, 36);
    EXPECT_EQ(requests[1].text, QStringLiteral("<b>literal</b>"));
    EXPECT_EQ(requests[2].timeoutMs, 15000);
    EXPECT_EQ(requests[2].style, 48);
}

TEST_F(VLShell, MessageBoxesFallBackToThePlainBoxWithoutTheirWindows)
{
    // A factory that yields an empty instance stands for windows that cannot be made. The setter
    // returns the former factory, which is put back below before the first ASSERT.
    const auto library = vellumark::dialogs::setMsgBoxWindowFactory([](bool) { return vellumark::dialogs::MsgBoxWindowInstance{}; });
    plat::queueModalAnswer(plat::ModalAnswer::messageBox(6));
    USMsgBoxOptions options;
    options.Buttons = 36;
    EXPECT_EQ(vl.USMsgBoxEx(QStringLiteral("<b>Arquivo</b> salvo.<br>Abrir? <i>A & B</i>"), options), 6);
    vellumark::dialogs::setMsgBoxWindowFactory(library);
    const auto requests = plat::modalRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].text, QStringLiteral("Arquivo salvo.\nAbrir? A & B"));
}

TEST_F(VLShell, OpeningAddressesFilesAndFolders)
{
    EXPECT_TRUE(vl.VL_AbrirUrl(QStringLiteral("example.com/pagina")));
    EXPECT_TRUE(vl.VL_AbrirUrl(QStringLiteral("HTTP://example.com")));
    EXPECT_TRUE(vl.VL_AbrirUrl(QStringLiteral("https://example.com")));
    EXPECT_FALSE(vl.VL_AbrirUrl(QStringLiteral("httpx:comando")));
    ASSERT_EQ(m_launched.size(), 3);
    EXPECT_TRUE(m_launched[0].contains(QStringLiteral("http://example.com/pagina")));
    // The scheme may reach the launcher in either case.
    EXPECT_TRUE(m_launched[1].contains(QStringLiteral("HTTP://example.com"), Qt::CaseSensitive)
                || m_launched[1].contains(QStringLiteral("http://example.com")));
    EXPECT_TRUE(m_launched[2].contains(QStringLiteral("https://example.com")));

    QFile f(home.filePath(QStringLiteral("nota.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(vl.VL_AbrirArquivo(f.fileName()));
    EXPECT_FALSE(vl.VL_AbrirArquivo(home.filePath(QStringLiteral("nada.txt"))));
    EXPECT_FALSE(vl.VL_AbrirArquivo(QStringLiteral("-x")));
    // Three addresses and one file: the missing file and the text that looks like an option never
    // got to the launcher.
    ASSERT_EQ(m_launched.size(), 4);
    EXPECT_TRUE(m_launched[3].contains(f.fileName()));

    vl.VL_AbrirPasta(home.path());
    // The method returns nothing, so the launch count, up by just one, is the proof that this call
    // and the next were dropped.
    vl.VL_AbrirPasta(f.fileName()); // not a folder
    vl.VL_AbrirPasta(QStringLiteral("; rm -rf ~"));
    ASSERT_EQ(m_launched.size(), 5);
    EXPECT_TRUE(m_launched[4].contains(home.path()));
}

TEST_F(VLShell, SoundsAndFolderPicker)
{
    QFile wav(home.filePath(QStringLiteral("som.wav")));
    ASSERT_TRUE(wav.open(QIODevice::WriteOnly));
    wav.close();
    vl.VL_TocarWAV(wav.fileName());
    // A missing file leaves no sound request behind, hence the single entry below.
    vl.VL_TocarWAV(home.filePath(QStringLiteral("nada.wav")));
    const auto sounds = plat::recordedSoundRequests();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].name, wav.fileName());

    plat::queueModalAnswer(plat::ModalAnswer::folder(home.path()));
    EXPECT_EQ(vl.VL_SelecionarPasta(0, QStringLiteral("Escolha a pasta"), home.path()).toString(), home.path());
    // Cancelling and failing differ: a cancelled picker returns an empty string, one that cannot
    // be shown returns an invalid QVariant.
    plat::queueModalAnswer(plat::ModalAnswer::cancel(plat::ModalKind::Folder));
    const QVariant cancelled = vl.VL_SelecionarPasta();
    EXPECT_EQ(cancelled.typeId(), QMetaType::QString);
    EXPECT_EQ(cancelled.toString(), QString());
    // The form owns the picker; a picker that cannot be shown gives no text.
    plat::CreateWindowOptions o;
    o.style = plat::WS_POPUP;
    o.procedure = [](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) { return plat::DefWindowProc(h, m, w, l); };
    const plat::HWND form = plat::CreateWindowEx(o);
    plat::queueModalAnswer(plat::ModalAnswer::folder(home.path()));
    EXPECT_EQ(vl.VL_SelecionarPasta(form).toString(), home.path());
    plat::queueModalAnswer(plat::ModalAnswer::failure(plat::ModalKind::Folder));
    EXPECT_FALSE(vl.VL_SelecionarPasta(form).isValid());
    // With its owner destroyed the picker fails as well, with no answer queued for it. The attempt
    // is still recorded, which makes five requests for five calls.
    plat::DestroyWindow(form);
    EXPECT_FALSE(vl.VL_SelecionarPasta(form).isValid());

    const auto requests = plat::modalRequests();
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[0].kind, plat::ModalKind::Folder);
    EXPECT_EQ(requests[0].title, QStringLiteral("Escolha a pasta"));
    EXPECT_EQ(requests[0].owner, 0u);
    EXPECT_EQ(requests[2].owner, form);
}
