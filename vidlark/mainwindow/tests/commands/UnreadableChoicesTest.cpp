// A folder or list file whose name is no UTF-8 (a Latin-1 "é", as Qt gives
// it: U+FFFD) chosen at each place of the main window where one is chosen:
// refused with the one message naming it, nothing made or written anywhere,
// and no row, list or setting takes it.

#include "vidlark/mainwindow/tests/DialogsFixture.h"
#include "CommandsFixture.h"
#include "testing/LoopWait.h"
#include "testing/UnreadableNames.h"
#include "vellumark/controls/textbox/USTextBox.h"
#include "vidlark/core/NumberedSettings.h"
#include "vidlark/mainwindow/EngineAdapters.h"
#include "vidlark/mainwindow/FrmAdicionarArquivo.h"
#include "vidlark/mainwindow/FrmHistoricoDownloads.h"
#include "vidlark/mainwindow/MainWindowLifecycle.h"

namespace commandstest {
namespace {

// Drives one window through a table of roads, each a lambda that queues the answers its dialogs
// will need, makes the choice and checks what that place alone can show. The loop below the table
// puts list, setting and queues back before a road and applies the same checks after it: the boxes
// shown, the answers used up, the files on disk and the finished clip's row. Answers are queued
// before the call that opens the dialogs, since the roads check the outcome as soon as that call
// returns.
const QString kEspera = QStringLiteral("http://vimeo.com/8");

class UnreadableChoices : public CommandsTest {
public:
    // The refusal as the box shows it, for a name and what to rename.
    static QString refusal(const QString& name, bool file)
    {
        // The name is the last part of the path alone, and the flag picks the ending: "caf" plus
        // U+FFFD with false ends in "Renomeie a pasta ou escolha outra."
        return QStringLiteral("Atenção: O nome ") + name + QStringLiteral(" contém caracteres que o Vidlark não consegue ler. ")
               + (file ? QStringLiteral("Renomeie o arquivo ou escolha outro.") : QStringLiteral("Renomeie a pasta ou escolha outra."));
    }
    // Members rather than locals, because the lambdas capture nothing and reach them through the
    // fixture they are handed.
    QString choices, badFolder, badList;
    int32_t clip = -1;
};

TEST_F(UnreadableChoices, AreRefusedWhereTheyAreChosen)
{
    copier->real = std::make_shared<vidlark::CopyFileCopier>();
    choices = home.filePath(QStringLiteral("escolhas"));
    ASSERT_TRUE(QDir().mkpath(choices));
    testing_support::Latin1Entries latin1;
    badFolder = latin1.folder(choices);
    badList = latin1.file(choices, "lista", ".Tb", "");
    // An empty path means the entry could not be made; stopping here keeps the roads from running
    // on a choice that is no unreadable name.
    ASSERT_FALSE(badFolder.isEmpty() || badList.isEmpty());
    // On disk the name ends in the single byte E9; read as UTF-8 that byte becomes one U+FFFD,
    // which is what the message has to show.
    const QString folderName = QStringLiteral("caf") + QChar::ReplacementCharacter;
    const QString listName = QStringLiteral("lista") + QChar::ReplacementCharacter + QStringLiteral(".Tb");
    clip = addFinishedClip();
    const QString clipFile = grid->CellText(clip, Arquivo);

    // A Box refusal is compared in the loop; a Tip is read by the road itself, and the loop then
    // demands that no box came.
    enum class Said { Box, Tip };
    struct Road {
        const char* name;
        std::function<void(UnreadableChoices&)> choose;
        QString refused; // the name said
        bool file;       // a file is to be renamed, else a folder
        Said said = Said::Box;
        const char* after = nullptr; // a box that follows the refusal
    };
    const Road roads[] = {
        {"the file panel's \"Alterar local\"",
         [](UnreadableChoices& t) {
             const int32_t row = t.addRow(kEspera, QStringLiteral("Espera"));
             // The click is given no row, so the new row is made the current one first.
             t.grid->setRow(row);
             plat::queueModalAnswer(plat::ModalAnswer::folder(t.badFolder));
             answer(1);
             t.commands->lblOpcao_Click(0);
             EXPECT_EQ(t.grid->CellText(row, Pasta), t.folder);
         },
         folderName, false},
        {"the queue's own folder picker",
         [](UnreadableChoices& t) {
             const int32_t row = t.addRow(kEspera, QStringLiteral("Espera"));
             // /dev/null is no directory, so nothing can be created below it and the run has to
             // ask for another folder.
             t.grid->setCellText(row, Pasta, QStringLiteral("/dev/null/nada/"));
             t.plugin->links[kEspera] = {QStringLiteral("http://media.test/7.flv")};
             plat::queueModalAnswer(plat::ModalAnswer::folder(t.badFolder));
             // The order counts: the refusal comes while the row is being handled, the report with
             // its one error after it.
             answer(1); // the refusal
             answer(1); // the run's report
             t.core->BaixarArquivos();
             EXPECT_EQ(t.grid->CellText(row, Pasta), QStringLiteral("/dev/null/nada/"));
         },
         folderName, false, Said::Box,
         "Atenção: 1 erro(s) encontrado(s) durante o processo de download da lista atual. Verifique os arquivos que não contém erros."},
        {"the add dialog's folder button",
         [](UnreadableChoices& t) {
             t.form->AbrirAdicionar(QString(), 0);
             // A failed ASSERT leaves only this lambda, before front() is taken of an empty list;
             // the loop's checks still run.
             ASSERT_EQ(t.form->dialogosAdicionar().size(), 1u);
             vidlark::FrmAdicionarArquivo* dialogo = t.form->dialogosAdicionar().front();
             const QString antes = dialogo->txtLocal()->Text();
             plat::queueModalAnswer(plat::ModalAnswer::folder(t.badFolder));
             answer(1);
             dialogo->USBtn_Click(5);
             EXPECT_EQ(dialogo->txtLocal()->Text(), antes);
             EXPECT_TRUE(dialogo->Unload());
         },
         folderName, false},
        {"the history's playlist into a folder typed",
         [](UnreadableChoices& t) {
             vidlark::FrmHistoricoDownloads historico([&t] { return t.form.get(); });
             historico.Show(plat::forms::vbModeless, t.form.get());
             vellumark::USFlexGrid* achados = historico.GridHistorico();
             const int32_t row = achados->AddItem();
             achados->setCellText(row, vidlark::FrmHistoricoDownloads::Url, kEspera);
             achados->setCellText(row, vidlark::FrmHistoricoDownloads::Titulo, QStringLiteral("Antigo"));
             achados->setRowChecked(row, true);
             historico.campo(QStringLiteral("txtLocal"))->setText(t.badFolder);
             historico.USBtn_Click(0);
             // The tip quotes the name and has no "Atenção:" before it, so refusal() does not
             // serve here.
             EXPECT_EQ(mainwindowtest::textoDaDica(historico.Dica()),
                       QStringLiteral("O nome \"caf\uFFFD\" contém caracteres que o Vidlark não consegue ler. Renomeie a pasta ou escolha outra."));
             EXPECT_TRUE(historico.Unload());
         },
         folderName, false, Said::Tip},
        {"\"Copiar para pasta...\"",
         [](UnreadableChoices& t) {
             plat::queueModalAnswer(plat::ModalAnswer::folder(t.badFolder));
             answer(1);
             t.menu(t.clip, QStringLiteral("Copiar para pasta..."));
         },
         folderName, false},
        {"\"Mover para pasta...\"",
         [](UnreadableChoices& t) {
             // With the slash at the end, the name said must still be the folder's and not the
             // empty part after it.
             plat::queueModalAnswer(plat::ModalAnswer::folder(t.badFolder + QLatin1Char('/')));
             answer(1);
             t.menu(t.clip, QStringLiteral("Mover para pasta..."));
         },
         folderName, false},
        {"\"Importar lista\"",
         [](UnreadableChoices& t) {
             plat::queueModalAnswer(plat::ModalAnswer::openFiles({t.badList}));
             answer(1);
             t.menu(t.clip, QStringLiteral("Importar lista"));
             EXPECT_EQ(t.grid->ListCount(), 1);
         },
         listName, true},
        {"\"Exportar lista\" into the folder",
         [](UnreadableChoices& t) {
             // The file name itself is readable; the folder above it is not, so the refusal names
             // the folder.
             plat::queueModalAnswer(plat::ModalAnswer::saveFile(t.badFolder + QStringLiteral("/exportada")));
             answer(1);
             t.menu(t.clip, QStringLiteral("Exportar lista"));
             // Comes before the loop reads the tree, so that a write put off until later would be
             // seen there.
             t.core->GravarPendentesAgora();
         },
         folderName, false},
        {"the list named on the command line",
         [](UnreadableChoices& t) {
             answer(1);
             vidlark::AbrirListaInicial(*t.core, t.badList);
             EXPECT_EQ(t.core->CaminhoLista, t.core->ports().defaultListPath);
         },
         listName, true},
        {"the list another copy hands over",
         [](UnreadableChoices& t) {
             answer(1);
             vidlark::ImportarListaDeOutraCopia(*t.core, t.badList);
             EXPECT_EQ(t.grid->ListCount(), 1);
         },
         listName, true},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        // The clip is row 0 and stays; rows added by the road before go, so a list of 2 loses row
        // 1 and the count checks can expect 1.
        while (grid->ListCount() > 1)
            grid->RemoveRow(1);
        // Set afresh for each road, so the last check of the loop tells whether this one stored
        // the refused folder.
        vidlark::SalvarPropriedade(4, folder);
        plat::clearModalAnswers();
        plat::clearModalRequests();
        unanswered.clear();
        const QList<QByteArray> before = testing_support::treeOf(home.path());

        road.choose(*this);

        if (road.said == Said::Box) {
            QStringList said{refusal(road.refused, road.file)};
            if (road.after)
                said << QString::fromUtf8(road.after);
            // The whole list is compared, so a second refusal, a missing report or boxes in
            // another order fail too.
            EXPECT_EQ(boxes(), said);
        } else {
            EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();
        }
        EXPECT_TRUE(unanswered.isEmpty()) << unanswered.join(u'\n').toStdString();
        // An answer left over means that a dialog the road counted on never opened.
        EXPECT_EQ(plat::pendingModalAnswers(), 0u);
        // Nothing made in the folder of the choice, nor anywhere else for it
        // (the program's own records change as they do).
        EXPECT_EQ(testing_support::treeOf(choices), (QList<QByteArray>{"caf\xE9", "lista\xE9.Tb"}));
        // A new entry fails only if its path holds U+FFFD as UTF-8 (a folder made from the misread
        // name), "exportada" or "Clipe"; a new settings file passes.
        for (const QByteArray& entry : testing_support::treeOf(home.path()))
            EXPECT_TRUE(before.contains(entry) || !(entry.contains("\xEF\xBF\xBD") || entry.contains("exportada") || entry.contains("Clipe")))
                << entry.constData();
        // Matters most for the move: the row must name the old place and the file must still be
        // there.
        EXPECT_EQ(grid->CellText(clip, Pasta), folder);
        EXPECT_EQ(grid->CellText(clip, Arquivo), clipFile);
        EXPECT_TRUE(QFileInfo(clipFile).isFile());
        EXPECT_EQ(vidlark::CarregarPropriedade(4).toString(), folder);
    }
}

} // namespace
} // namespace commandstest
