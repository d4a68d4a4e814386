// The main window's dialogs on the real main window: add several, the
// supported sites and about, each opened from the ribbon.

#include "CommandNumbers.h"
#include "DialogsFixture.h"
#include "linkwell/SiteTable.h"
#include "platform/forms/App.h"
#include "platform/forms/TextBox.h"
#include "vellumark/controls/flexgrid/USFlexGrid.h"
#include "vellumark/controls/label/USLabel.h"
#include "vidlark/core/NumberedSettings.h"
#include "vidlark/core/PluginLoader.h"
#include "vidlark/core/StartUp.h"
#include "vidlark/mainwindow/FrmAdicionarArquivo.h"
#include "vidlark/mainwindow/FrmAdicionarVariosArquivos.h"
#include "vidlark/mainwindow/FrmSitesSuportados.h"
#include "vidlark/mainwindow/FrmSobre.h"
#include "vidlark/mainwindow/Sobre.h"
#include "vellumark/controls/textbox/USTextBox.h"

namespace mainwindowtest {
namespace {

TEST_F(DialogsTest, TheRibbonOpensEachDialogOnce)
{
    struct Dialogo {
        int16_t botao;
        const char* form;
    };
    for (const Dialogo& d : {Dialogo{botao::AdicionarVarios, "FrmAdicionarVariosArquivos"},
                             Dialogo{botao::SitesSuportados, "FrmSitesSuportados"},
                             Dialogo{botao::HistoricoDownloads, "FrmHistoricoDownloads"}, Dialogo{botao::Sobre, "FrmSobre"}}) {
        SCOPED_TRACE(d.form);
        main->ribbon().ButtonClick(d.botao);
        plat::forms::Form* opened = aberto<plat::forms::Form>(QString::fromLatin1(d.form));
        ASSERT_TRUE(opened) << opened;
        EXPECT_EQ(opened->owner(), main.get());
        EXPECT_TRUE(opened->Visible());
        const size_t forms = plat::forms::Forms().size();
        main->ribbon().ButtonClick(d.botao);
        EXPECT_EQ(plat::forms::Forms().size(), forms) << "open already: nothing more";
        EXPECT_TRUE(caixas().isEmpty());
        // Closed, it opens again, fresh.
        ASSERT_TRUE(opened->Unload());
        main->ribbon().ButtonClick(d.botao);
        EXPECT_TRUE(aberto<plat::forms::Form>(QString::fromLatin1(d.form)));
    }
    // Without the plug-in library here, the sites dialog said so through the error handler.
    ASSERT_FALSE(errors.empty());
    EXPECT_TRUE(errors.front().startsWith(QStringLiteral("FrmSitesSuportados|CarregarServicos()|429|"))) << errors.front().toStdString();
}

TEST_F(DialogsTest, AddSeveralOpensOneAddDialogPerAddress)
{
    main->ribbon().ButtonClick(botao::AdicionarVarios);
    auto* dialog = aberto<vidlark::FrmAdicionarVariosArquivos>(QStringLiteral("FrmAdicionarVariosArquivos"));
    ASSERT_TRUE(dialog);
    plat::forms::TextBox* links = dialog->txtLinks();
    ASSERT_TRUE(links && links->MultiLine());

    // Blanks only: a tip, nothing opens, the dialog stays.
    links->setText(QStringLiteral("   "));
    dialog->USBtn_Click(0);
    EXPECT_EQ(textoDaDica(dialog->Dica()), QStringLiteral("Você ainda não informou os links ou urls."));
    EXPECT_EQ(dialog->Dica().ToolhWnd(), static_cast<int64_t>(links->hWnd()));
    EXPECT_TRUE(dialog->isLoaded());
    EXPECT_TRUE(main->dialogosAdicionar().empty());
    links->setText(QStringLiteral("http://vimeo.com/0"));
    EXPECT_TRUE(textoDaDica(dialog->Dica()).isEmpty()) << "typing closes the tip";
    // Empty lines are text that holds no address: nothing opens, and it closes.
    links->setText(QStringLiteral("\r\n  \r\n"));
    dialog->USBtn_Click(0);
    EXPECT_TRUE(textoDaDica(dialog->Dica()).isEmpty());
    EXPECT_FALSE(dialog->isLoaded());
    EXPECT_TRUE(main->dialogosAdicionar().empty());
    main->ribbon().ButtonClick(botao::AdicionarVarios);
    dialog = aberto<vidlark::FrmAdicionarVariosArquivos>(QStringLiteral("FrmAdicionarVariosArquivos"));
    ASSERT_TRUE(dialog);
    links = dialog->txtLinks();

    // Addresses among lines that are none, with blanks around some and
    // either kind of line end: one add dialog each, with its own address,
    // cascaded by 100 twips. (At most 25 open: AbrirEnderecos, which the
    // ribbon's command shares, is held to that with thirty addresses.)
    const QStringList esperados{QStringLiteral("http://vimeo.com/1"), QStringLiteral("http://www.youtube.com/watch?v=aBcD3fGh1jK"),
                                QStringLiteral("http://vimeo.com/3"), QStringLiteral("http://www.dailymotion.com/video/x4")};
    links->setText(QStringLiteral("  http://vimeo.com/1 \r\nisto não é um endereço\r\n\r\nhttp://www.youtube.com/watch?v=aBcD3fGh1jK\n"
                                  "vimeo.com/sem-esquema\nhttp://vimeo.com/3\r\n\thttp://www.dailymotion.com/video/x4\t"));
    dialog->USBtn_Click(0);
    EXPECT_FALSE(dialog->isLoaded()) << "confirmed: it closes";
    EXPECT_FALSE(dialog->Carregado());
    const std::vector<vidlark::FrmAdicionarArquivo*> abertos = main->dialogosAdicionar();
    ASSERT_EQ(abertos.size(), 4u);
    for (size_t i = 0; i < abertos.size(); ++i) {
        EXPECT_EQ(abertos[i]->txtUrl()->Text(), esperados[int(i)]);
        EXPECT_EQ(abertos[i]->owner(), main.get());
        // 100 twips a step, to the nearest pixel.
        EXPECT_NEAR(abertos[i]->Left() - abertos[0]->Left(), int32_t(i) * 100, 8) << i;
        EXPECT_NEAR(abertos[i]->Top() - abertos[0]->Top(), int32_t(i) * 100, 8) << i;
    }
    EXPECT_TRUE(caixas().isEmpty());
    EXPECT_TRUE(errors.empty());
}

// The add dialog's balloon tips go when the focus leaves their field; the
// field a tip came with keeps it when it gets the focus.
TEST_F(DialogsTest, TheAddDialogsTipsGoWhenTheFocusLeavesTheirField)
{
    main->AbrirAdicionar(QString(), 0);
    ASSERT_EQ(main->dialogosAdicionar().size(), 1u);
    vidlark::FrmAdicionarArquivo* dialog = main->dialogosAdicionar().front();
    auto tip = [dialog] { return textoDaDica(dialog->Dica()); };
    const QString semEndereco = QStringLiteral("Você ainda não informou o link ou url do seu arquivo.");
    dialog->USBtn_Click(1);
    ASSERT_EQ(tip(), semEndereco);
    dialog->txtUrl()->SetFocus();
    EXPECT_EQ(tip(), semEndereco) << "its own field";
    dialog->txtTitulo()->SetFocus();
    EXPECT_TRUE(tip().isEmpty()) << "the focus left the address";

    // A tip shown on the address while the focus is in the title takes the
    // focus with it and stays; the focus on the folder then closes it.
    dialog->USBtn_Click(4);
    ASSERT_EQ(tip(), semEndereco);
    dialog->txtLocal()->SetFocus();
    EXPECT_TRUE(tip().isEmpty());
}

TEST_F(DialogsTest, SupportedSitesListsTheAdultSitesLastAndAsksFirst)
{
    vidlark::FrmSitesSuportados form([] { return vidlark::PluginLoader::CreatePlugin(QStringLiteral(LINKWELL_LIBRARY)); });
    form.Show(plat::forms::vbModeless, main.get());
    vellumark::USFlexGrid* grid = form.GridSites();
    ASSERT_TRUE(grid);
    const QStringList& sites = linkwell::generalSites();
    const QStringList& adultos = linkwell::adultSites();
    ASSERT_EQ(sites.size(), 24);
    ASSERT_EQ(adultos.size(), 9);
    ASSERT_EQ(grid->ListCount(), 33);
    for (int32_t row = 0; row < 33; ++row) {
        const bool adulto = row >= 24;
        const QString dominio = adulto ? adultos[row - 24] : sites[row];
        SCOPED_TRACE(dominio.toStdString());
        EXPECT_EQ(grid->CellText(row, 0), QStringLiteral("http://") + dominio + (adulto ? QStringLiteral(" - (Site adulto)") : QString()));
        EXPECT_EQ(grid->RowTag(row), QStringLiteral("http://") + dominio);
        EXPECT_EQ(grid->RowData(row), adulto ? 1 : 0);
        EXPECT_EQ(grid->CellForeColor(row, 0) == 255, adulto);
    }
    EXPECT_EQ(grid->Row(), 0);

    // An ordinary site opens at once; an adult one only on Yes.
    struct Clique {
        int32_t row;
        int answer; // 0: no question
        bool opens;
    };
    for (const Clique& c : {Clique{3, 0, true}, Clique{24, 7, false}, Clique{30, 6, true}}) {
        SCOPED_TRACE(c.row);
        plat::clearRecordedDesktopOpens();
        if (c.answer)
            plat::queueModalAnswer(plat::ModalAnswer::messageBox(c.answer));
        grid->setRow(c.row);
        grid->DblClick.raise();
        const std::vector<plat::ModalRequest> asked = plat::modalRequests();
        plat::clearModalRequests();
        ASSERT_EQ(asked.size(), c.answer ? 1u : 0u);
        if (c.answer) {
            EXPECT_EQ(asked[0].style, 292);
            // As shown: without the markup.
            EXPECT_TRUE(asked[0].text.startsWith(QStringLiteral("Atenção: O site que você está tentando abrir possui conteúdo inadequado")));
            EXPECT_TRUE(asked[0].text.contains(QStringLiteral("mais de 18 anos")));
            EXPECT_TRUE(asked[0].text.contains(grid->CellText(c.row, 0)));
            EXPECT_TRUE(asked[0].text.endsWith(QStringLiteral("Você deseja continuar?")));
        }
        const std::vector<QStringList> opened = plat::recordedDesktopOpens();
        ASSERT_EQ(opened.size(), c.opens ? 1u : 0u);
        if (c.opens) {
            EXPECT_EQ(opened[0].last(), grid->RowTag(c.row));
        }
    }
    EXPECT_TRUE(form.Unload());
}

TEST(Sobre, TextsOfTheAboutWindow)
{
    EXPECT_EQ(vidlark::TextoVersaoPrograma(4, 1, 2), QStringLiteral("4.1.02"));
    EXPECT_EQ(vidlark::TextoVersaoPrograma(4, 1, 12), QStringLiteral("4.1.12"));

    const vidlark::ContaSobre vazia = vidlark::ContaParaSobre(QStringLiteral(" "), QString(), QStringLiteral("  "), QStringLiteral("ana"));
    EXPECT_EQ(vazia.id, QStringLiteral("0"));
    EXPECT_EQ(vazia.nome, QStringLiteral("ana"));
    EXPECT_EQ(vazia.email, QStringLiteral("Vidlark Team™"));
    const vidlark::ContaSobre cheia =
        vidlark::ContaParaSobre(QStringLiteral("42"), QStringLiteral("Ana Lima"), QStringLiteral("ana@exemplo.com"), QStringLiteral("ana"));
    EXPECT_EQ(cheia.id, QStringLiteral("<b>42</b>"));
    EXPECT_EQ(cheia.nome, QStringLiteral("Ana Lima"));
    EXPECT_EQ(cheia.email, QStringLiteral("ana@exemplo.com"));

    // The system: os-release's NAME and VERSION_ID, the kernel's release.
    const QString osRelease = QStringLiteral("PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n");
    const vidlark::SistemaOperacional so = vidlark::SistemaDe(osRelease, QStringLiteral("6.1.0-18-amd64"));
    EXPECT_EQ(so.plataforma, QStringLiteral("Debian GNU/Linux"));
    EXPECT_EQ(so.versao, QStringLiteral("12"));
    EXPECT_EQ(so.revisao, QStringLiteral("6.1.0-18-amd64"));
    EXPECT_EQ(vidlark::SistemaDe(QString(), QStringLiteral("6.1")).plataforma, QStringLiteral("Linux"));
}

TEST_F(DialogsTest, AboutShowsTheVersionsTheSystemAndTheAccount)
{
    vidlark::SalvarPropriedade(2, QStringLiteral("1234"));
    vidlark::SalvarPropriedade(3, QString());
    vidlark::SalvarPropriedade(1, QStringLiteral("ana@exemplo.com"));
    main->ribbon().ButtonClick(botao::Sobre);
    auto* sobre = aberto<vidlark::FrmSobre>(QStringLiteral("FrmSobre"));
    ASSERT_TRUE(sobre);
    auto caption = [sobre](const char* nome, int32_t index = -1) {
        vellumark::USLabel* l = sobre->rotulo(QString::fromLatin1(nome), index);
        return l ? l->Caption() : QStringLiteral("(none)");
    };
    const auto& app = plat::forms::App();
    EXPECT_EQ(caption("lblVersaoApp"), vidlark::TextoVersaoPrograma(app.Major(), app.Minor(), app.Revision()));
    EXPECT_EQ(caption("lblReg", 0), QStringLiteral("<b>1234</b>"));
    EXPECT_EQ(caption("lblReg", 1), vidlark::NomeUsuarioWindows());
    EXPECT_EQ(caption("lblReg", 2), QStringLiteral("ana@exemplo.com"));
    // This machine, as os-release and uname give it.
    const vidlark::SistemaOperacional so = vidlark::LerSistemaOperacional();
    EXPECT_FALSE(so.revisao.isEmpty());
    EXPECT_EQ(caption("lblPlataforma"), so.plataforma);
    EXPECT_EQ(caption("lblRevisao"), so.revisao);

    // The site link underlines under the pointer and opens the maker's site.
    vellumark::USLabel* site = sobre->rotulo(QStringLiteral("lblSite"));
    ASSERT_TRUE(site);
    EXPECT_EQ(site->Caption(), QStringLiteral("http://") + vidlark::HostSiteFabricante());
    EXPECT_FALSE(site->FontUnderline());
    site->MouseEnter.raise();
    EXPECT_TRUE(site->FontUnderline());
    site->MouseExit.raise();
    EXPECT_FALSE(site->FontUnderline());
    site->Click.raise();
    const std::vector<QStringList> opened = plat::recordedDesktopOpens();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].last(), QStringLiteral("http://") + vidlark::HostSiteFabricante());
}

} // namespace
} // namespace mainwindowtest
