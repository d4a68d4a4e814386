// The list menu's clean-up and restart commands on the real window: which
// rows go or start again, which files a restart deletes, and the answers
// and states that leave everything as it was.

#include "CommandsFixture.h"
#include "testing/LoopWait.h"
#include "vidlark/mainwindow/ListFiles.h"
#include "vidlark/mainwindow/RowIdentity.h"
#include "vidlark/mainwindow/tests/CommandNumbers.h"

namespace commandstest {
namespace {

class ListCleanup : public CommandsTest {
public:
    QStringList titles() const
    {
        QStringList out;
        for (int32_t r = 0; r < grid->ListCount(); ++r)
            out << grid->CellText(r, Titulo);
        return out;
    }
    void fail(int32_t row) { vidlark::RowByKey(*core, grid->RowData(row)).markFailed(); }
};

TEST_F(ListCleanup, ClearFinishedKeepsTheRowInProcess)
{
    const QString kept = writeFile(folder + QStringLiteral("Feito.mp3"));
    addRow(QStringLiteral("http://vimeo.com/1"), QStringLiteral("Feito"), QStringLiteral("100%"), kept);
    const int32_t busy = addRow(QStringLiteral("http://vimeo.com/2"), QStringLiteral("Convertendo"), QStringLiteral("100%"));
    addRow(QStringLiteral("http://vimeo.com/3"), QStringLiteral("Sem número"), QStringLiteral("abc"));
    addRow(QStringLiteral("http://vimeo.com/4"), QStringLiteral("Também feito"), QStringLiteral(" 100 % "));
    addRow(QStringLiteral("http://vimeo.com/5"), QStringLiteral("Metade"), QStringLiteral("50%"));
    core->ChaveLinhaAtual = grid->RowData(busy);
    download->baixando = true; // the queue's row is busy

    // "No" and a conversion under way change nothing.
    answer(7);
    menu(0, QStringLiteral("Limpar downloads concluídos"));
    converter->convertendo = true;
    answer(6);
    answer(1);
    commands->ExecutarComandoMenu(entrada::LimparConcluidos);
    EXPECT_TRUE(shown(QStringLiteral("Você não pôde limpar os downloads concluídos agora")));
    EXPECT_EQ(grid->ListCount(), 5);
    converter->convertendo = false;

    core->ListaAlterada = false;
    answer(6);
    menu(4, QStringLiteral("Limpar downloads concluídos"));
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("Convertendo"), QStringLiteral("Sem número"), QStringLiteral("Metade")}));
    EXPECT_EQ(grid->Row(), 0) << "the queue's row is the current one";
    EXPECT_EQ(core->LocalizarLinha(core->ChaveLinhaAtual).index(), 0);
    EXPECT_TRUE(core->ListaAlterada);
    EXPECT_TRUE(grid->Redraw());
    EXPECT_TRUE(QFileInfo::exists(kept)) << "the files of removed rows stay";
    EXPECT_TRUE(unanswered.isEmpty()) << unanswered.join(u'\n').toStdString();
}

TEST_F(ListCleanup, DeleteInvalidAndTheWholeList)
{
    for (const char* t : {"Bom", "Ruim", "Outro bom", "Outro ruim"})
        addRow(QStringLiteral("http://vimeo.com/") + QString::fromUtf8(t), QString::fromUtf8(t));
    fail(1);
    fail(3);
    answer(6);
    menu(0, QStringLiteral("Excluir urls inválidas"));
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("Bom"), QStringLiteral("Outro bom")}));
    EXPECT_EQ(plat::forms::popupMenuListRequests().back().items[23].grayed, false);

    // The whole list: the grid empty, the list file gone, the queue reset.
    // The removal's save is written off the interface thread.
    const QString list = core->CaminhoLista;
    ASSERT_TRUE(testing_support::runLoopUntil([&] { return QFileInfo::exists(list); }));
    core->ChaveLinhaAtual = grid->RowData(0);
    answer(6);
    menu(0, QStringLiteral("Excluir lista de downloads"));
    EXPECT_EQ(grid->ListCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(list));
    EXPECT_EQ(core->ChaveLinhaAtual, 0);
    EXPECT_TRUE(unanswered.isEmpty()) << unanswered.join(u'\n').toStdString();
}

TEST_F(ListCleanup, RestartDeletesOnlyTheRowsOwnFiles)
{
    const QString page1 = QStringLiteral("http://vimeo.com/11"), page2 = QStringLiteral("http://vimeo.com/12");
    const QString done = folder + QStringLiteral("Pronto.mp3");
    const QString elsewhere = writeFile(home.filePath(QStringLiteral("Documentos/carta.odt")));
    const int32_t r1 = addRow(page1, QStringLiteral("Pronto"), QStringLiteral("100%"), done);
    finishedFile(r1, done);
    const int32_t r2 = addRow(page2, QStringLiteral("Falhou"), QStringLiteral("30%"), elsewhere);
    fail(r2);
    grid->setCellTag(r1, Titulo, QStringLiteral("http://media.test/velho.flv"));
    const QString work1 = writeFile(core->ArquivoTemporario(page1)), work2 = writeFile(core->ArquivoTemporario(page2));

    // What the rows and the files look like when the queue starts again.
    QStringList atStart;
    std::vector<bool> filesAtStart;
    plugin->during = [&](const QString&) {
        if (!atStart.isEmpty())
            return;
        filesAtStart = {QFileInfo::exists(work1), QFileInfo::exists(work2), QFileInfo::exists(done), QFileInfo::exists(elsewhere)};
        for (int32_t r = 0; r < grid->ListCount(); ++r)
            atStart << grid->CellText(r, Status) + QLatin1Char('|') + grid->CellText(r, Erro) + QLatin1Char('|')
                           + (grid->CellFontStrikethrough(r, Titulo) ? QStringLiteral("riscada") : QStringLiteral("normal")) + QLatin1Char('|')
                           + grid->CellTag(r, Titulo) + QLatin1Char('|') + grid->CellText(r, Arquivo);
    };
    // The queue's run then downloads both rows (its report answered).
    for (const QString& page : {page1, page2}) {
        plugin->links[page] = {page + QStringLiteral(".flv"), page + QStringLiteral(".flv")};
        download->sizes[page + QStringLiteral(".flv")] = 16;
    }
    answer(6);
    answer(1); // the file left alone
    answer(1);
    menu(r1, QStringLiteral("Reiniciar todos os downloads"));
    EXPECT_TRUE(shown(QStringLiteral("não foram apagados")) && shown(elsewhere));
    EXPECT_EQ(atStart, (QStringList{QStringLiteral("0%||normal||") + done, QStringLiteral("0%||normal||") + elsewhere}));
    // The work files and the row's finished file went; a file outside the
    // row's folder is never deleted.
    EXPECT_EQ(filesAtStart, (std::vector<bool>{false, false, false, true}));
    EXPECT_TRUE(QFileInfo::exists(elsewhere));
    EXPECT_EQ(plugin->asked.mid(0, 1), QStringList{page1}) << "the queue started";

    // The selected row alone, its file already gone: reset, and the queue starts.
    atStart.clear();
    plugin->asked.clear();
    grid->setCellText(r1, Status, QStringLiteral("100%"));
    grid->setCellText(r1, Arquivo, done);
    answer(6);
    answer(1);
    menu(r1, QStringLiteral("Reiniciar o download do arquivo selecionado"));
    ASSERT_FALSE(atStart.isEmpty());
    EXPECT_TRUE(atStart[0].startsWith(QStringLiteral("0%|")));
    EXPECT_FALSE(filesAtStart[0] || filesAtStart[2]);
    EXPECT_FALSE(plugin->asked.isEmpty());
    EXPECT_EQ(plat::pendingModalAnswers(), 0u);
    EXPECT_TRUE(unanswered.isEmpty()) << unanswered.join(u'\n').toStdString();
}

// What counts as the file the program made for a row: the only one a
// restart deletes and a copy or a move takes.
TEST_F(ListCleanup, TheRowsOwnFileIsOneTheProgramRecordedForItInItsFolder)
{
    const int32_t row = addRow(QStringLiteral("http://vimeo.com/1"), QStringLiteral("Clipe"));
    const QString own = finishedFile(row, folder + QStringLiteral("Clipe.mp3"));
    const QString named = writeFile(folder + QStringLiteral("Nomeado.mp3"));
    const QString deeper = finishedFile(row, folder + QStringLiteral("sub/Clipe.mp3"));
    const QString outside = finishedFile(row, home.filePath(QStringLiteral("Clipe.mp3")));
    const vidlark::FileOwner dono = vidlark::DonoDaLinha(*core, row);
    ASSERT_TRUE(QFile::link(home.path(), folder + QStringLiteral("casa")));
    struct OwnCase {
        const char* name;
        QString file, rowFolder;
        QString own; // the path to act on, "" when refused
    };
    const OwnCase cases[] = {
        {"recorded, in the row's folder", own, folder, own},
        {"the folder without its slash, the file with blanks", QStringLiteral(" ") + own, folder.chopped(1), own},
        {"through a link and back: taken as its text", folder + QStringLiteral("casa/../Clipe.mp3"), folder, own},
        {"named as the program names files, never recorded", named, folder, QString()},
        {"recorded, in a subfolder", deeper, folder, QString()},
        {"recorded, outside the folder", outside, folder, QString()},
        {"the row's folder is the root", outside, QStringLiteral("/"), QString()},
        {"a relative path", QStringLiteral("Clipe.mp3"), folder, QString()},
    };
    for (const OwnCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(vidlark::ArquivoDaLinha(c.file, c.rowFolder, dono), c.own);
    }
    // The same file, asked for by a row that did not make it: a row of a list
    // naming it (another address, no identity or another one), and a row of
    // the same address added anew.
    const int32_t again = addRow(dono.address, QStringLiteral("Clipe"));
    for (const vidlark::FileOwner& other :
         {vidlark::FileOwner{QStringLiteral("http://vimeo.com/999"), QString()}, vidlark::FileOwner{QStringLiteral("http://vimeo.com/999"), dono.identity},
          vidlark::DonoDaLinha(*core, again, true)})
        EXPECT_TRUE(vidlark::ArquivoDaLinha(own, folder, other).isEmpty()) << other.address.toStdString() << " " << other.identity.toStdString();
}

// A list opened as the program's list may hold a row of the user's default
// list, its identity too (a copy of it): that row vouches for none of the
// files the default list's row made. Its restart leaves the user's file,
// and its removal leaves the default list's record of it.
TEST_F(ListCleanup, ARowOfAnotherListOwnsNoneOfTheDefaultListsFiles)
{
    const QString party = folder + QStringLiteral("Festa.flv");
    const int32_t row = addRow(QStringLiteral("http://vimeo.com/1"), QStringLiteral("Festa"), QStringLiteral("100%"), party);
    finishedFile(row, party, QByteArray("a festa"));
    const vidlark::FileOwner padrao = vidlark::DonoDaLinha(*core, row);
    // The same row, now of a copy of the list opened on the command line.
    core->CaminhoLista = home.filePath(QStringLiteral("copia.Tb"));
    EXPECT_TRUE(vidlark::ArquivoDaLinha(party, folder, vidlark::DonoDaLinha(*core, row)).isEmpty());
    // No run of the queue starts after the restart.
    plugin->busy = true;
    answer(6);
    answer(1); // the file left alone
    answer(1); // the queue waits for the plug-in
    menu(row, QStringLiteral("Reiniciar o download do arquivo selecionado"));
    EXPECT_EQ(grid->CellText(row, Status), QStringLiteral("0%")) << "the restart ran";
    EXPECT_EQ(readFile(party), QStringLiteral("a festa"));
    answer(6);
    menu(row, QStringLiteral("Remover download"));
    EXPECT_EQ(grid->ListCount(), 0);
    plugin->busy = false;
    core->CaminhoLista = core->ports().defaultListPath;
    EXPECT_TRUE(vidlark::FinishedFiles::holds(party, padrao)) << "the default list's record";
    EXPECT_EQ(plat::pendingModalAnswers(), 0u);
}

// Once a row has left the list (cleared, removed, the list deleted) the
// record forgets its files: they stay, and no row may delete or move them
// any more, not even one that comes back with its address and identity.
TEST_F(ListCleanup, ARowLeavingTheListLeavesItsFilesToTheUser)
{
    const struct {
        const char* entry;
        int answer;
    } commandsThatRemove[] = {
        {"Limpar downloads concluídos", 6},
        {"Remover download", 6},
        {"Excluir lista de downloads", 6},
    };
    for (const auto& c : commandsThatRemove) {
        SCOPED_TRACE(c.entry);
        const QString file = folder + QStringLiteral("Casamento.mp3");
        const int32_t row = addRow(QStringLiteral("http://vimeo.com/7"), QStringLiteral("Casamento"), QStringLiteral("100%"), file);
        finishedFile(row, file);
        const vidlark::FileOwner dono = vidlark::DonoDaLinha(*core, row);
        ASSERT_EQ(vidlark::ArquivoDaLinha(file, folder, dono), file);
        answer(c.answer);
        menu(row, QString::fromUtf8(c.entry));
        EXPECT_EQ(grid->ListCount(), 0);
        EXPECT_TRUE(QFileInfo::exists(file));
        EXPECT_TRUE(vidlark::ArquivoDaLinha(file, folder, dono).isEmpty());
        QFile::remove(file);
    }
    EXPECT_EQ(plat::pendingModalAnswers(), 0u);
    EXPECT_TRUE(unanswered.isEmpty()) << unanswered.join(u'\n').toStdString();
}

} // namespace
} // namespace commandstest
