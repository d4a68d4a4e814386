// A run of the queue on the real window: its reports when the window is
// minimised on a desktop without a tray, and a run waiting in one of its
// boxes, which keeps the computer on until the list is done.

#include "CommandsFixture.h"
#include "platform/win/Messages.h"
#include "vellumark/controls/checkbox/USCheckBox.h"
#include "vellumark/controls/systray/USSysTray.h"
#include "vidlark/mainwindow/FrmUnload.h"

namespace commandstest {
namespace {

const QString kSemLink = QStringLiteral("http://vimeo.com/1");
const QString kPagina = QStringLiteral("http://vimeo.com/2");
const QString kMidia = QStringLiteral("http://media.test/2.flv");

class QueueRun : public CommandsTest {};

// Minimised with the tray option where no tray takes the icon, the window
// stays on the taskbar: the row's error and the end of the run are boxes
// (no balloon would reach anyone), and the grid follows the download.
TEST_F(QueueRun, WithoutATrayReportsTakeTheOrdinaryRoad)
{
    plat::HeadlessTray::setHost(0);
    form->chkMinimizar()->setValue(1);
    form->setWindowState(1);
    plat::DoEvents();
    ASSERT_EQ(form->WindowState(), 1);
    ASSERT_FALSE(form->USSysTrayEx()->IconShown());

    addRow(kSemLink, QStringLiteral("Sem link"));
    addRow(kPagina, QStringLiteral("Baixado"));
    plugin->links[kPagina] = {kMidia};
    QString statusDuring;
    download->scripts[kMidia] = [&](const QString& destino) {
        core->DownFile_Progresso(40, QStringLiteral("Baixando"));
        statusDuring = grid->CellText(1, Status);
        return FakeDownload::writeFile(destino, 10);
    };
    answer(1); // the row's error
    answer(1); // the end of the run
    core->BaixarArquivos();
    EXPECT_EQ(statusDuring, QStringLiteral("40%"));
    EXPECT_EQ(grid->CellText(1, Status), QStringLiteral("100%"));
    EXPECT_TRUE(shown(QStringLiteral("Se você não estiver conseguindo baixar"))) << boxes().join(u'\n').toStdString();
    EXPECT_TRUE(shown(QStringLiteral("1 erro(s) encontrado(s)")));
    EXPECT_TRUE(plat::HeadlessTray::balloons().empty());
    EXPECT_TRUE(unanswered.isEmpty());
    // The converters and the burner ask the window the same question.
    EXPECT_FALSE(form->NaBandeja());
}

// The run's boxes belong to the main window, whichever window is active
// when they open (an add dialog open as the run ends).
TEST_F(QueueRun, ItsBoxesBelongToTheMainWindow)
{
    addRow(kPagina, QStringLiteral("Baixado"));
    plugin->links[kPagina] = {kMidia};
    download->scripts[kMidia] = [](const QString& destino) { return FakeDownload::writeFile(destino, 10); };
    form->CarregarNovo();
    ASSERT_EQ(form->dialogosAdicionar().size(), 1u);
    ASSERT_NE(plat::GetActiveWindow(), form->hWnd());
    answer(1); // the end of the run
    core->BaixarArquivos();
    ASSERT_TRUE(shown(QStringLiteral("todos os downloads foram concluídos")));
    EXPECT_EQ(plat::modalRequests().back().owner, form->hWnd());
    EXPECT_TRUE(unanswered.isEmpty());
}

// A converter that finishes while the run waits in the row's error box hands
// the shut-down to the main window (its option ticked, no countdown); the
// countdown starts once the whole list is done.
TEST_F(QueueRun, ARunWaitingInABoxIsBusyForTheShutDown)
{
    addRow(kSemLink, QStringLiteral("Sem link"));
    bool inBox = false, countdownInBox = true, tickedInBox = false;
    // Runs at each pump until the error box is open, then in its own loop.
    const auto live = std::make_shared<bool>(true);
    std::function<void()> whileTheBoxIsOpen = [&, live] {
        if (!*live)
            return;
        const auto requests = plat::modalRequests();
        if (requests.empty()) {
            plat::PostTask(whileTheBoxIsOpen);
            return;
        }
        inBox = requests.back().text.contains(QStringLiteral("Se você não estiver conseguindo baixar"));
        // A converter finishing with its shut-down option ticked.
        form->VerificarDesligamento();
        countdownInBox = form->contagem() && form->contagem()->isLoaded();
        tickedInBox = form->txtDesligarPC()->Value() == 1;
        display->queueKey(plat::VK_ESCAPE, true);
        display->queueKey(plat::VK_ESCAPE, false);
    };
    plat::PostTask(whileTheBoxIsOpen);
    plat::queueModalAnswer(plat::ModalAnswer::messageBoxOnInput()); // the row's error, until Esc
    answer(1);                                                       // the end of the run
    core->BaixarArquivos();
    *live = false;
    ASSERT_TRUE(inBox);
    EXPECT_FALSE(countdownInBox) << "the list is not done";
    EXPECT_TRUE(tickedInBox);
    ASSERT_TRUE(form->contagem() && form->contagem()->isLoaded()) << "the run's own check, at its end";
    EXPECT_FALSE(form->Visible());
    EXPECT_TRUE(unanswered.isEmpty());
}

} // namespace
} // namespace commandstest
