// A folder holding a TAB, CR or LF reaches no row and no setting by any
// road: the queue's own folder picker, the folder button of the add and
// history dialogs (whose choice a dropped link takes), the history's
// playlist, and a setting an older version wrote. Each refusal is said as
// the road says things, and the list file read back gives every row its
// folder and its cached link.

#include "vidlark/mainwindow/tests/DialogsFixture.h"
#include "CommandsFixture.h"
#include "platform/forms/DataObject.h"
#include "vellumark/controls/combobox/USComboBox.h"
#include "vellumark/controls/textbox/USTextBox.h"
#include "vidlark/core/FileListHelpers.h"
#include "vidlark/core/NumberedSettings.h"
#include "vidlark/core/modRegistry.h"
#include "vidlark/mainwindow/FrmAdicionarArquivo.h"
#include "vidlark/mainwindow/FrmHistoricoDownloads.h"
#include "vidlark/mainwindow/ListaTb.h"

namespace commandstest {
namespace {

const QString kPagina = QStringLiteral("http://vimeo.com/7");
const QString kPastaGuardada = QStringLiteral("Local dos arquivos baixados");

class FolderRoads : public CommandsTest {
public:
    // The setting as stored, whatever reading it would give.
    static QString pastaGuardada()
    {
        return vidlark::LerValor(vidlark::HKEY_CURRENT_USER, vidlark::settingsKeyPath(QStringLiteral("Principal")), kPastaGuardada);
    }
    void soltar(const QString& endereco)
    {
        plat::forms::DataObject data;
        data.SetData(endereco);
        // With the plug-in busy the new row arms no run of the queue: the rows are only looked at.
        plugin->busy = true;
        commands->GridDownloads_OLEDragDrop(data);
        plugin->busy = false;
    }
    // A dialog's folder button, the picker answered with `ruim` and the
    // refusal closed: the dialog's box keeps its folder. Then the dialog
    // closes and a dropped link takes the default folder.
    void escolherESoltar(plat::forms::Form& dialogo, const vellumark::USTextBox& local, const std::function<void()>& botao, const QString& ruim)
    {
        const QString antes = local.Text();
        plat::queueModalAnswer(plat::ModalAnswer::folder(ruim));
        answer(1);
        botao();
        EXPECT_EQ(local.Text(), antes);
        ASSERT_TRUE(dialogo.Unload());
        soltar(kPagina);
        EXPECT_EQ(pastaDaUltima(), folder);
    }
    QString pastaDaUltima() const { return grid->CellText(grid->ListCount() - 1, Pasta); }
};

TEST_F(FolderRoads, AFolderTheListCannotKeepReachesNoRowNorSetting)
{
    enum class Dito { Caixa, Dica, Nada };
    struct Road {
        const char* name;
        std::function<void(FolderRoads&, const QString& ruim)> offer;
        Dito dito;
    };
    const Road roads[] = {
        {"the queue's own folder picker",
         [](FolderRoads& t, const QString& ruim) {
             const int32_t row = t.addRow(kPagina, QStringLiteral("Espera"));
             t.grid->setCellText(row, Pasta, QStringLiteral("/dev/null/nada/"));
             t.plugin->links[kPagina] = {QStringLiteral("http://media.test/7.flv")};
             plat::queueModalAnswer(plat::ModalAnswer::folder(ruim));
             answer(1); // the refusal
             answer(1); // the run's report
             t.core->BaixarArquivos();
             EXPECT_EQ(t.grid->CellText(row, Pasta), QStringLiteral("/dev/null/nada/"));
             EXPECT_TRUE(t.grid->CellFontStrikethrough(row, Titulo) && t.grid->CellText(row, Erro).isEmpty())
                 << "left without a folder: the next run asks again";
         },
         Dito::Caixa},
        {"the add dialog's folder button, then a dropped link",
         [](FolderRoads& t, const QString& ruim) {
             t.form->AbrirAdicionar(QString(), 0);
             ASSERT_EQ(t.form->dialogosAdicionar().size(), 1u);
             vidlark::FrmAdicionarArquivo* dialogo = t.form->dialogosAdicionar().front();
             t.escolherESoltar(*dialogo, *dialogo->txtLocal(), [dialogo] { dialogo->USBtn_Click(5); }, ruim);
         },
         Dito::Caixa},
        {"the history dialog's folder button, then a dropped link",
         [](FolderRoads& t, const QString& ruim) {
             vidlark::FrmHistoricoDownloads historico([&t] { return t.form.get(); });
             historico.Show(plat::forms::vbModeless, t.form.get());
             t.escolherESoltar(historico, *historico.campo(QStringLiteral("txtLocal")), [&historico] { historico.USBtn_Click(5); }, ruim);
         },
         Dito::Caixa},
        {"the history's playlist",
         [](FolderRoads& t, const QString& ruim) {
             vidlark::FrmHistoricoDownloads historico([&t] { return t.form.get(); });
             historico.Show(plat::forms::vbModeless, t.form.get());
             vellumark::USFlexGrid* achados = historico.GridHistorico();
             const int32_t row = achados->AddItem();
             achados->setCellText(row, vidlark::FrmHistoricoDownloads::Url, kPagina);
             achados->setCellText(row, vidlark::FrmHistoricoDownloads::Titulo, QStringLiteral("Antigo"));
             achados->setRowChecked(row, true);
             vellumark::USComboBox* presets = historico.txtFormato();
             presets->AddItem(QStringLiteral("[Audio] MP3 192Kbps"));
             presets->setListIndex(presets->FindFirst(QStringLiteral("[Audio] MP3 192Kbps"), 0, true));
             historico.campo(QStringLiteral("txtLocal"))->setText(ruim);
             const int32_t linhas = t.grid->ListCount();
             historico.USBtn_Click(0);
             EXPECT_EQ(mainwindowtest::textoDaDica(historico.Dica()), vidlark::MotivoPastaForaDaListaTb());
             EXPECT_EQ(t.grid->ListCount(), linhas);
             EXPECT_TRUE(historico.Unload());
         },
         Dito::Dica},
        {"a setting an older version wrote, then a dropped link",
         [](FolderRoads& t, const QString& ruim) {
             ASSERT_TRUE(vidlark::GravarValor(vidlark::HKEY_CURRENT_USER, vidlark::settingsKeyPath(QStringLiteral("Principal")), kPastaGuardada, ruim));
             t.soltar(kPagina);
             EXPECT_NE(t.pastaDaUltima(), ruim);
             EXPECT_FALSE(t.pastaDaUltima().isEmpty());
         },
         Dito::Nada},
    };

    // A row of before, with its cached link: the list file must give it back whole too.
    const int32_t antiga = addRow(QStringLiteral("http://vimeo.com/1"), QStringLiteral("Antiga"), QStringLiteral("100%"));
    grid->setCellTag(antiga, Titulo, QStringLiteral("http://media.test/1.flv"));
    for (const Road& road : roads) {
        for (const char* quebra : {"\t", "\r", "\n"}) {
            SCOPED_TRACE(std::string(road.name) + " " + (*quebra == '\t' ? "TAB" : *quebra == '\r' ? "CR" : "LF"));
            while (grid->ListCount() > 1)
                grid->RemoveRow(1);
            const QString ruim = home.filePath(QStringLiteral("Nova")) + QString::fromLatin1(quebra) + QStringLiteral("pasta/");
            ASSERT_TRUE(QDir().mkpath(ruim));
            vidlark::SalvarPropriedade(4, folder);
            plat::clearModalAnswers();
            plat::clearModalRequests();
            unanswered.clear();

            road.offer(*this, ruim);

            EXPECT_EQ(shown(vidlark::MotivoPastaForaDaListaTb()), road.dito == Dito::Caixa) << boxes().join(u'\n').toStdString();
            EXPECT_TRUE(unanswered.isEmpty()) << unanswered.join(u'\n').toStdString();
            for (int32_t row = 0; row < grid->ListCount(); ++row)
                EXPECT_TRUE(vidlark::PastaCabeNaListaTb(grid->CellText(row, Pasta))) << row;
            EXPECT_TRUE(vidlark::PastaCabeNaListaTb(pastaGuardada())) << "the setting";
            // The list file read back: every row with its folder and its link.
            core->ExportarTb(QString());
            QFile lista(core->CaminhoLista);
            ASSERT_TRUE(lista.open(QIODevice::ReadOnly));
            const vidlark::ListaTbLeitura lido = vidlark::LerListaTb(lista.readAll());
            const int32_t linhas = static_cast<int32_t>(lido.linhas.size());
            EXPECT_EQ(linhas, grid->ListCount());
            for (int32_t row = 0; row < std::min(linhas, grid->ListCount()); ++row) {
                const vidlark::ListaTbLinha& linha = lido.linhas[static_cast<size_t>(row)];
                EXPECT_EQ(linha.campos.value(2 + Pasta), grid->CellText(row, Pasta)) << row;
                EXPECT_EQ(linha.link.value_or(QString()), grid->CellTag(row, Titulo)) << row;
            }
        }
    }
}

} // namespace
} // namespace commandstest
