// The download queue as one table of runs: each case arranges the list and
// scripts the stand-ins of the plug-in, the download engine and the
// converter, runs the queue once (or twice) and checks the rows, the
// messages and what the engines were asked.

#include <QFile>
#include <QFileInfo>

#include "MainWindowFixture.h"
#include "testing/LoopWait.h"
#include "vellumark/util/VL.h"
#include "vidlark/core/TextHelpers.h"
#include "vidlark/engines/DownloadCls.h"
#include "vidlark/mainwindow/AddDownload.h"
#include "vidlark/mainwindow/EngineAdapters.h"

namespace mainwindowtest {
namespace {

using vidlark::coluna::Arquivo;
using vidlark::coluna::Erro;
using vidlark::coluna::Status;
using vidlark::coluna::Titulo;

// The first page carries a query and the second does not, so the two cover both ways of adding a
// parameter to an address: "&rnd=" after the one, "?rnd=" after the other.
const QString kPageA = QStringLiteral("http://www.facebook.com/video.php?v=1");
const QString kPageB = QStringLiteral("http://vimeo.com/2");
// The links double as keys: a size or a script is filed under one, and the list of downloads is
// compared with them.
const QString kLinkA = QStringLiteral("http://media.test/a.flv");
const QString kLinkB = QStringLiteral("http://media.test/b.flv");

// The helpers are public because the lambdas of the case table and the free checks are not members
// and work on the fixture from outside.
class Queue : public MainWindowTest {
public:
    // Both pages resolve, and both media files answer with a size.
    void twoRows()
    {
        addRow(kPageA, QStringLiteral("Primeiro"));
        addRow(kPageB, QStringLiteral("Segundo"));
        // A page's answers are a list used up in order, one for each question. Cases in which a
        // page may be asked again give the link twice or put an empty answer first.
        plugin->links[kPageA] = {kLinkA};
        plugin->links[kPageB] = {kLinkB};
        download->sizes[kLinkA] = 100;
        download->sizes[kLinkB] = 200;
    }
    // The prompts are joined and searched as one text, so this tells that something was said at
    // some point, not how often or in what order.
    bool prompted(const QString& part) const { return host->prompts().join(u'\n').contains(part); }
    // A row removed by a command while the run waits in a call: the rows
    // below it move up.
    void removeRow(int32_t row)
    {
        // The row is taken straight out of the grid, so the core's flag for a changed list has to
        // be raised by hand as well.
        flex->RemoveRow(row);
        core->ListaAlterada = true;
    }
};

// The arranging half runs before the queue and the checking half after it, both on the same
// fixture object. Scripts may therefore hold the fixture by reference, but a local of the
// arranging lambda is gone by the time the queue runs and must be captured by value.
struct QueueCase {
    // This becomes part of the test's name in googletest, so it must be unique in the table and
    // made of letters, digits and underscores.
    const char* name;
    std::function<void(Queue&)> arrange;
    std::function<void(Queue&)> check;
};

const QueueCase kQueueCases[] = {
    {"AllFinished",
     [](Queue& q) {
         q.twoRows();
         q.host->desligar = true;
     },
     [](Queue& q) {
         // The order counts as well as the contents: the rows are taken from the top down.
         EXPECT_EQ(q.download->downloads, (QStringList{kLinkA, kLinkB}));
         for (int row : {0, 1}) {
             EXPECT_EQ(q.cell(row, Status), QStringLiteral("100%")) << row;
             EXPECT_FALSE(q.cell(row, Arquivo).isEmpty()) << row;
             EXPECT_TRUE(QFileInfo(q.cell(row, Arquivo)).isFile()) << row;
             // The resolved link is kept as the tag of the title cell, where a later run finds it
             // and tests it before asking the plug-in again.
             EXPECT_EQ(q.flex->CellTag(row, Titulo), row == 0 ? kLinkA : kLinkB) << "the cached link";
         }
         // One conversion for each row; the rows were added without naming a format, so this is
         // also the format the fixture gives them.
         EXPECT_EQ(q.converter->conversions, (QStringList{QStringLiteral("[Audio] MP3 192Kbps"), QStringLiteral("[Audio] MP3 192Kbps")}));
         ASSERT_FALSE(q.host->boxes.empty());
         EXPECT_EQ(q.host->boxes.back().buttons, 64);
         EXPECT_TRUE(q.host->boxes.back().prompt.startsWith(QStringLiteral("<b>Parabéns</b>")));
         EXPECT_EQ(q.host->desligamentos, 1);
         // The key tells progress events which row to write to; it goes back to 0 at the end so
         // that no row still counts as the one at work.
         EXPECT_EQ(q.core->ChaveLinhaAtual, 0);
         EXPECT_EQ(q.host->taskbarStates.back(), 0) << "no progress left on the taskbar button";
         // The downloads stay in the work folder for a later run.
         EXPECT_TRUE(QFile::exists(q.core->ArquivoTemporario(kPageA)));
     }},
    {"StaleCachedLinkIsResolvedAgainOnceWithRnd",
     [](Queue& q) {
         q.addRow(kPageA, QStringLiteral("Velho"));
         q.flex->setCellTag(0, Titulo, QStringLiteral("http://media.test/old.flv"));
         q.plugin->links[kPageA] = {QString(), kLinkA}; // the first answer is empty
         q.download->sizes[kLinkA] = 50;
     },
     [](Queue& q) {
         // The cached link is tried before anything else; the questions to the plug-in come after
         // it has failed.
         EXPECT_EQ(q.download->sizeRequests.first(), QStringLiteral("http://media.test/old.flv"));
         // Two questions: the first gets the empty answer, the second the good link. The count is
         // asserted because the next lines index the list.
         ASSERT_EQ(q.plugin->asked.size(), 2);
         EXPECT_EQ(q.plugin->asked[0], kPageA);
         EXPECT_TRUE(q.plugin->asked[1].startsWith(kPageA + QStringLiteral("&rnd="))) << "the address holds a '?' already";
         EXPECT_EQ(q.download->downloads, QStringList{kLinkA});
         EXPECT_EQ(q.flex->CellTag(0, Titulo), kLinkA);
         EXPECT_EQ(q.cell(0, Status), QStringLiteral("100%"));
     }},
    {"NoLinkMarksTheRowFailed",
     [](Queue& q) { q.addRow(kPageB, QStringLiteral("Sem link")); },
     [](Queue& q) {
         // No link is arranged for this page, so both the plain question and the repeated one come
         // back empty, and there is no third.
         EXPECT_EQ(q.plugin->asked.size(), 2);
         EXPECT_TRUE(q.plugin->asked[1].startsWith(kPageB + QStringLiteral("?rnd=")));
         EXPECT_TRUE(q.failed(0));
         // The mark makes the failure final for later runs, unlike the refused folder below, which
         // fails the row but leaves this cell empty.
         EXPECT_EQ(q.cell(0, Erro), QStringLiteral("S"));
         EXPECT_TRUE(q.prompted(QStringLiteral("O servidor não retornou um link válido para o download do arquivo: <br>") + kPageB));
         EXPECT_TRUE(q.prompted(QStringLiteral("1 erro(s) encontrado(s)")));
     }},
    {"CancelAnsweredNoGoesOn",
     [](Queue& q) {
         q.twoRows();
         // A script takes the place of the transfer: it is given the destination path, and its
         // result tells the run whether the download succeeded.
         q.download->scripts[kLinkA] = [&q](const QString&) {
             // The ribbon's cancel during the download.
             q.core->DownloadCancelado = true;
             // The cancel reaches the core as an error event too, with the flag already raised, so
             // the handler can tell it from a real failure of the transfer.
             q.core->DownFile_Erros(QStringLiteral("<b>Atenção</b>: O download foi cancelado pelo usuário."), -1);
             return false;
         };
         // The answer 7 is No to the question whether all the downloads should be cancelled.
         q.host->answers = {7};
     },
     [](Queue& q) {
         EXPECT_TRUE(q.prompted(QStringLiteral("Deseja realmente cancelar todos os downloads?")));
         // With No only the current transfer is lost: the second row is still downloaded.
         EXPECT_EQ(q.download->downloads, (QStringList{kLinkA, kLinkB}));
         EXPECT_FALSE(q.failed(0)) << "a cancelled row is not failed";
         EXPECT_EQ(q.cell(0, Status), QStringLiteral("0%"));
         EXPECT_EQ(q.cell(1, Status), QStringLiteral("100%"));
         // The cancelled row is counted in the report although it is not marked as failed, so a
         // later run can take it up again.
         EXPECT_TRUE(q.prompted(QStringLiteral("1 erro(s) encontrado(s)")));
     }},
    {"CancelAnsweredYesEndsWithoutReport",
     [](Queue& q) {
         q.twoRows();
         // Only the flag is raised here, with no error event: the flag alone must be enough for
         // the run to ask its question.
         q.download->scripts[kLinkA] = [&q](const QString&) {
             q.core->DownloadCancelado = true;
             return false;
         };
         // The answer 6 is Yes, which ends the whole run.
         q.host->answers = {6};
         q.host->desligar = true;
     },
     [](Queue& q) {
         // The second row was ready to download, so its absence here shows that the run stopped at
         // the answer.
         EXPECT_EQ(q.download->downloads, QStringList{kLinkA});
         EXPECT_FALSE(q.prompted(QStringLiteral("erro(s) encontrado(s)")));
         EXPECT_FALSE(q.prompted(QStringLiteral("Parabéns")));
         EXPECT_FALSE(q.failed(0));
         EXPECT_EQ(q.host->desligamentos, 1) << "the shut-down check follows a cancelled run too";
         // The flag has to be down again when the run ends, or the next run would start out
         // cancelled.
         EXPECT_FALSE(q.core->DownloadCancelado);
     }},
    {"CancelSurvivesARestartOfTheScan",
     [](Queue& q) {
         q.twoRows();
         // Two answers, so that a scan starting over from the first row would have a link for it
         // again and a lost cancel would not be hidden by a missing one.
         q.plugin->links[kPageA] = {kLinkA, kLinkA};
         q.download->scripts[kLinkA] = [&q](const QString&) {
             q.core->DownloadCancelado = true;
             // Adding a row during the transfer is what makes the scan start over. The count keeps
             // a second pass through this script from adding another row.
             if (q.flex->ListCount() == 2)
                 q.core->AddLink(QStringLiteral("http://vimeo.com/3"), QStringLiteral("Terceiro"), QStringLiteral("[Audio] MP3 192Kbps"), q.folder,
                             QStringLiteral("N"), QString(), false);
             return false;
         };
         q.host->answers = {6};
     },
     [](Queue& q) {
         EXPECT_TRUE(q.prompted(QStringLiteral("Deseja realmente cancelar todos os downloads?")));
         // One download in all: had the restart dropped the cancel, a second transfer would be
         // listed here.
         EXPECT_EQ(q.download->downloads, QStringList{kLinkA});
     }},
    {"ListChangedDuringTheRunIsMetInTheSameRun",
     [](Queue& q) {
         q.twoRows();
         const QString pageC = QStringLiteral("http://vimeo.com/3");
         q.plugin->links[pageC] = {QStringLiteral("http://media.test/c.flv")};
         q.download->sizes[QStringLiteral("http://media.test/c.flv")] = 30;
         // The page is copied into the script since it is a local of the arranging lambda, which
         // has returned before the run begins; the fixture outlives the run and is held by
         // reference.
         q.download->scripts[kLinkB] = [&q, pageC](const QString& destino) {
             q.core->AddLink(pageC, QStringLiteral("Terceiro"), QStringLiteral("Não Converter"), q.folder, QStringLiteral("N"), QString(), true);
             // The file is written with the 200 bytes promised as its size, so the transfer counts
             // as complete.
             return FakeDownload::writeFile(destino, 200);
         };
     },
     [](Queue& q) {
         // The row added during the second download comes last and is still reached by the same
         // call, without a second start.
         EXPECT_EQ(q.download->downloads, (QStringList{kLinkA, kLinkB, QStringLiteral("http://media.test/c.flv")}));
         ASSERT_EQ(q.flex->ListCount(), 3);
         for (int row : {0, 1, 2})
             EXPECT_EQ(q.cell(row, Status), QStringLiteral("100%")) << row;
         EXPECT_FALSE(q.core->DownloadPendente) << "added while busy: no pending start of its own";
         // This row is not to be converted, so the finished file keeps the media's own extension
         // and takes its name from the title.
         EXPECT_TRUE(q.cell(2, Arquivo).endsWith(QStringLiteral("/Terceiro.flv"))) << q.cell(2, Arquivo).toStdString();
     }},
    {"FolderRefusedLeavesTheRowForTheNextRun",
     [](Queue& q) {
         q.addRow(kPageA, QStringLiteral("Sem pasta"));
         // The path runs through a device, not a directory, so the folder cannot be made whatever
         // rights the test has.
         q.flex->setCellText(0, vidlark::coluna::Pasta, QStringLiteral("/dev/null/nada/"));
         // Enough for one question in each of the two runs of this case.
         q.plugin->links[kPageA] = {kLinkA, kLinkA};
     },
     [](Queue& q) {
         // No folder was arranged for the picker yet, so it is shown once and gives nothing back.
         EXPECT_EQ(q.host->pickerShown, 1);
         EXPECT_TRUE(q.failed(0));
         EXPECT_TRUE(q.cell(0, Erro).isEmpty()) << "no 'S': the next run offers the picker again";
         EXPECT_TRUE(q.download->downloads.isEmpty());
         EXPECT_TRUE(q.prompted(QStringLiteral("1 erro(s) encontrado(s)")));
         // Now the picker has an answer, and the media file a size, so that the second run can go
         // through.
         q.host->folders = {q.folder};
         q.download->sizes[kLinkA] = 10;
         q.core->BaixarArquivos();
         EXPECT_EQ(q.host->pickerShown, 2);
         // The folder picked is written back to the row, replacing the one that could not be made.
         EXPECT_EQ(q.cell(0, vidlark::coluna::Pasta), q.folder);
         EXPECT_EQ(q.cell(0, Status), QStringLiteral("100%"));
     }},
    {"FileErrorEndsTheRun",
     [](Queue& q) {
         q.twoRows();
         // Something other than a file of ours in the download's place.
         QFile::link(QStringLiteral("/etc/hostname"), q.core->ArquivoTemporario(kPageA));
         // The shut-down wish is set to show that its check is reached even when the run breaks
         // off at an error.
         q.host->desligar = true;
     },
     [](Queue& q) {
         // A file error has its own message with number and text, and takes the place of the
         // closing report, which is checked to be absent below.
         EXPECT_TRUE(q.prompted(QStringLiteral("</b> não pôde ser baixado.<br><br>70 - Permissão negada")));
         EXPECT_TRUE(q.download->downloads.isEmpty()) << "the run ended at the first row";
         EXPECT_FALSE(q.prompted(QStringLiteral("erro(s) encontrado(s)")));
         EXPECT_EQ(q.host->desligamentos, 1);
         EXPECT_TRUE(QFileInfo(q.core->ArquivoTemporario(kPageA)).isSymLink()) << "nothing written through the link";
     }},
    {"NoSizeAnswerMarksTheRowFailed",
     [](Queue& q) {
         q.twoRows();
         // The engine gives up without an event.
         q.download->scripts[kLinkA] = [](const QString&) { return false; };
     },
     [](Queue& q) {
         // A transfer that fails with neither an event nor a cancel to explain it is put down to a
         // missing size. Unlike a file error it costs only its own row: the second one still
         // finishes.
         EXPECT_TRUE(q.failed(0));
         EXPECT_EQ(q.cell(0, Erro), QStringLiteral("S"));
         EXPECT_TRUE(q.prompted(QStringLiteral("O servidor não retornou o tamanho do arquivo.")));
         EXPECT_EQ(q.cell(1, Status), QStringLiteral("100%"));
     }},
    {"RowRemovedWhileItIsFinished",
     [](Queue& q) {
         q.twoRows();
         // The hook runs during each conversion. Its count lets it remove one row only; otherwise
         // the second conversion would remove the remaining row, which has moved up to index 0.
         q.converter->during = [&q] {
             if (q.converter->conversions.size() == 1)
                 q.removeRow(0);
         };
     },
     [](Queue& q) {
         // Index 0 now stands for what was the second row. Its title, status and file must be its
         // own, which holds only if the run finds its row again after the conversion instead of
         // trusting the old index.
         ASSERT_EQ(q.flex->ListCount(), 1);
         EXPECT_EQ(q.cell(0, Titulo), QStringLiteral("Segundo"));
         EXPECT_EQ(q.cell(0, Status), QStringLiteral("100%"));
         EXPECT_TRUE(q.cell(0, Arquivo).endsWith(QStringLiteral("/Segundo.mp3"))) << "the removed row's file went nowhere";
         EXPECT_EQ(q.converter->conversions.size(), 2);
     }},
    {"RowMovedWhileItsCachedLinkIsTested",
     [](Queue& q) {
         // Three rows: finished, cached, failed. Removing the first while the second is tested
         // moves the cached row from 1 to 0 and the failed one from 2 to 1, the very index the run
         // was working on.
         q.addRow(kPageA, QStringLiteral("Pronto"), QStringLiteral("[Audio] MP3 192Kbps"), QStringLiteral("100%"));
         q.addRow(kPageB, QStringLiteral("Em cache"));
         q.flex->setCellTag(1, Titulo, kLinkB);
         q.download->sizes[kLinkB] = 200;
         q.addRow(QStringLiteral("http://vimeo.com/3"), QStringLiteral("Falhou"));
         q.markFailed(2);
         q.download->duringSize = [&q](const QString&) {
             // The removal is made once: after it there are two rows and the test no longer holds.
             if (q.flex->ListCount() == 3)
                 q.removeRow(0);
         };
     },
     [](Queue& q) {
         ASSERT_EQ(q.flex->ListCount(), 2);
         EXPECT_EQ(q.cell(0, Status), QStringLiteral("100%"));
         EXPECT_TRUE(q.plugin->asked.isEmpty()) << "the failed row that moved up was not taken for the one at work";
         EXPECT_TRUE(q.failed(1));
         // The failed row keeps its old mark, so it was neither tried again nor cleared under the
         // index it moved to.
         EXPECT_EQ(q.cell(1, Erro), QStringLiteral("S"));
     }},
    {"RowRemovedWhileItsEarlierFileIsMeasured",
     [](Queue& q) {
         q.twoRows();
         // Part of the file, left by an earlier run.
         ASSERT_TRUE(FakeDownload::writeFile(q.core->ArquivoTemporario(kPageA), 50));
         // The size is asked to learn how much of the earlier file is missing. The hook waits for
         // the first row's link, so that the second row's own question removes nothing.
         q.download->duringSize = [&q](const QString& url) {
             if (url == kLinkA && q.flex->ListCount() == 2)
                 q.removeRow(0);
         };
     },
     [](Queue& q) {
         EXPECT_EQ(q.download->downloads, QStringList{kLinkB}) << "nothing downloaded for the removed row";
         ASSERT_EQ(q.flex->ListCount(), 1);
         EXPECT_EQ(q.cell(0, Status), QStringLiteral("100%"));
     }},
    {"SameAddressTwiceIsDownloadedOnce",
     [](Queue& q) {
         q.addRow(kPageA, QStringLiteral("Um"));
         q.addRow(kPageA, QStringLiteral("Dois"));
         // One answer for each of the two rows, as each resolves the page for itself.
         q.plugin->links[kPageA] = {kLinkA, kLinkA};
         q.download->sizes[kLinkA] = 64;
     },
     [](Queue& q) {
         // The work file is named from the page address alone, so the second row finds the 64
         // bytes of the first already in place and has nothing left to fetch.
         EXPECT_EQ(q.download->downloads, QStringList{kLinkA});
         EXPECT_EQ(q.cell(1, Status), QStringLiteral("100%"));
         // Only the transfer is shared: each row still gets a conversion of its own.
         EXPECT_EQ(q.converter->conversions.size(), 2);
     }},
    {"TheWindowGoesDuringADownload",
     [](Queue& q) {
         q.twoRows();
         q.download->scripts[kLinkA] = [&q](const QString& destino) {
             // The window unloads: its ports are let go, the run must stop.
             q.core->detach();
             // The transfer itself ends well, so it is the detaching and not a failed download
             // that has to stop the run.
             return FakeDownload::writeFile(destino, 100);
         };
     },
     [](Queue& q) {
         EXPECT_EQ(q.download->downloads, QStringList{kLinkA}) << "nothing more was started";
         EXPECT_TRUE(q.converter->conversions.isEmpty());
         // The row is left as it was, although its file is complete: after the detaching the run
         // may not touch the list any more.
         EXPECT_EQ(q.cell(0, Status), QStringLiteral("0%"));
         EXPECT_TRUE(q.host->boxes.empty()) << "and nothing was said";
     }},
    {"MinimisedToTheTrayReportsInBalloons",
     [](Queue& q) {
         q.twoRows();
         // Without its size the second row fails, which gives the report an error to count.
         q.download->sizes.erase(kLinkB);
         q.host->minimizar = q.host->minimizado = true;
     },
     [](Queue& q) {
         // One balloon for a notice and one for the closing report; what would otherwise come up
         // as a box must not appear at all.
         ASSERT_EQ(q.host->balloons.size(), 2);
         EXPECT_TRUE(q.host->balloons[0].startsWith(QStringLiteral("3|Atenção: Se você não estiver"))) << "no bold tags";
         EXPECT_TRUE(q.host->balloons[1].startsWith(QStringLiteral("3|1 erro(s) encontrado(s)")));
         EXPECT_TRUE(q.host->boxes.empty());
         EXPECT_TRUE(q.host->taskbarValues.empty()) << "the taskbar is left alone";
     }},
};

// The parameter is added in a class of its own, so that the plain tests below can use the same
// fixture without one.
class QueueRuns : public Queue, public ::testing::WithParamInterface<QueueCase> {};

TEST_P(QueueRuns, Run)
{
    // A failed ASSERT inside one of these lambdas leaves only that lambda: the run and the checks
    // still follow, so a broken arrangement may show up as several failures.
    GetParam().arrange(*this);
    // The call returns when the whole queue is done, so the checks can look at the final state
    // without running a loop.
    core->BaixarArquivos();
    GetParam().check(*this);
    // Failures a case provokes on purpose must end up in rows and messages, with nothing left for
    // the error handler.
    EXPECT_TRUE(errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Scenarios, QueueRuns, ::testing::ValuesIn(kQueueCases),
                         [](const ::testing::TestParamInfo<QueueCase>& info) { return std::string(info.param.name); });

// Each step removes the obstacle of the one before and leaves the later ones standing, so the
// message shown tells which check comes first. The steps share one state and cannot be reordered.
TEST_F(Queue, RefusalsInTheirOrder)
{
    struct Refusal {
        std::function<void()> arrange;
        const char* message;
    };
    // At the first step the plug-in is busy and the list is empty too, and the plug-in's message
    // wins. From the third step on there is a finished row, so a busy converter and then a busy
    // download are seen to come before the message that all is complete.
    const Refusal refusals[] = {
        {[&] { plugin->busy = true; }, "verificando as informações necessárias"},
        {[&] { plugin->busy = false; }, "A lista de arquivos está vazia"},
        {[&] {
             addRow(kPageA, QStringLiteral("Um"), QStringLiteral("[Audio] MP3 192Kbps"), QStringLiteral("100%"));
             converter->convertendo = true;
         },
         "está convertendo o arquivo"},
        {[&] {
             converter->convertendo = false;
             download->baixando = true;
         },
         "O download já foi iniciado"},
        {[&] { download->baixando = false; }, "Todos os downloads estão completos"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.message);
        host->boxes.clear();
        r.arrange();
        core->BaixarArquivos();
        // Exactly one box: the first refusal ends the attempt, and the later checks are not
        // reached.
        ASSERT_EQ(host->boxes.size(), 1u);
        EXPECT_TRUE(host->boxes[0].prompt.contains(QString::fromUtf8(r.message)));
        EXPECT_EQ(host->boxes[0].buttons, 48);
    }
    // No refused start may have reached an engine on its way.
    EXPECT_TRUE(plugin->asked.isEmpty());
    EXPECT_TRUE(download->downloads.isEmpty());
}

TEST_F(Queue, PendingStartWaitsForTheAddDialogsAndForIdleEngines)
{
    twoRows();
    // The last argument asks for a start. Nothing is running, so the start is left pending for the
    // timer instead of being made inside this call.
    core->AddLink(QStringLiteral("http://vimeo.com/9"), QStringLiteral("Nove"), QStringLiteral("[Audio] MP3 192Kbps"), folder, QStringLiteral("N"),
                  QString(), true);
    EXPECT_TRUE(core->DownloadPendente);
    EXPECT_TRUE(host->timerPendente);
    // The open dialog is only announced, with no real window behind it; each such call needs its
    // closing counterpart or the start would stay held back.
    vidlark::JanelaAdicionarAberta();
    core->TimerPendente_Timer();
    EXPECT_TRUE(download->downloads.isEmpty()) << "an add dialog is open";
    vidlark::JanelaAdicionarFechada();
    download->baixando = true;
    core->TimerPendente_Timer();
    EXPECT_FALSE(core->DownloadPendente) << "a busy engine drops the pending start";
    EXPECT_FALSE(host->timerPendente);
    EXPECT_TRUE(download->downloads.isEmpty());
    download->baixando = false;
    // The earlier start was dropped, not postponed, so it takes another added link to ask for one.
    core->AddLink(QStringLiteral("http://vimeo.com/10"), QStringLiteral("Dez"), QStringLiteral("[Audio] MP3 192Kbps"), folder, QStringLiteral("N"),
                  QString(), true);
    core->TimerPendente_Timer();
    // The pages added here have no link and fail, which leaves the two arranged rows as the only
    // downloads.
    EXPECT_EQ(download->downloads, (QStringList{kLinkA, kLinkB}));
}

// The status fields of the lines of the list file on disk ("100 0").
std::string statusesOnDisk(const QString& path)
{
    QFile file(path);
    // A missing file gives a text of its own, so it cannot be mistaken for a list without rows,
    // which gives an empty one.
    if (!file.open(QIODevice::ReadOnly))
        return "<none>";
    QByteArrayList statuses;
    // The status is the sixth field, separated by tabs. Shorter pieces, such as the empty one
    // after the last line end, are passed over.
    for (const QByteArray& line : file.readAll().split('\n'))
        if (const QList<QByteArray> fields = line.split('\t'); fields.size() > 5)
            statuses << fields[5];
    return statuses.join(' ').toStdString();
}

TEST_F(Queue, RowStatesReachTheListFileAtOnceThenAtMostOnceASecond)
{
    // Time moves only when the test advances it, so the distance between two writes is exact and
    // does not depend on the machine.
    useManualClock();
    twoRows();
    const QString kPageC = QStringLiteral("http://vimeo.com/3");
    const QString kLinkC = QStringLiteral("http://media.test/c.flv");
    addRow(kPageC, QStringLiteral("Terceiro"));
    plugin->links[kPageC] = {kLinkC};
    download->sizes[kLinkC] = 300;
    const QString list = home.filePath(QStringLiteral("ListaPessoal.Tb"));
    // The write is made by the loop, so the loop is run until the file shows the statuses; the
    // result is false if it does not come to that.
    const auto onDisk = [&](const std::string& statuses) {
        return testing_support::runLoopUntil([&] { return statusesOnDisk(list) == statuses; });
    };
    // The added rows are written once the interval has passed, which gives the file its starting
    // state; the second advance below puts that write a full interval back, so that the next
    // change is due at once.
    clock->advance(vidlark::MainWindowCore::kIntervaloGravacaoMs);
    ASSERT_TRUE(onDisk("0 0 0"));
    clock->advance(vidlark::MainWindowCore::kIntervaloGravacaoMs);
    // The first row's end is written at once: the loop runs while the last
    // row downloads (a transfer lets it run), and the save is made there.
    bool firstEndOnDisk = false;
    // The third transfer is used as a look into the middle of the run: the file must show the end
    // of the first row alone by then.
    download->scripts[kLinkC] = [&](const QString& destino) {
        firstEndOnDisk = onDisk("100 0 0");
        return FakeDownload::writeFile(destino, 300);
    };
    core->BaixarArquivos();
    EXPECT_TRUE(firstEndOnDisk) << statusesOnDisk(list);
    // The second's and third's, within the same second, wait for it to end:
    // one write for both, by the loop's timer.
    plat::DoEvents();
    EXPECT_EQ(statusesOnDisk(list), "100 0 0");
    // One millisecond short of the interval nothing may be written; the advance by 1 below
    // completes it and must bring both remaining rows to the file together.
    clock->advance(vidlark::MainWindowCore::kIntervaloGravacaoMs - 1);
    plat::DoEvents();
    EXPECT_EQ(statusesOnDisk(list), "100 0 0");
    clock->advance(1);
    EXPECT_TRUE(onDisk("100 100 100")) << statusesOnDisk(list);

    // Long after, a row's failure is written at once; rows only looked at
    // (finished or failed already) write nothing.
    clock->advance(5000);
    const QString kPageD = QStringLiteral("http://vimeo.com/4");
    // No link is arranged for this page, so the row will fail in the next run.
    addRow(kPageD, QStringLiteral("Quarto"));
    clock->advance(5000);
    ASSERT_TRUE(testing_support::runLoopUntil([&] { return !core->GravacaoPendente(); }));
    ASSERT_EQ(statusesOnDisk(list), "100 100 100 0");
    clock->advance(5000);
    // The failed row keeps the status 0, so the file would read the same before and after.
    // Removing it first makes its return the proof of a new write.
    ASSERT_TRUE(QFile::remove(list));
    core->BaixarArquivos();
    EXPECT_TRUE(onDisk("100 100 100 0"));
    EXPECT_TRUE(failed(3));
    ASSERT_TRUE(testing_support::runLoopUntil([&] { return !core->GravacaoPendente(); }));
    // Removed once more: the next run meets three finished rows and a failed one, changes none of
    // them, and so must not bring the file back.
    ASSERT_TRUE(QFile::remove(list));
    clock->advance(5000);
    core->BaixarArquivos();
    plat::DoEvents();
    // Without this check a missing file could simply mean a write that is still waiting for its
    // time.
    EXPECT_FALSE(core->GravacaoPendente());
    EXPECT_FALSE(QFile::exists(list));
}

TEST_F(Queue, ProgressWritesTheRowAndTheMeanOnTheTaskbar)
{
    twoRows();
    // With the second row at 100 and the first at 40, the taskbar shows (40 + 100) / 2 = 70.
    flex->setCellText(1, Status, QStringLiteral("100%"));
    // The row is named by its key, not its index, so the progress still finds it after other rows
    // have moved.
    core->ChaveLinhaAtual = flex->RowData(0);
    core->DownFile_Progresso(40, QStringLiteral("Baixando: (<b>4 Kb</b>)"));
    EXPECT_EQ(cell(0, Status), QStringLiteral("40%"));
    EXPECT_EQ(host->status, QStringLiteral("Baixando: (<b>4 Kb</b>) - ") + vidlark::TituloJanela(true).toUpper());
    EXPECT_EQ(host->taskbarValues.back(), 70);
    // The row of the key, wherever it went; a removed row is left alone.
    flex->RemoveRow(1);
    core->DownFile_Progresso(41, QString());
    EXPECT_EQ(cell(0, Status), QStringLiteral("41%"));
    // No row holds this key, as after a removal: the 99 must be dropped and not written to
    // whichever row is there.
    core->ChaveLinhaAtual = 12345678;
    core->DownFile_Progresso(99, QString());
    EXPECT_EQ(cell(0, Status), QStringLiteral("41%"));
}

// The window's download control speaks through the logic's port until the
// window lets go of it.
TEST(DownloadEngineAdapterTest, TheControlsEventsComeOutOfThePortUntilDetached)
{
    // Declared before the adapter, which keeps a pointer to it, so that it is destroyed after the
    // adapter.
    vidlark::DownloadCls control;
    vidlark::DownloadClsEngine adapter(&control);
    QStringList heard;
    // The listeners are connected through the interface, the way the logic hears the engine
    // without knowing the control.
    vidlark::IDownloadEngine& port = adapter;
    // Each event is noted with a letter and its values, so that one list shows both the kinds and
    // their order.
    port.Erros.connect([&](const QString& m, int32_t c) { heard << QStringLiteral("E%1 %2").arg(c).arg(m); });
    port.Progresso.connect([&](int16_t p, const QString& m) { heard << QStringLiteral("P%1 %2").arg(p).arg(m); });
    control.Progresso.raise(40, QStringLiteral("Baixando"));
    control.Erros.raise(QStringLiteral("Falhou"), 99);
    adapter.detach();
    // The control itself goes on raising events after the detaching; this one must not come out of
    // the port.
    control.Progresso.raise(50, QStringLiteral("Depois"));
    EXPECT_EQ(heard, (QStringList{QStringLiteral("P40 Baixando"), QStringLiteral("E99 Falhou")}));
}

} // namespace
} // namespace mainwindowtest
